#pragma once
// Pays for a kill: on the killing hit it throws a burst of pooled coins out of the wreck, flies
// them to the coin counter and adds the enemy's kill reward to the level's coins.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class IDamageable;
class RewardManager;
class ObjectPooler;

class EnemyRewardController : public engine::Behaviour<EnemyRewardController> {
 public:
  int killReward = 10;
  bool isShip = false;
  int coinCountToBurst = 3;
  engine::Ref<IDamageable> damageable;
  engine::Ref<RewardManager> rewardManager;
  engine::Ref<ObjectPooler> objectPooler;
  // Screen position of the in-game coin counter, in pixels; set by the in-game screen. Without it
  // the coins fall for their two seconds and go back to the pool.
  engine::Ref<engine::SceneObject> coinCounter;

  // 4 (L - 1)^1.1 + 956, truncated: 1000 on level 10.
  static int ShipKillReward(int level);
  void GetRewardOnDeath();
  void LaunchCoins();

  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine PlayMoveToCurrencyTextAnimation(engine::Ref<engine::SceneObject> coin);
};
