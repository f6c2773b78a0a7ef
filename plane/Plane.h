/*
 * Puts one class behind four interfaces, so callers can steer, damage or explode it without
 * knowing it is a plane. The setters only store a value; the consequences and events come from
 * TakeDamage, Explode and LoseControl. Speeds and health start at zero, so they must be set before
 * the plane is of use.
 */
#pragma once
// The flying body shared by the player's plane and enemy planes: health, the two movement
// operations the controllers drive, losing and regaining control, crash rules and the visible
// roll, wobble and propeller spin.
#include <vector>

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/Fresh.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "plane/IMovable.h"
#include "plane/IRotatable.h"
#include "plane/PhysicsBody.h"

class GameManager;

// Loss of control is temporary and ends in GainControl. The grounded and exploded flags stay set
// until someone clears them through their setters.
class Plane : public engine::Behaviour<Plane, PhysicsBody>,
              public IMovable,
              public IRotatable,
              public IDamageable,
              public IExplodable {
 public:
  Plane();

  engine::Ref<engine::SceneObject> meshParent;
  engine::Ref<engine::SceneObject> rotateObject;
  // Degrees of wobble to each side of level; the animation before the game starts uses 10 less.
  float jiggleAngle = 15;
  // Degrees per second of the upright roll: a half turn of 180 takes 180 / 250 = 0.72 s.
  float zRotationDelta = 250;
  std::vector<engine::Ref<engine::SceneObject>> propellorObjects;
  // In seconds; 0.01 makes 100 turns a second.
  float timeToCompleteOneRotation = 0.01f;
  engine::Fresh<engine::Sequence> jiggleSequence;
  engine::Fresh<engine::Sequence> propellerSequence;
  // Looked up in OnStart; while it is empty, Move and Rotate do nothing.
  engine::Ref<GameManager> gameManager;

  engine::SceneObject* MeshParent() const { return meshParent.Get(); }
  engine::SceneObject* RotateObject() const { return rotateObject.Get(); }

  // IMovable, IRotatable
  float MoveSpeed() const override { return moveSpeed_; }
  void SetMoveSpeed(float v) { moveSpeed_ = v; }
  void Move(const engine::Vec3& targetPosition) override;
  float RotateSpeed() const override { return rotateSpeed_; }
  void SetRotateSpeed(float v) { rotateSpeed_ = v; }
  void Rotate(const engine::Quat& targetRotation) override;

  // IDamageable, IExplodable
  float MaxHealth() const override { return maxHealth_; }
  void SetMaxHealth(float v) { maxHealth_ = v; }
  float CurrentHealth() const override { return currentHealth_; }
  // Neither clamps nor raises an event. Setting 0 does not explode the plane, and TakeDamage then
  // ignores every hit.
  void SetCurrentHealth(float v) { currentHealth_ = v; }
  void TakeDamage(float damageAmount) override;
  engine::Event<>& OnDamageTaken() override { return onDamageTaken_; }
  bool IsExploded() const override { return isExploded_; }
  // Clearing this lets Explode run again but restores neither health nor control.
  void SetIsExploded(bool v) override { isExploded_ = v; }
  void Explode() override;
  engine::Event<>& OnExplode() override { return onExplode_; }

  bool IsGrounded() const { return isGrounded_; }
  // Clearing this makes the plane respond to collisions again.
  void SetIsGrounded(bool v) { isGrounded_ = v; }
  engine::Event<>& OnGrounded() { return onGrounded_; }

  void LoseControl();
  void GainControl();
  void PlaySmallJiggleAnimation();
  void PlayJiggleAnimation();
  void PlayPropellerAnimation();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnDestroy() override;
  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnTriggerBegin(engine::Collider& other) override;

 private:
  bool CanFly() const;
  void ExplodeOnGroundHit(const engine::SceneObject& other);
  void RollUpright();
  engine::Sequence MakeJiggle(float amplitude);
  void SetTrace();

  float moveSpeed_ = 0;
  float rotateSpeed_ = 0;
  float maxHealth_ = 0;
  float currentHealth_ = 0;
  bool isGrounded_ = false;
  bool isExploded_ = false;
  engine::Event<> onDamageTaken_{"Plane.OnDamageTaken"};
  engine::Event<> onExplode_{"Plane.OnExplode"};
  engine::Event<> onGrounded_{"Plane.OnGrounded"};
};
