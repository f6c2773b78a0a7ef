#pragma once
// The campaign's level rewards: kill coins on a win, 3 gems for a full win, and the end screen's
// double-up and keep-money offers, each paid at most once per level.
#include "play/RewardManager.h"

class EnemyManager;

class CampaignRewardManager : public engine::Behaviour<CampaignRewardManager, RewardManager> {
 public:
  engine::Ref<EnemyManager> enemyManager;
  static constexpr int kFullWinGems = 3;

  void KeepAllRewardsOnWin() override;
  void KeepAllRewardsOnLose();
  void DoubleCoinRewards();
  void DoubleGemRewards();

  bool CoinsDoubled() const { return coinsDoubled_; }
  bool GemsDoubled() const { return gemsDoubled_; }
  bool CoinsKeptOnLose() const { return coinsKeptOnLose_; }

 private:
  bool coinsDoubled_ = false;
  bool gemsDoubled_ = false;
  bool coinsKeptOnLose_ = false;
};
