/*
 * Checks the ship reward by level, and that one vehicle kill pays once and throws three pooled
 * coins. The vehicle's reward controller reacts to its explosion, the reward manager adds up the
 * payment, and the pooler supplies the coins. There is no HUD here, so the coins return to the
 * pool straight after their fall. Coins are counted by walking the pool itself, which also holds
 * the idle ones.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "enemies/EnemyRewardController.h"
#include "play/CampaignRewardManager.h"
#include "weapons/ObjectPooler.h"

using namespace engine;
using fixture::EnemyScene;

namespace {
struct Coin : Behaviour<Coin, PhysicsBody> {};
}  // namespace

TEST(RewardTest, ShipRewardGrowsWithTheLevel) {
  struct Case {
    int level, reward;
  } cases[] = {{10, 1000}, {20, 1058}, {30, 1118}};
  for (const auto& c : cases) EXPECT_EQ(EnemyRewardController::ShipKillReward(c.level), c.reward) << c.level;
}

TEST(RewardTest, OneKillThrowsItsCoinsAndPaysOnceWhateverHitsFollow) {
  EnemyScene s;
  auto* rewards = s.world.CreateObject("rewards")->AddComponent<CampaignRewardManager>();
  SceneObject* coin = s.world.CreateTemplate("coin");
  auto* rb = coin->AddComponent<Rigidbody>();
  coin->AddComponent<Coin>()->rigidBody = rb;
  SceneObject* poolObject = s.world.CreateObject("pools");
  // The pool must be described before the pooler is switched on, as it is filled from that
  // description.
  poolObject->SetActive(false);
  auto* pooler = poolObject->AddComponent<ObjectPooler>();
  PhysicsBodyPool pool;
  pool.tag = "Coin";
  pool.size = 10;
  pool.physicsBodyTemplate = coin->GetComponent<Coin>();
  pooler->physicsBodyPools.push_back(pool);
  poolObject->SetActive(true);
  // The reward controller is attached in the callback, so it is part of the vehicle before the
  // first frame runs.
  Vehicle* v = s.MakeVehicle({0, 0, 0}, [](Vehicle& v) {
    v.GetObject().AddComponent<EnemyRewardController>()->killReward = 25;
  });
  std::vector<int> added;
  // Registered under the address of added, and removed at the end, since the static event would
  // otherwise keep a handler that refers to a dead local.
  RewardManager::OnRewardAdded.Add(&added, [&](int a, int) { added.push_back(a); });
  s.Frames(1);
  v->TakeDamage(40);
  EXPECT_TRUE(added.empty());
  // 140 damage in total destroys the vehicle; the next two hits land on a wreck and must not pay
  // again.
  v->TakeDamage(100);
  v->TakeDamage(100);
  v->TakeDamage(100);
  EXPECT_EQ(added, std::vector<int>{25});
  EXPECT_EQ(rewards->TotalCoinReward(), 25);
  int flying = 0;
  // A bool adds as 0 or 1, so this counts the active coins among the ten in the pool.
  for (auto& c : (*pooler->physicsBodyPoolDictionary)["Coin"]) flying += c->GetObject().ActiveSelf();
  EXPECT_EQ(flying, 3);
  // Coins move to the back of the queue as they are handed out, so the last entry is one just
  // thrown, about 10 above the vehicle.
  EXPECT_NEAR((*pooler->physicsBodyPoolDictionary)["Coin"].back()->GetTransform().Position().y, 10, 0.5f);
  s.Frames(2 * 120 + 10);  // no coin counter on screen: they go back to the pool after their fall
  flying = 0;
  for (auto& c : (*pooler->physicsBodyPoolDictionary)["Coin"]) flying += c->GetObject().ActiveSelf();
  EXPECT_EQ(flying, 0);
  RewardManager::OnRewardAdded.RemoveAll(&added);
}
