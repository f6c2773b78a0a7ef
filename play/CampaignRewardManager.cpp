/*
 * Pays out the coins and gems of a campaign level. A win pays the coin total at once, a loss pays
 * nothing until the coins are claimed, and the doubling calls pay the same amount again.
 */
#include "play/CampaignRewardManager.h"

#include "enemies/EnemyManager.h"
#include "play/GameManager.h"

void CampaignRewardManager::KeepAllRewardsOnWin() {
  AddCoins(totalCoinReward);
  const EnemyManager* em = enemyManager.Get();
  if (em && em->CurrentEnemyHealth() <= 0) {
    GameManager::LastGameGotFullWin = true;
    // Set before the event below, whose listeners read the total.
    totalGemReward = kFullWinGems;
    AddGems(kFullWinGems);
  } else {
    GameManager::LastGameGotFullWin = false;
  }
  OnRewardGivenOnWin.Raise();
}

// The end-screen offers pay once: a second press would pay again and compound the doubling.
void CampaignRewardManager::DoubleCoinRewards() {
  if (coinsDoubled_) return;
  coinsDoubled_ = true;
  // With 40 coins, 40 more are paid and the total becomes 80; doubling first would pay 80.
  AddCoins(totalCoinReward);
  totalCoinReward = SaturatingAdd(totalCoinReward, totalCoinReward);
}

void CampaignRewardManager::DoubleGemRewards() {
  if (gemsDoubled_) return;
  gemsDoubled_ = true;
  AddGems(totalGemReward);
  totalGemReward = SaturatingAdd(totalGemReward, totalGemReward);
}

void CampaignRewardManager::KeepAllRewardsOnLose() {
  if (coinsKeptOnLose_) return;
  coinsKeptOnLose_ = true;
  AddCoins(totalCoinReward);
}
