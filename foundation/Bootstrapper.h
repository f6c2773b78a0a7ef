/*
 * Creation and explicit requests both go through BootstrapOnDemand, so whichever comes first
 * triggers the subclass's Bootstrap, which configures the locator as global or for its scene.
 */
#pragma once
// Sits beside a ServiceLocator and configures it once, at creation or on demand.
#include "engine/core/Component.h"
#include "foundation/ServiceLocator.h"

class Bootstrapper : public engine::Component {
 public:
  // Looked up on the same object and kept; Bootstrap overrides dereference it unchecked, so a
  // ServiceLocator must be present.
  ServiceLocator* Container();
  void BootstrapOnDemand();
  bool HasBeenBootstrapped() const { return hasBeenBootstrapped; }
  void OnCreate() override { BootstrapOnDemand(); }

 protected:
  virtual void Bootstrap() = 0;

 private:
  engine::Ref<ServiceLocator> container;
  bool hasBeenBootstrapped = false;
};

class ServiceLocatorGlobal : public engine::Behaviour<ServiceLocatorGlobal, Bootstrapper> {
 public:
  // Read only when Bootstrap runs; later changes have no effect.
  bool dontDestroyOnLoad = true;

 protected:
  void Bootstrap() override { Container()->ConfigureAsGlobal(dontDestroyOnLoad); }
};

class ServiceLocatorScene : public engine::Behaviour<ServiceLocatorScene, Bootstrapper> {
 protected:
  void Bootstrap() override { Container()->ConfigureForScene(); }
};
