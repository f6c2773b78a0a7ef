/*
 * Checks how rewards gathered during a level are paid out: coins add up through AddReward, a
 * raised win or loss event settles them, and the totals land in the stored currency counts. No
 * level is played; the tests raise the GameManager events themselves. Campaign gems depend on
 * whether enemies are left at the win, challenge gems on the scene's build index and earlier wins.
 * The last test swaps in a store on disk to count commits.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include "PlaneFixture.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/EnemyManager.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "play/CampaignRewardManager.h"
#include "play/ChallengeRewardManager.h"

using namespace engine;

namespace {
struct CampaignRewards : fixture::PlaneScene {
  // `enemyHealthLeft` > 0 leaves a counted enemy alive at the win.
  explicit CampaignRewards(float enemyHealthLeft = 0) : fixture::PlaneScene(4) {
    em = world.CreateObject("enemies")->AddComponent<EnemyManager>();
    if (enemyHealthLeft > 0) {
      SceneObject* truck = world.CreateObject("truck");
      auto* t = truck->AddComponent<fixture::Target>();
      t->max = t->current = enemyHealthLeft;
      truck->AddComponent<EnemyDeathManager>();
      em->SetEnemyCount(truck);
    }
    em->SetMinEnemyDamageToSurrender();
    SceneObject* o = world.CreateObject("rewards");
    // The object stays inactive until enemyManager is set, so the component's start-up code
    // already finds it.
    o->SetActive(false);
    rewards = o->AddComponent<CampaignRewardManager>();
    rewards->enemyManager = em;
    o->SetActive(true);
  }
  void Win() { GameManager::OnGameWin.Raise(); }
  EnemyManager* em = nullptr;
  CampaignRewardManager* rewards = nullptr;
};
}  // namespace

TEST(RewardManagerTest, KillsAddUpAndAreAnnouncedWithTheTotal) {
  CampaignRewards c;
  std::vector<std::pair<int, int>> seen;
  RewardManager::OnRewardAdded.Add(&seen, [&](int added, int total) { seen.push_back({added, total}); });
  c.rewards->AddReward(40);
  c.rewards->AddReward(80);
  RewardManager::OnRewardAdded.RemoveAll(&seen);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{40, 40}, {80, 120}}));
  EXPECT_EQ(c.rewards->TotalCoinReward(), 120);
  RewardManager* registered = nullptr;
  ServiceLocator::ForSceneOf(*c.rewards)->TryGet<RewardManager>(registered);
  EXPECT_EQ(registered, c.rewards);
}

TEST(CampaignRewardManagerTest, WinStoresCoinsAndGemsOnlyForAFullWin) {
  struct Case {
    float enemyLeft;
    int expectedGems;
    bool fullWin;
  } cases[] = {{0, 3, true}, {50, 0, false}};
  // The store starts at 10 coins and 1 gem. Both cases end at 10 + 120 = 130 coins; gems reach 4
  // with no enemy left and stay at 1 when one with 50 health survives.
  for (const auto& k : cases) {
    CampaignRewards c(k.enemyLeft);
    CurrencyDataHandler::SetCoinCount(10);
    CurrencyDataHandler::SetGemCount(1);
    int given = 0;
    RewardManager::OnRewardGivenOnWin.Add(&given, [&] {
      ++given;
      EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 130) << "stored before the announcement";
    });
    c.rewards->AddReward(120);
    c.Win();
    RewardManager::OnRewardGivenOnWin.RemoveAll(&given);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 130) << k.enemyLeft;
    EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 1 + k.expectedGems) << k.enemyLeft;
    EXPECT_EQ(c.rewards->TotalGemReward(), k.expectedGems);
    EXPECT_EQ(GameManager::LastGameGotFullWin, k.fullWin);
  }
}

TEST(CampaignRewardManagerTest, DoublingAndKeepingPayOncePerLevel) {
  CampaignRewards c;
  c.rewards->AddReward(120);
  c.Win();
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 120);
  // The first press pays the level's 120 coins and 3 gems a second time, making 240 and 6. The two
  // presses after it must change neither the stored counts nor the totals.
  for (int press = 0; press < 3; ++press) {
    c.rewards->DoubleCoinRewards();
    c.rewards->DoubleGemRewards();
  }
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 240);
  EXPECT_EQ(c.rewards->TotalCoinReward(), 240);
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 6);
  EXPECT_EQ(c.rewards->TotalGemReward(), 6);
}

TEST(CampaignRewardManagerTest, ALossStoresNothingUnlessTheCoinsAreKeptOnce) {
  CampaignRewards c;
  c.rewards->AddReward(70);
  // The loss by itself leaves the 70 coins out of the store; they stay claimable until
  // KeepAllRewardsOnLose pays them, and its second call adds nothing.
  GameManager::OnGameLose.Raise();
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 0);
  c.rewards->KeepAllRewardsOnLose();
  c.rewards->KeepAllRewardsOnLose();
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 70);
}

TEST(CampaignRewardManagerTest, StoredTotalsStopAtTheLargestInt) {
  CampaignRewards c;
  const int max = std::numeric_limits<int>::max();
  // Ten coins and one gem short of the limit, so adding 100 and 3 would overflow an int; the
  // stored counts must stop at the limit instead.
  CurrencyDataHandler::SetCoinCount(max - 10);
  CurrencyDataHandler::SetGemCount(max - 1);
  c.rewards->AddReward(100);
  c.Win();
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), max);
  EXPECT_EQ(CurrencyDataHandler::GetGemCount(), max);
  EXPECT_EQ(RewardManager::SaturatingAdd(max, max), max);
  // The lower end is clamped as well: -max - max lies below the int range and gives the minimum,
  // which is -max - 1.
  EXPECT_EQ(RewardManager::SaturatingAdd(-max, -max), std::numeric_limits<int>::min());
}

TEST(ChallengeRewardManagerTest, FirstWinPaysGemsByBuildIndexRepeatsPayNothingCoinsAreNotKept) {
  struct Case {
    int buildIndex;
    bool wonBefore;
    int gems;
  } cases[] = {{3, false, 5}, {4, false, 7}, {3, true, 0}};
  for (const auto& k : cases) {
    fixture::Progress progress;
    World world;
    ChallengeRewardManager* rewards = nullptr;
    // Scenes 0 up to the wanted index are registered so that the index exists; the shared builder
    // fills rewards for the one that is loaded.
    for (int i = 0; i <= k.buildIndex; ++i)
      world.AddScene("scene", [&](Scene&) {
        fixture::AddSceneRegistry(world);
        rewards = world.CreateObject("rewards")->AddComponent<ChallengeRewardManager>();
      });
    world.LoadSceneNow(k.buildIndex);
    // Challenge numbers run two behind build indexes: scene 3 is challenge 1, so a stored win for
    // 1 makes the repeat pay 0 gems.
    if (k.wonBefore) LevelDataHandler::SetChallengesWinStatus(k.buildIndex - 2);
    rewards->AddReward(50);
    GameManager::OnGameWin.Raise();
    EXPECT_EQ(CurrencyDataHandler::GetGemCount(), k.gems) << k.buildIndex;
    EXPECT_EQ(rewards->TotalGemReward(), k.gems);
    EXPECT_EQ(rewards->TotalCoinReward(), 0);
    EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 0);
    rewards->KeepCoinRewardsOnLose();  // nothing left to keep after a win
    EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 0);
  }
}

TEST(ChallengeRewardManagerTest, KeepingCoinsAfterALossPaysOnce) {
  fixture::Progress progress;
  World world;
  world.CreateEmptyScene("challenge");
  fixture::AddSceneRegistry(world);
  auto* rewards = world.CreateObject("rewards")->AddComponent<ChallengeRewardManager>();
  rewards->AddReward(30);
  rewards->KeepCoinRewardsOnLose();
  rewards->KeepCoinRewardsOnLose();
  EXPECT_EQ(CurrencyDataHandler::GetCoinCount(), 30);
}

// A level end stores the next level, the coins and the gems in one frame; with the game's held
// writes they reach the file as one transaction (one sync), and together.
TEST(CampaignRewardManagerTest, LevelEndWritesCostOneCommit) {
  CampaignRewards c;
  // The process id keeps test processes running side by side out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("pw_level_end_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto file = PreferenceStore::Open(dir / "prefs.db");
  ASSERT_TRUE(file->IsPersistent());
  Prefs::Install(file.get());
  file->HoldWrites(true);
  // A first commit puts the 10 coins on file, so the count taken next covers nothing but the level
  // end.
  CurrencyDataHandler::SetCoinCount(10);
  ASSERT_TRUE(file->Commit());
  const int before = file->CommitCount();

  c.rewards->AddReward(120);
  // The new store holds no level yet, so the current level reads as 1 and 2 is written.
  LevelDataHandler::SetCurrentLevel(LevelDataHandler::GetCurrentLevel() + 1);
  c.Win();
  EXPECT_EQ(file->CommitCount(), before) << "nothing is synced in the middle of the moment";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(file->Commit());
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(file->CommitCount(), before + 1);
  RecordProperty("level_end_commit_ms", std::to_string(ms));
  // A separate reader sees what reached the file, not what the game's store still holds in memory:
  // 10 + 120 coins, and 3 gems on top of none.
  auto reader = PreferenceStore::OpenReadOnly(dir / "prefs.db");
  EXPECT_EQ(reader->GetInt("current_level"), 2);
  EXPECT_EQ(reader->GetInt("coin_count"), 130);
  EXPECT_EQ(reader->GetInt("gem_count"), 3);
  // Prefs was handed a bare pointer, so it is detached before the store is destroyed, and the
  // store is closed before its directory goes.
  Prefs::Install(nullptr);
  file.reset();
  std::filesystem::remove_all(dir);
}
