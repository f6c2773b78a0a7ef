#pragma once
// Enemy missile launchers on vehicles and ships. The base turns toward the player's side of the
// strip and the tube holder pitches at the plane; they fire while the plane is within range and
// both it and the launcher's vehicle are alive. A finite launcher fires the missiles on its rack;
// an endless one takes a fresh missile from a pool for every shot.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "plane/IRotatable.h"
#include "weapons/Fireable.h"

class IDamageable;
class Missile;
class Plane;
class Vehicle;

class Launcher : public Fireable, public IRotatable {
 public:
  engine::Ref<engine::SceneObject> targetTransform;
  engine::Ref<IDamageable> targetDamageable;
  engine::Ref<engine::SceneObject> baseTransform;
  engine::Ref<engine::SceneObject> holderTransform;
  float TrackRange = 60;
  bool allowTracking = true;
  engine::Ref<Vehicle> normalVehicle;

  void SetPlane(Plane* plane);
  bool IsTargetInRange() const;
  float RotateSpeed() const override { return rotateSpeed_; }
  // The aiming step; the argument is not used.
  void Rotate(const engine::Quat& targetRotation) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

 protected:
  Launcher() = default;

 private:
  float rotateSpeed_ = 10;
};

class FiniteLauncher : public engine::Behaviour<FiniteLauncher, Launcher> {
 public:
  std::vector<engine::Ref<Missile>> launchables;  // the rack, in firing order
  int activeLaunchableIndex = 0;

  engine::Event<>& OnFire() override { return onFire_; }
  void Fire() override;

 private:
  engine::Event<> onFire_{"FiniteLauncher.OnFire"};
};

class InfiniteLauncher : public engine::Behaviour<InfiniteLauncher, Launcher> {
 public:
  std::string launchableName;  // tag of the missile pool

  engine::Event<>& OnFire() override { return onFire_; }
  void Fire() override;

 private:
  engine::Event<> onFire_{"InfiniteLauncher.OnFire"};
};
