#pragma once
// Counts the enemy force the generator placed, sets the damage that makes it surrender,
// and books every death.
#include <set>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "level/LevelEnums.h"

namespace engine {
class SceneObject;
}
class EnemyDeathManager;

class EnemyManager : public engine::Behaviour<EnemyManager> {
 public:
  EnemyManager();
  void OnCreate() override { TraceDetails(); }  // a copy's events start bare

  int normalVehicleCount = 0;
  float normalVehicleHealth = 0;
  int specialVehicleCount = 0;
  float specialVehicleHealth = 0;
  int shipCount = 0;
  float shipHealth = 0;
  int troopsCount = 0;
  int planeCount = 0;
  float planeHealth = 0;

  float TotalEnemyHealth() const { return totalEnemyHealth; }
  float CurrentEnemyHealth() const { return currentEnemyHealth; }
  float MinEnemyDamageToSurrender() const { return minEnemyDamageToSurrender; }

  engine::Event<> OnEnemyHealthDataSet{"EnemyManager.OnEnemyHealthDataSet"};
  engine::Event<EnemyType> OnEnemyCountUpdatedOnDeath{"EnemyManager.OnEnemyCountUpdatedOnDeath"};

  void SetEnemyCount(engine::SceneObject* enemyObject);
  void SetMinEnemyDamageToSurrender();
  void UpdateEnemyCountOnDeath(EnemyDeathManager* controller);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void TraceDetails();

  float totalEnemyHealth = 0;
  float currentEnemyHealth = 0;
  float minEnemyDamageToSurrender = 0;
  // Deaths already booked, by object handle: a second report for one enemy must not take a second share.
  std::set<std::pair<uint32_t, uint32_t>> booked_;
};
