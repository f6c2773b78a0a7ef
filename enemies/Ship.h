#pragma once
// The warship of a ship level: up to five launcher vehicles on its slots. Only its own health
// counts for the level; its launchers die with it.
#include <vector>

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/SceneObject.h"

class Vehicle;

class Ship : public engine::Behaviour<Ship>, public IDamageable, public IExplodable {
 public:
  Ship() = default;

  std::vector<engine::Ref<engine::SceneObject>> launcherSlotTransforms;
  std::vector<engine::Ref<Vehicle>> launchers;
  float maxHealth = 1000;
  float healthGrowthScaleFactor = 0, healthExponentialGrowthFactor = 0;

  void AddLauncher(Vehicle* launcher, int id);
  void DestroyLaunchers();

  float MaxHealth() const override { return maxHealth; }
  float CurrentHealth() const override { return currentHealth_; }
  void TakeDamage(float damageAmount) override;
  engine::Event<>& OnDamageTaken() override { return onDamageTaken_; }
  bool IsExploded() const override { return isExploded_; }
  void SetIsExploded(bool v) override { isExploded_ = v; }
  void Explode() override;
  engine::Event<>& OnExplode() override { return onExplode_; }

  void OnCreate() override;

 private:
  float currentHealth_ = 0;
  bool isExploded_ = false;
  engine::Event<> onDamageTaken_{"Ship.OnDamageTaken"};
  engine::Event<> onExplode_{"Ship.OnExplode"};
};
