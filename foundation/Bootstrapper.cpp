/*
 * Looks up the locator on first use and runs configuration at most once per component.
 */
#include "foundation/Bootstrapper.h"

#include "engine/core/SceneObject.h"

ServiceLocator* Bootstrapper::Container() {
  if (!container) container = GetObject().GetComponent<ServiceLocator>();
  return container.Get();
}

void Bootstrapper::BootstrapOnDemand() {
  if (hasBeenBootstrapped) return;
  // Set before Bootstrap() so that a nested call returns at once.
  hasBeenBootstrapped = true;
  Bootstrap();
}
