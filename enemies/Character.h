#pragma once
// A foot soldier: watches the player's plane, turns to face it, runs toward it and shoots it once it
// is in range. No health: any hit destroys it.
#include <optional>

#include "enemies/CharacterStates.h"
#include "enemies/IExplodable.h"
#include "engine/anim/AimRig.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/Fireable.h"
#include "weapons/WeaponTargets.h"

#include "plane/Plane.h"

class Character : public engine::Behaviour<Character, Fireable>, public IExplodable, public ITroop {
 public:
  engine::Ref<engine::Rigidbody> rigidbody;
  engine::Ref<Plane> plane;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::AimRig> AimRig;
  engine::Ref<engine::SceneObject> targetAimTransform;
  engine::LayerMask troopsBlockerLayerMask = 0;
  bool getThrownAway = true;
  float attackRange = 30;
  int levelUntillFireRateIsChanged = 13;
  float changedFireRate = 0.1f;

  engine::Rigidbody* Rigidbody() const { return rigidbody.Get(); }
  Plane* TargetPlane() const { return plane.Get(); }
  engine::Animator* Animator() const { return animator.Get(); }
  engine::LayerMask TroopsBlockerLayerMask() const { return troopsBlockerLayerMask; }
  bool GetThrownAway() const { return getThrownAway; }
  float AttackRange() const { return attackRange; }

  CharacterStateMachine* StateMachine() const { return slots_.brain ? &slots_.brain->machine : nullptr; }
  CharacterBaseState* IdleState() const { return slots_.brain ? &slots_.brain->idle : nullptr; }
  CharacterBaseState* RunState() const { return slots_.brain ? &slots_.brain->run : nullptr; }
  CharacterBaseState* ShootState() const { return slots_.brain ? &slots_.brain->shoot : nullptr; }
  CharacterBaseState* DeathState() const { return slots_.brain ? &slots_.brain->death : nullptr; }

  bool DamageByGunOrPlane() const { return damageByGunOrPlane_; }
  void SetDamageByGunOrPlane(bool v) override { damageByGunOrPlane_ = v; }

  // IExplodable. Explode does not check IsExploded: callers do.
  bool IsExploded() const override { return isExploded_; }
  void SetIsExploded(bool v) override { isExploded_ = v; }
  void Explode() override;
  engine::Event<>& OnExplode() override { return onExplode_; }

  // Fireable: one step of the shooting clock. Troops hit without a projectile.
  engine::Event<>& OnFire() override { return onFire_; }
  void Fire() override;

  // Both in the play plane (Y and Z).
  float GetDistanceToPlane() const;
  float GetDotProductToPlane() const;
  // Faces the other way along Z.
  void Turn();
  void PlayAnimation(const char* state);
  void SetAimWeight(float w);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  // A copied troop builds its own machine and states at creation. They live inside the troop, not in
  // blocks of their own: every frame reads the machine and its current state, and with hundreds of
  // troops each separate block was a cache miss.
  struct Brain {
    CharacterStateMachine machine;
    CharacterIdleState idle;
    CharacterRunState run;
    CharacterShootState shoot;
    CharacterDeathState death;
    explicit Brain(Character& c) : idle(c, machine), run(c, machine), shoot(c, machine), death(c, machine) {}
  };
  struct Slots {
    mutable std::optional<Brain> brain;
    Slots() = default;
    Slots(const Slots&) {}
    Slots& operator=(const Slots&) { return *this; }
  };
  void AimAtPlane();

  Slots slots_;
  bool aiming_ = false;  // the rig's weight is above 0, kept here so a frame need not read the rig
  bool isExploded_ = false;
  bool damageByGunOrPlane_ = false;
  engine::Event<> onExplode_{"Character.OnExplode"};
  engine::Event<> onFire_;
};
