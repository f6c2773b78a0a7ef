#pragma once
// A missile flies straight along its nose; a homing one bends toward the player's plane after it
// has cleared its launcher. One that climbs above the plane has missed and blows up.
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "plane/IMovable.h"
#include "weapons/Launchable.h"

class Plane;

class Missile : public engine::Behaviour<Missile, Launchable>, public IMovable {
 public:
  bool DestroyOnMiss = true;
  bool isLaunched = false;
  engine::Ref<Plane> plane;
  // Layers a launched missile finds by itself each frame (the player's plane), within hitRadius.
  engine::LayerMask targetLayers = 0;
  float hitRadius = 0.8f;

  float MoveSpeed() const override { return moveSpeed_; }
  void InitializeSpeed(float moveSpeed) { moveSpeed_ = moveSpeed; }
  void Move(const engine::Vec3& targetPosition) override;
  void ResetProperties();
  void Launch(const engine::Vec3& launchVelocity) override;
  void Disable();
  void ExplodeMissile();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnCollisionBegin(const engine::Collision& collision) override;
  // What a contact with `other` does: damage or explode it (unless it is the ground), then burst.
  void ResolveContact(const engine::SceneObject& other);

 protected:
  void MissileStep();

 private:
  float moveSpeed_ = 750;
};

class HomingMissile : public engine::Behaviour<HomingMissile, Missile> {
 public:
  float rotateSpeed = 0.15f;
  bool isLaunchedOffFromVehicle = false;

  float RotateSpeed() const { return rotateSpeed; }
  void Launch(const engine::Vec3& launchVelocity) override;
  // The blend of the nose and the full offset to the plane after one frame of `dt`.
  static engine::Vec3 SteeredDirection(const engine::Vec3& forward, const engine::Vec3& toPlane, float rotateSpeed,
                                       float dt);

  void OnStart() override;
  void OnUpdate() override;
};

// The smoke emitter of a missile: it rides with the missile while it flies and is left in the
// air, emission off, when the missile explodes, so the trail fades where it was.
class MissileThrustController : public engine::Behaviour<MissileThrustController> {
 public:
  engine::Ref<engine::ParticleSystem> smokeParticleSystem;
  engine::Ref<engine::SceneObject> parentTransform;
  engine::Vec3 initialLocalPosition{0};

  void StartEmitting();
  void StopEmitting();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Ref<Launchable> launchable;
};
