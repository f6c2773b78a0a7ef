#pragma once
// A static structure with health that is not scaled by level. Its destruction shakes the camera
// and wrecks the vehicles standing on it.
#include <vector>

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/Component.h"

class Vehicle;

class Building : public engine::Behaviour<Building>, public IDamageable, public IExplodable {
 public:
  float maxHealth = 200;
  bool hasVehiclesOnTop = false;
  std::vector<engine::Ref<Vehicle>> vehiclesOnTop;

  float MaxHealth() const override { return maxHealth; }
  float CurrentHealth() const override { return currentHealth_; }
  void SetCurrentHealth(float v) { currentHealth_ = v; }
  void TakeDamage(float damageAmount) override;
  engine::Event<>& OnDamageTaken() override { return onDamageTaken_; }
  bool IsExploded() const override { return isExploded_; }
  void SetIsExploded(bool v) override { isExploded_ = v; }
  void Explode() override;
  engine::Event<>& OnExplode() override { return onExplode_; }

  void OnCreate() override { currentHealth_ = maxHealth; }
  void OnStart() override { currentHealth_ = maxHealth; }

 private:
  float currentHealth_ = 0;
  bool isExploded_ = false;
  engine::Event<> onDamageTaken_{"Building.OnDamageTaken"};
  engine::Event<> onExplode_{"Building.OnExplode"};
};
