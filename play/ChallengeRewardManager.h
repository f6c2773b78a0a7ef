#pragma once
// A challenge pays gems for its first win only; coins are not kept on a win.
#include "play/RewardManager.h"

class ChallengeRewardManager : public engine::Behaviour<ChallengeRewardManager, RewardManager> {
 public:
  void KeepAllRewardsOnWin() override;
  // Bound to the lose panel's keep-money button; pays once.
  void KeepCoinRewardsOnLose();

 private:
  bool coinsKeptOnLose_ = false;
};
