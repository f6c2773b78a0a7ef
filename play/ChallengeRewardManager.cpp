/*
 * Pays a challenge's win in gems, unless its stored status says it was won before, and its coins
 * only when claimed after a loss.
 */
#include "play/ChallengeRewardManager.h"

#include "engine/core/Scene.h"
#include "foundation/LevelDataHandler.h"

void ChallengeRewardManager::KeepAllRewardsOnWin() {
  const int buildIndex = GetScene().BuildIndex();
  const int challengeId = buildIndex - 2;
  totalCoinReward = 0;
  if (LevelDataHandler::GetChallengesWinStatus(challengeId) == 1) {
    totalGemReward = 0;
  } else {
    // Build index 3 pays 5 gems, index 4 pays 7.
    totalGemReward = 2 * buildIndex - 1;
    AddGems(totalGemReward);
  }
  OnRewardGivenOnWin.Raise();
}

void ChallengeRewardManager::KeepCoinRewardsOnLose() {
  if (coinsKeptOnLose_) return;
  coinsKeptOnLose_ = true;
  AddCoins(totalCoinReward);
}
