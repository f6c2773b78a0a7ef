#pragma once
// Tells the whole level that this enemy died, and what kind of enemy it was.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "enemies/IExplodable.h"
#include "level/LevelEnums.h"

class EnemyDeathManager : public engine::Behaviour<EnemyDeathManager> {
 public:
  EnemyType enemyType = EnemyType::NormalVehicles;

  EnemyType GetEnemyType() const { return enemyType; }
  // Reports the death once: a target may be exploded again (a blast, a ram), but it dies only once.
  void FireDeathEvent();
  bool DeathReported() const { return deathReported_; }

  static inline engine::Event<EnemyDeathManager*> OnEnemyDie{"EnemyDeathManager.OnEnemyDie"};

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<IExplodable> explodable;
  bool deathReported_ = false;
};
