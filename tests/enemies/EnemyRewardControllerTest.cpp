/*
 * Follows a kill's reward from the fatal hit to the coin counter on screen. The scene joins a
 * damageable truck, a reward controller, a coin pool, a reward manager, a camera and a HUD icon. A
 * kill pays through the reward event and takes coins from the pool; they fall for two seconds,
 * then fly for one second to the world point that the camera shows under the icon. Arrived coins
 * go back to the pool inactive.
 */
#include <gtest/gtest.h>

#include "PlaneFixture.h"
#include "enemies/EnemyRewardController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "play/CampaignRewardManager.h"
#include "play/GameUIManager.h"
#include "weapons/ObjectPooler.h"

using namespace engine;

namespace {
// A distinct component type, which lets ActiveCoins search the scene for coins and nothing else.
struct CoinBody : Behaviour<CoinBody, PhysicsBody> {};

// Builds everything in its constructor and ends with one frame, so a test can deal damage at once.
// The raw pointers belong to the world held by s.
struct KillScene {
  KillScene() {
    s.world.AddSubsystem<ui::UiEventSystem>(s.world);
    SceneObject* cam = s.world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    // Framed like the flight camera: ahead of the plane and above it, looking back across the play plane.
    cam->GetTransform().SetPositionAndRotation({62, 20, 54}, math::LookRotation(glm::normalize(Vec3(-62, -15, -24))));
    cam->AddComponent<Camera>();
    SceneObject* coin = s.world.CreateTemplate("Coin");
    auto* rb = coin->AddComponent<Rigidbody>();
    coin->AddComponent<SphereCollider>();
    auto* body = coin->AddComponent<CoinBody>();
    body->rigidBody = rb;
    SceneObject* po = s.world.CreateObject("pools");
    // The pooler stays off until its pool list is filled, because it builds its pools from that
    // list when it wakes.
    po->SetActive(false);
    auto* pools = po->AddComponent<ObjectPooler>();
    pools->physicsBodyPools.push_back(MakePool<PhysicsBodyPool>("Coin", 6, static_cast<PhysicsBody*>(body)));
    po->SetActive(true);
    rewards = s.world.CreateObject("rewards")->AddComponent<CampaignRewardManager>();
    ui::RectTransform* canvas = ui::CreateCanvas(s.world, "HUD");
    ui::RectTransform* icon = ui::CreateElement(s.world, "CoinIcon", *canvas, {60, 60});
    // Anchored to the canvas's top right corner, so the coins' target sits away from the centre of
    // the screen.
    icon->SetAnchors({1, 1}, {1, 1});
    screens = s.world.CreateObject("ui")->AddComponent<GameUIManager>();
    screens->coinImageRectTransform = icon;
    SceneObject* t = s.world.CreateObject("truck");
    t->GetTransform().SetPosition({0, 5, 30});
    truck = t->AddComponent<fixture::Target>();
    reward = t->AddComponent<RewardControllerHolder>();
    s.Frames(1);
  }
  using RewardControllerHolder = EnemyRewardController;
  // Pooled coins live under the pooler's holders.
  std::vector<SceneObject*> ActiveCoins() {
    std::vector<CoinBody*> coins;
    for (SceneObject* r : s.world.ActiveScene()->RootObjects()) r->GetComponentsInChildren<CoinBody>(coins, false);
    std::vector<SceneObject*> out;
    for (CoinBody* c : coins) out.push_back(&c->GetObject());
    return out;
  }
  fixture::PlaneScene s{5};
  CampaignRewardManager* rewards = nullptr;
  GameUIManager* screens = nullptr;
  fixture::Target* truck = nullptr;
  EnemyRewardController* reward = nullptr;
};
}  // namespace

