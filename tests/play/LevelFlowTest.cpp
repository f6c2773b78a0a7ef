/*
 * Plays a campaign level from the first drag to win, loss, reload and revive, and checks what the
 * managers report on the way. Campaign builds the level in a scene builder and keeps pointers to
 * the objects it made; a test moves the plane, damages the one truck and steps frames, then reads
 * the game manager. Results also land in static fields and events of GameManager, which outlive a
 * test, so listeners added here are taken off again before their captured locals go.
 */
#include <gtest/gtest.h>

#include "PlaneFixture.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/EnemyManager.h"
#include "plane/FixedJoystick.h"
#include "plane/PlaneReviveController.h"

using namespace engine;

namespace {
// A campaign scene in the build list, so a reload can be observed.
struct Campaign {
  // The level number is stored before the scene loads. The builder runs on load and writes the
  // pointers again when a reload runs it, so a pointer copied from here goes stale after a reload.
  explicit Campaign(int level) {
    LevelDataHandler::SetCurrentLevel(level);
    world.AddSubsystem<PhysicsWorld>();
    world.AddScene("campaign", [this](Scene&) {
      fixture::AddSceneRegistry(world);
      em = world.CreateObject("enemies")->AddComponent<EnemyManager>();
      gen = fixture::AddGenerator(world, std::vector<LevelData>(10, fixture::Layout({2, 2, 2})));
      gm = fixture::AddCampaignManager(world, em, gen);
      SceneObject* po = world.CreateObject("plane");
      po->GetTransform().SetPosition({0, 30, 0});
      plane = po->AddComponent<Plane>();
      plane->SetMaxHealth(100);
      plane->SetCurrentHealth(100);
      SceneObject* target = world.CreateObject("truck");
      truck = target->AddComponent<fixture::Target>();
      target->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::NormalVehicles;
    });
    world.LoadSceneNow(0);
    // The truck is made by hand, outside the generator, so its arrival is announced by hand too,
    // and before the plane is initialized.
    LevelGenerator::OnEnemyAdded.Raise(&truck->GetObject());
    Frames(1);
    gm->InitializePlane(plane);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }
  fixture::Progress progress;
  World world;
  EnemyManager* em = nullptr;
  LevelGenerator* gen = nullptr;
  CampaignGameManager* gm = nullptr;
  Plane* plane = nullptr;
  fixture::Target* truck = nullptr;
};
}  // namespace

TEST(LevelFlowTest, FirstDragStartsOnce) {
  Campaign c(4);
  int starts = 0;
  GameManager::OnGameStarted.Add(&starts, [&] { ++starts; });
  for (int i = 0; i < 3; ++i) Joystick::OnJoystickMove.Raise({0, 1});
  GameManager::OnGameStarted.RemoveAll(&starts);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(GameManager::GameWasStarted);
}

TEST(LevelFlowTest, NoWinBeforeSurrenderThenWinPastTheEnd) {
  Campaign c(7);
  c.gm->StartGame({1, 0});
  const float end = c.gen->RightMostSocketTransformPosition().z;
  c.plane->GetTransform().SetPosition({0, 30, end + 50});
  c.Frames(5);
  EXPECT_FALSE(c.gm->GameOver());  // however far it flies
  int levelSeenByListener = 0;
  GameManager::OnGameWin.Add(&levelSeenByListener, [&] { levelSeenByListener = LevelDataHandler::GetCurrentLevel(); });
  c.truck->TakeDamage(1000);
  EXPECT_TRUE(c.gm->IsEnemyReadyToSurrender());
  c.plane->GetTransform().SetForward({0, 1, 0});  // every enemy gone: the plane must head forward
  c.Frames(2);
  EXPECT_FALSE(c.gm->GameOver());
  // Straight up has no forward part; tilted to (0, 0.3, 1) the plane points mostly along +z, and
  // one frame is enough to win.
  c.plane->GetTransform().SetForward({0, 0.3f, 1});
  c.Frames(1);
  GameManager::OnGameWin.RemoveAll(&levelSeenByListener);
  EXPECT_TRUE(c.gm->GameOver());
  EXPECT_EQ(levelSeenByListener, 8);  // stored before the listeners ran
  EXPECT_EQ(LevelDataHandler::GetCurrentLevel(), 8);
  EXPECT_TRUE(GameManager::LastGameWin);
  EXPECT_TRUE(GameManager::LastGameWasCampaign);
  EXPECT_TRUE(CampaignGameManager::IsCompletedLevelFirstTime);
  c.plane->Explode();  // after the win a loss changes nothing
  EXPECT_TRUE(GameManager::LastGameWin);
}

TEST(LevelFlowTest, ClimbingAboveTheHighestPlatformWinsWhenAllAreDestroyed) {
  Campaign c(5);
  c.gm->StartGame({1, 0});
  c.truck->TakeDamage(1000);
  c.plane->GetTransform().SetPosition({0, c.gen->HighestPlatformHeight() + 1, 0});
  c.Frames(1);
  EXPECT_TRUE(c.gm->GameOver());
}

TEST(LevelFlowTest, EarlyLossesReloadAfterTwoSecondsLaterOnesDoNot) {
  struct Case {
    int level;
    bool reloads;
  } cases[] = {{1, true}, {2, true}, {3, false}};
  for (const auto& k : cases) {
    Campaign c(k.level);
    c.gm->StartGame({1, 0});
    int losses = 0;
    GameManager::OnGameLose.Add(&losses, [&] { ++losses; });
    const Scene* before = c.world.ActiveScene();
    // A reload makes the builder overwrite c.gm, so the old manager is watched through a Ref,
    // which turns false once its object is destroyed.
    Ref<CampaignGameManager> gm(c.gm);
    c.plane->TakeDamage(1000);
    GameManager::OnGameLose.RemoveAll(&losses);
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(GameManager::LastGameWin);
    c.world.GetTime().timeScale = 0;  // the delay runs on real time
    // At 120 steps a second 235 frames are 1.96 s, just short of the delay; ten more make 2.04 s,
    // just past it.
    c.Frames(235);
    EXPECT_TRUE(gm) << k.level;
    c.Frames(10);
    EXPECT_EQ(!gm, k.reloads) << k.level;  // the level scene was replaced
    EXPECT_EQ(c.world.ActiveSceneIndex(), 0);
    (void)before;
  }
}

TEST(LevelFlowTest, ReviveResumesTheLevelAndASecondLossCounts) {
  Campaign c(6);
  c.gm->StartGame({1, 0});
  c.plane->TakeDamage(1000);
  EXPECT_TRUE(c.gm->GameOver());
  PlaneReviveController::OnPlaneRevived.Raise();
  EXPECT_FALSE(c.gm->GameOver());
  EXPECT_TRUE(c.gm->GameStarted());
  // The first loss left the plane exploded and without health, so both are put back; otherwise the
  // second hit would have no living plane to bring down.
  c.plane->SetCurrentHealth(100);
  c.plane->SetIsExploded(false);
  int losses = 0;
  GameManager::OnGameLose.Add(&losses, [&] { ++losses; });
  c.plane->TakeDamage(1000);
  GameManager::OnGameLose.RemoveAll(&losses);
  EXPECT_EQ(losses, 1);
}
