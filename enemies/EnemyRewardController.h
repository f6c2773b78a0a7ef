#pragma once
// Pays for a kill: coins burst out of the wreck, fly to the coin counter, and the enemy's
// reward is added to the level's coins.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class IDamageable;
class RewardManager;
class GameUIManager;
class ObjectPooler;

class EnemyRewardController : public engine::Behaviour<EnemyRewardController> {
 public:
  int killReward = 10;
  bool isShip = false;
  int coinCountToBurst = 3;
  engine::Ref<RewardManager> rewardManager;
  engine::Ref<GameUIManager> gameUIManager;
  engine::Ref<ObjectPooler> objectPooler;

  // A ship's reward grows with the level: 4 (L - 1)^1.1 + 956, truncated.
  static int ShipKillReward(int level);

  void GetRewardOnDeath();
  void LaunchCoins();

  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine PlayMoveToCurrencyTextAnimation(engine::Ref<engine::SceneObject> coin);
  engine::Ref<IDamageable> damageable;
};
