#pragma once
// A ground vehicle, bunker, tower or ship launcher: health scaled by level, a blast when it is
// destroyed, troops riding on it, and a sideways dodge away from incoming bombs.
#include <vector>

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/Layers.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "weapons/WeaponTargets.h"

class Character;

class Vehicle : public engine::Behaviour<Vehicle>, public IDamageable, public IExplodable, public IGunDamageFilter {
 public:
  Vehicle();

  engine::LayerMask arealDamageLayers = 0;
  float damageArea = 0;
  float damageAreaGrowthScaleFactor = 0, damageAreaExponentialGrowthFactor = 0;
  bool distanceBasedDamage = false;
  float innerAreaDamage = 0;
  float innerAreaGrowthScaleFactor = 0, innerAreaExponentialGrowthFactor = 0;
  bool canTakeGunDamage = true;
  float maxHealth = 100;
  float healthGrowthScaleFactor = 0, healthExponentialGrowthFactor = 0;
  std::vector<engine::Ref<Character>> charactersOnTop;
  engine::LayerMask dodgeObjectLayer = 0;
  engine::LayerMask blockObjectLayer = 0;
  float dodgeDistance = 10;
  float dodgeCheckRadius = 12;
  bool isDodging = false;

  bool CanTakeGunDamage() const override { return canTakeGunDamage; }
  bool CanDodge() const { return canDodge_; }
  void SetCanDodge(bool v) {
    canDodge_ = v;
    SetFrameCallsPaused(!canDodge_ || isExploded_);
  }

  float MaxHealth() const override { return maxHealth; }
  float CurrentHealth() const override { return currentHealth_; }
  void SetCurrentHealth(float v) { currentHealth_ = v; }
  void TakeDamage(float damageAmount) override;
  engine::Event<>& OnDamageTaken() override { return onDamageTaken_; }
  bool IsExploded() const override { return isExploded_; }
  void SetIsExploded(bool v) override {
    isExploded_ = v;
    SetFrameCallsPaused(!canDodge_ || isExploded_);
  }
  void Explode() override;
  engine::Event<>& OnExplode() override { return onExplode_; }

  // Blast damage to a collider `distance` away in the play plane.
  float BlastDamageAt(float distance) const;
  // The dodge direction along world Z for a threat heading `threatForwardZ`: +1, -1, or 0 to stay.
  int ChooseDodgeDirection(float threatForwardZ) const;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void KillRiders();
  void Blast();
  engine::Routine DodgeRoutine(float direction);
  void SetTrace();

  bool canDodge_ = false;
  float currentHealth_ = 0;
  bool isExploded_ = false;
  engine::Event<> onDamageTaken_{"Vehicle.OnDamageTaken"};
  engine::Event<> onExplode_{"Vehicle.OnExplode"};
};
