#pragma once
// Adds up the coins of a level's kills and, on a win, stores the level's rewards.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class RewardManager : public engine::Component {
 public:
  int TotalCoinReward() const { return totalCoinReward; }
  int TotalGemReward() const { return totalGemReward; }

  // (added, new total)
  static inline engine::Event<int, int> OnRewardAdded{"RewardManager.OnRewardAdded"};
  static inline engine::Event<> OnRewardGivenOnWin{"RewardManager.OnRewardGivenOnWin"};

  void AddReward(int rewardToAdd);
  virtual void KeepAllRewardsOnWin() = 0;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  // Stored totals never wrap: they stop at the largest (or smallest) int.
  static int SaturatingAdd(int a, int b);
  static void AddCoins(int amount);
  static void AddGems(int amount);

 protected:
  RewardManager() = default;

  int totalCoinReward = 0;
  int totalGemReward = 0;
};
