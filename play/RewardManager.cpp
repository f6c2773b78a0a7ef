/*
 * Keeps a running coin total for the level and leaves it to the derived class to store the rewards
 * when the win event arrives. Level totals and stored currency go through the same clamped
 * addition.
 */
#include "play/RewardManager.h"

#include <cstdint>
#include <limits>

#include "foundation/CurrencyDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "play/GameManager.h"

int RewardManager::SaturatingAdd(int a, int b) {
  // Added in 64 bits, where two ints cannot overflow: 2147483647 + 1 is clamped back to
  // 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

void RewardManager::AddCoins(int amount) {
  CurrencyDataHandler::SetCoinCount(SaturatingAdd(CurrencyDataHandler::GetCoinCount(), amount));
}

void RewardManager::AddGems(int amount) {
  CurrencyDataHandler::SetGemCount(SaturatingAdd(CurrencyDataHandler::GetGemCount(), amount));
}

void RewardManager::OnCreate() { ServiceLocator::ForSceneOf(*this)->Register<RewardManager>(this); }

void RewardManager::OnEnable() {
  GameManager::OnGameWin.Add(this, [this] { KeepAllRewardsOnWin(); });
}
void RewardManager::OnDisable() { GameManager::OnGameWin.RemoveAll(this); }

void RewardManager::AddReward(int rewardToAdd) {
  totalCoinReward = SaturatingAdd(totalCoinReward, rewardToAdd);
  // Listeners get the amount asked for, even when the total was clamped.
  OnRewardAdded.Raise(rewardToAdd, totalCoinReward);
}
