/*
 * Grows the ship's health for the current level at creation, then runs it down as weapons hit. The
 * hit that takes it to zero explodes the ship first, with a camera shake and OnExplode, and only
 * then destroys the launchers hung on its slots. Explode called directly leaves the launchers
 * alone.
 */
#include "enemies/Ship.h"

#include <string>

#include "enemies/Vehicle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "plane/CameraManager.h"
#include "weapons/Fireable.h"

void Ship::OnCreate() {
  maxHealth = Fireable::Grown(maxHealth, healthGrowthScaleFactor, healthExponentialGrowthFactor,
                              LevelDataHandler::GetCurrentLevel());
  currentHealth_ = maxHealth;
}

void Ship::AddLauncher(Vehicle* launcher, int id) {
  if (!launcher) return;
  if (id < 0 || id >= static_cast<int>(launcherSlotTransforms.size()) || !launcherSlotTransforms[id]) {
    engine::Log::Error("Ship: no launcher slot " + std::to_string(id));
    return;
  }
  engine::Transform& slot = launcherSlotTransforms[id]->GetTransform();
  engine::Transform& t = launcher->GetTransform();
  t.SetPosition(slot.Position());
  t.SetParent(&slot, true);
  launchers.emplace_back(launcher);
}

void Ship::TakeDamage(float damageAmount) {
  if (currentHealth_ <= 0) return;
  currentHealth_ -= damageAmount;
  onDamageTaken_.Raise();
  if (currentHealth_ <= 0) {
    Explode();
    DestroyLaunchers();
  }
}

void Ship::Explode() {
  CameraManager* cameras = nullptr;
  if (ServiceLocator::ForSceneOf(*this)->TryGet<CameraManager>(cameras) && cameras) cameras->ShakeCamera(7.5f, 0.5f);
  isExploded_ = true;
  onExplode_.Raise();
}

// Each surviving launcher takes exactly its remaining health, say 35 out of 35, so it dies through
// its own TakeDamage, with its parts, blast and riders.
void Ship::DestroyLaunchers() {
  for (auto& l : launchers)
    if (Vehicle* v = l.Get(); v && !v->IsExploded()) v->TakeDamage(v->CurrentHealth());
}
