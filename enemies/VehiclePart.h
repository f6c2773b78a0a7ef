#pragma once
// A piece of a vehicle (turret, wheel, crate) that rides with it while it lives and flies off as a
// projectile when it is destroyed. A flying part that strikes the player's plane knocks it out of
// control.
#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "weapons/Launchable.h"

class Vehicle;

class VehiclePart : public engine::Behaviour<VehiclePart, Launchable> {
 public:
  VehiclePart() = default;

  engine::Ref<Vehicle> vehicle;
  engine::Vec3 launchVelocity{0, 20, 10};
  float hitDamage = 10;
  float hitDamageGrowthScaleFactor = 0, hitDamageExponentialGrowthFactor = 0;
  bool isLaunched = false;
  engine::Ref<engine::Collider> collider;

  void Launch(const engine::Vec3& velocity) override;
  bool IsFlyingWreckPart() const override { return isLaunched; }
  bool HasHit() const { return hasHit_; }

  void OnCreate() override;
  void OnDestroy() override;
  void OnCollisionBegin(const engine::Collision& collision) override;

 private:
  void OnVehicleDamage();
  engine::Fresh<bool> hasHit_;
};
