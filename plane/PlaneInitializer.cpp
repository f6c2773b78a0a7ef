/*
 * Registers this object's Plane with its scene's ServiceLocator on creation, if it has one.
 */
#include "plane/PlaneInitializer.h"

#include "engine/core/SceneObject.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"

void PlaneInitializer::OnCreate() {
  if (Plane* plane = GetObject().GetComponent<Plane>()) ServiceLocator::ForSceneOf(*this)->Register<Plane>(plane);
}