TEST(EnemyRewardControllerTest, AKillThrowsCoinsOncePaysOnceAndTheCoinsReachTheCounter) {
  KillScene k;
  k.reward->killReward = 25;
  std::vector<int> added;
  // The event is static and outlives this test, while the handler captures a local. The address of
  // added serves as the key for removing it again before the test ends.
  RewardManager::OnRewardAdded.Add(&added, [&](int a, int) { added.push_back(a); });
  k.truck->TakeDamage(30);
  EXPECT_TRUE(k.ActiveCoins().empty());  // not dead yet
  k.truck->TakeDamage(100);
  k.truck->TakeDamage(100);  // further hits on the wreck pay nothing
  RewardManager::OnRewardAdded.RemoveAll(&added);
  EXPECT_EQ(added, (std::vector<int>{25}));
  EXPECT_EQ(k.rewards->TotalCoinReward(), 25);
  ASSERT_EQ(k.ActiveCoins().size(), 3u);
  // The coins are remembered here because ActiveCoins no longer finds them once they are back in
  // the pool.
  std::vector<Ref<SceneObject>> coins;
  for (SceneObject* c : k.ActiveCoins()) {
    // Coins start 10 above the truck, which stands at y 5.
    EXPECT_NEAR(c->GetTransform().Position().y, 15.f, 1e-3f);
    coins.emplace_back(c);
  }
  // 2 s falling, then 1 s to the counter; on the way a coin never leaves the scene around it.
  float farthest = 0;
  // 240 frames for the fall and 120 for the flight, with 10 to spare. The distance is checked on
  // each frame, since a wild detour would not show in the final position.
  for (int i = 0; i < 240 + 130; ++i) {
    k.s.Frames(1);
    for (auto& c : coins) farthest = std::max(farthest, glm::length(c->GetTransform().Position()));
  }
  EXPECT_LT(farthest, 500.f);
  EXPECT_TRUE(k.ActiveCoins().empty());
  const Camera* cam = Camera::Main(k.s.world);
  const Vec2 icon = k.screens->CurrencyTextRectTransform()->ScreenPosition();
  for (auto& c : coins) {
    // A pooled coin keeps its last position, so projecting it tells where the flight ended, to
    // within one pixel of the icon.
    const Vec3 at = cam->WorldToScreenPoint(c->GetTransform().Position());
    EXPECT_NEAR(at.x, icon.x, 1.f);
    EXPECT_NEAR(at.y, icon.y, 1.f);
    EXPECT_EQ(c->GetTransform().Position().x, 0.f);  // in the play plane
  }
}

TEST(EnemyRewardControllerTest, ShipRewardGrowsWithTheLevel) {
  struct Case {
    // The first ten levels add 58 and the next ten 60, so the reward does not grow in a straight
    // line.
    int level, reward;
  } cases[] = {{10, 1000}, {20, 1058}, {30, 1118}};
  for (const auto& c : cases) EXPECT_EQ(EnemyRewardController::ShipKillReward(c.level), c.reward) << c.level;
}

TEST(EnemyRewardControllerTest, ACoinWhoseCameraGoesMidFlightReturnsToThePoolAsAFreeBody) {
  KillScene k;
  k.truck->TakeDamage(1000);
  std::vector<Ref<SceneObject>> coins;
  for (SceneObject* c : k.ActiveCoins()) coins.emplace_back(c);
  ASSERT_FALSE(coins.empty());
  // 30 frames past the fall is a quarter of the one-second flight, during which the coins are
  // kinematic.
  k.s.Frames(240 + 30);  // into the flight to the counter
  for (auto& c : coins) ASSERT_TRUE(c->GetComponent<CoinBody>()->rigidBody->IsKinematic());
  // Without the main camera the flight has no screen target left. The coins must still be switched
  // off and handed back to physics, or a reused one would not fall.
  k.s.world.Destroy(&Camera::Main(k.s.world)->GetObject());
  k.s.Frames(5);
  for (auto& c : coins) {
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_FALSE(c->GetComponent<CoinBody>()->rigidBody->IsKinematic()) << "would hang in the air on its next use";
  }
}
