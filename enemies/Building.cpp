/*
 * Carries a building from hits to destruction: damage lowers its health and raises an event, and
 * the hit that empties it sets off the explosion, after which further hits are ignored.
 */
#include "enemies/Building.h"

#include "enemies/Vehicle.h"
#include "foundation/ServiceLocator.h"
#include "plane/CameraManager.h"

void Building::TakeDamage(float damageAmount) {
  if (currentHealth_ <= 0) return;
  currentHealth_ -= damageAmount;
  onDamageTaken_.Raise();
  if (currentHealth_ <= 0) Explode();
}

void Building::Explode() {
  isExploded_ = true;
  CameraManager* cameras = nullptr;
  if (ServiceLocator::ForSceneOf(*this)->TryGet<CameraManager>(cameras) && cameras) cameras->ShakeCamera(7.5f, 0.5f);
  // Each vehicle still whole is dealt exactly its remaining health, so it goes through its own
  // damage path.
  if (hasVehiclesOnTop)
    for (auto& ref : vehiclesOnTop)
      if (Vehicle* v = ref.Get(); v && !v->IsExploded()) v->TakeDamage(v->CurrentHealth());
  onExplode_.Raise();
}
