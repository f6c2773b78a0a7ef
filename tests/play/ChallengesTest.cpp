// The challenge scenes as the game builds them from assets/challenges: goals, win and loss
// records, the free retry, the challenge box and the plane's start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/AdsContent.h"
#include "content/AuthoredData.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "enemies/Building.h"
#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "enemies/Vehicle.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Paths.h"
#include "engine/core/WallClock.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/UiInputBridge.h"
#include "engine/ui/EventSystem.h"
#include "foundation/CurrencyDataHandler.h"
#include "foundation/DataUtility.h"
#include "foundation/LevelDataHandler.h"
#include "plane/Plane.h"
#include "plane/PlaneBoundaryController.h"
#include "plane/PlaneBuilder.h"
#include "play/ChallengesGameManager.h"
#include "play/GameUIManager.h"
#include "weapons/Bomber.h"
#include "services/AdManager.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/GameWorld.h"
#include "tests/support/UiTap.h"

using namespace engine;

namespace {
// Loads real challenge scenes into the shared game world and counts wins and losses. The counters
// are not reset by Load, so a test that loads more than once compares them with a running total.
class ChallengeScenesTest : public ::testing::Test, protected fixture::GameWorld {
 protected:
  ChallengeScenesTest() {
    // If the content failed to load, nothing is hooked up here and SetUp fails the test with the
    // load error.
    if (!loaded) return;
    // These events are static and outlive the fixture, so the destructor has to remove both
    // listeners by the same key.
    GameManager::OnGameWin.Add(this, [this] { ++wins; });
    GameManager::OnGameLose.Add(this, [this] { ++losses; });
  }
  ~ChallengeScenesTest() override {
    GameManager::OnGameWin.RemoveAll(this);
    GameManager::OnGameLose.RemoveAll(this);
  }
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }

  // The level is stored before the scene is loaded, so the scene is built for it. A load replaces
  // the scene's objects, so the manager and plane are looked up afresh and pointers from an
  // earlier load must not be used again. A failed assertion here leaves just this helper, not the
  // calling test.
  void Load(int scene, int level) {
    LevelDataHandler::SetCurrentLevel(level);
    world.LoadSceneNow(scene);
    Frames(2);
    manager = world.FindFirst<ChallengesGameManager>();
    ASSERT_TRUE(manager);
    plane = manager->plane.Get();
    ASSERT_TRUE(plane);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }
  // Deals one more than the current health, so a single call is enough. An object without health
  // is left as it is.
  void Destroy(SceneObject* o) {
    if (auto* d = o->GetComponent<IDamageable>()) d->TakeDamage(d->CurrentHealth() + 1);
  }
  // Flies the plane out of the box forward, as the escape asks.
  void FlyOut() {
    // 5 beyond both the height and the distance limit, facing forward. Two frames follow so that
    // the manager can notice the escape.
    plane->GetTransform().SetPositionAndRotation({0, manager->MaxHeightToPassForWin() + 5, manager->MaxDistanceToPassForWin() + 5},
                                                 math::Identity());
    Frames(2);
  }

  ChallengesGameManager* manager = nullptr;
  Plane* plane = nullptr;
  int wins = 0, losses = 0;
};
}  // namespace

TEST_F(ChallengeScenesTest, EverySceneHasAWinnableGoalItsPlaneAtTheEscapeHeightAndItsBox) {
  ASSERT_EQ(content.data.challenges.size(), 6u);
  EXPECT_EQ(world.SceneCount(), 9);
  int saves = 0;
  // Scenes 3 to 8 hold challenges 1 to 6, so the id is the scene less 2 and the index into the
  // data is the scene less 3.
  for (int scene = 3; scene <= 8; ++scene) {
    SCOPED_TRACE(scene);
    Load(scene, 30);
    const ChallengeData& data = content.data.challenges[static_cast<size_t>(scene - 3)];
    EXPECT_EQ(manager->ChallengeId(), scene - 2);
    EXPECT_EQ(manager->challengeGoalType, data.challengeGoalType);
    EXPECT_FALSE(manager->targetsObject.empty());
    if (data.challengeGoalType == ChallengeGoalType::Save) {
      ++saves;
      EXPECT_FALSE(manager->enemies.empty());
      // Allies are painted and flagged, and out of the guns' sight.
      for (auto& t : manager->targetsObject) {
        bool flagged = false;
        // The flag is looked for by name among the direct children, and one match is enough.
        for (const auto& ch : t->Children()) flagged |= ch->Name() == "FriendlyFlag";
        EXPECT_TRUE(flagged) << t->Name();
        EXPECT_EQ(t->Layer(), layers::kFriendly) << t->Name();
      }
    }
    const Vec3 start = plane->GetTransform().Position();
    // The start is announced before the stick is touched; the plane has not moved yet.
    EXPECT_NEAR(start.z, -100, 0.01f);
    EXPECT_NEAR(start.y, data.maxHeightToPassForWin, 0.01f);
    auto* box = plane->GetObject().GetComponent<PlaneBoundaryController>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->minBoundaryZPosition, -160);
    EXPECT_EQ(box->minPlayAreaZPosition, -140);
    // The play area reaches 100 past the winning height and distance, so the plane can escape
    // without being warned. The box that holds it ends another 20 further out.
    EXPECT_EQ(box->maxPlayAreaYPosition, data.maxHeightToPassForWin + 100);
    EXPECT_EQ(box->maxPlayAreaZPosition, data.maxDistanceToPassForWin + 100);
    EXPECT_EQ(box->maxBoundaryZPosition, data.maxDistanceToPassForWin + 120);
    // Flown backwards it is held at the box, outside the play area (the warning's cue).
    plane->GetTransform().SetPosition({0, 40, -400});
    Frames(1);
    EXPECT_EQ(plane->GetTransform().Position().z, -160);
    EXPECT_FALSE(box->IsPlaneInsidePlayArea());
  }
  // Makes sure that the checks for allies above have really run for at least two scenes.
  EXPECT_GE(saves, 2);
}

TEST_F(ChallengeScenesTest, AFirstWinRecordsGemsAndUsesTheRetryARepeatWinPaysNothing) {
  // The first round is the first win and the second repeats the same challenge with the records of
  // the first still stored.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Load(3, 6);
    ASSERT_EQ(manager->challengeGoalType, ChallengeGoalType::Destroy);
    // Each pass flies out while at least one target still stands, expects no new win, and then
    // destroys one target. The goal is therefore complete only after the last pass.
    for (size_t i = 0; i < manager->targetsObject.size(); ++i) {
      FlyOut();
      EXPECT_EQ(wins, round) << "no win before every target is down";
      Destroy(manager->targetsObject[i].Get());
    }
    EXPECT_TRUE(manager->IsGoalCompleted());
    // Heading back into the area does not count as leaving it.
    plane->GetTransform().SetPositionAndRotation({0, 200, 0}, math::Euler(0, 180, 0));
    Frames(2);
    EXPECT_EQ(wins, round);
    FlyOut();
    EXPECT_EQ(wins, round + 1);
    EXPECT_EQ(LevelDataHandler::GetChallengesWinStatus(1), 1);
    EXPECT_TRUE(LevelDataHandler::GetChallengeRetryStatus());
    // Holds in both rounds: a second payment would make it 10.
    EXPECT_EQ(CurrencyDataHandler::GetGemCount(), 5) << "2 x 3 - 1 gems, once";
    EXPECT_EQ(LevelDataHandler::GetChallengePlayedTime(1), "") << "a win stores no played time";
    EXPECT_EQ(GameManager::LastGameWin, round == 0) << "a repeat win leaves the flag down";
    EXPECT_FALSE(GameManager::LastGameWasCampaign);
  }
}

// Completes the goal first by destroying the enemies, then destroys one protected target. The loss
// must still come, and flying out afterwards must not turn it into a win.
TEST_F(ChallengeScenesTest, ASaveIsLostInTheFrameAProtectedTargetExplodesEvenWithEveryEnemyDown) {
  Load(4, 8);
  ASSERT_EQ(manager->challengeGoalType, ChallengeGoalType::Save);
  for (auto& e : manager->enemies) Destroy(&e->GetObject());
  EXPECT_TRUE(manager->IsGoalCompleted());
  auto* ally = manager->targetsObject[0]->GetComponent<IExplodable>();
  ASSERT_TRUE(ally);
  bool exploded = false;
  ally->OnExplode().Add(this, [&exploded] { exploded = true; });
  // No frame is stepped between here and the checks, so the loss has to be raised from within the
  // explosion itself and not by a later update.
  const uint64_t frame = world.GetTime().frameCount;
  Destroy(manager->targetsObject[0].Get());
  EXPECT_EQ(world.GetTime().frameCount, frame);
  EXPECT_EQ(losses, 1) << "lost at once, before the next frame";
  EXPECT_TRUE(exploded);
  // The listener refers to a local flag, so it is removed as soon as it has been checked.
  ally->OnExplode().RemoveAll(this);
  FlyOut();
  EXPECT_EQ(wins, 0);
  EXPECT_EQ(LevelDataHandler::GetChallengesWinStatus(2), 0) << "a loss never marks the challenge played";
}

TEST_F(ChallengeScenesTest, ALossStoresItsTimeForTheLockAndOnlyTheFirstChallengeOffersTheRetry) {
  // Scene 4 comes first and scene 3 last, so that the lose screen with the retry button is the one
  // still showing when the loop ends.
  for (int scene : {4, 3}) {
    SCOPED_TRACE(scene);
    Load(scene, 10);
    auto* screens = world.FindFirst<GameUIManager>();
    ASSERT_TRUE(screens);
    Destroy(&plane->GetObject());
    Frames(3);
    // The count runs on across both loads: one loss after scene 4, two after scene 3.
    EXPECT_EQ(losses, scene == 4 ? 1 : 2);
    const std::string played = LevelDataHandler::GetChallengePlayedTime(scene - 2);
    auto at = WallClock::ParseRoundTrip(played);
    ASSERT_TRUE(at) << played;
    // The stored time has to be the moment of the loss, give or take two seconds for a slow run.
    // The lock of 3600 s must then be almost untouched.
    EXPECT_NEAR(WallClock::SecondsSince(*at), 0, 2);
    EXPECT_EQ(played.size(), 33u) << "seven fraction digits and the offset: " << played;
    EXPECT_NEAR(WallClock::LockRemainingSeconds(played, 3600, "test"), 3600, 2);
    EXPECT_TRUE(screens->losePanel->ActiveInHierarchy()) << "no revive offer in a challenge";
    EXPECT_TRUE(screens->loseOkButton->GetObject().ActiveInHierarchy());
    EXPECT_EQ(screens->loseRetryButton->GetObject().ActiveInHierarchy(), scene == 3);
  }
  // The retry is used up by a tap and reloads the first challenge.
  auto* screens = world.FindFirst<GameUIManager>();
  fixture::TapButton(world, *events, *screens->loseRetryButton);
  Frames(3);
  EXPECT_TRUE(LevelDataHandler::GetChallengeRetryStatus());
  EXPECT_EQ(world.ActiveSceneIndex(), 3);
  // The retry has reloaded the scene, so the old screens are gone and have to be found again.
  screens = world.FindFirst<GameUIManager>();
  ASSERT_TRUE(screens);
  EXPECT_FALSE(screens->loseRetryButton->GetObject().ActiveInHierarchy());
}

TEST_F(ChallengeScenesTest, ABuildingWrecksTheVehiclesOnItsRoof) {
  Load(5, 10);
  Building* withRiders = nullptr;
  // Keeps the last target that is a building with vehicles on its roof. If the scene has none, the
  // assertion below fails instead of the test passing without a check.
  for (auto& t : manager->targetsObject)
    if (auto* b = t->GetComponent<Building>(); b && b->hasVehiclesOnTop) withRiders = b;
  ASSERT_TRUE(withRiders);
  ASSERT_FALSE(withRiders->vehiclesOnTop.empty());
  Vehicle* rider = withRiders->vehiclesOnTop[0].Get();
  ASSERT_TRUE(rider);
  // It stands on the roof.
  EXPECT_NEAR(rider->GetTransform().Position().y,
              withRiders->GetTransform().Position().y + withRiders->GetObject().GetComponent<BoxCollider>()->Size().y, 0.01f);
  Destroy(&withRiders->GetObject());
  // One frame is allowed for the wreck to spread from the building to its riders.
  Frames(1);
  EXPECT_TRUE(rider->IsExploded());
}

// Takes the plane through three places in turn: past the play area but inside the box, past the
// box, and back inside. The warning has to come on in the first and go off in the last.
TEST_F(ChallengeScenesTest, FlownBackwardsThePlaneIsWarnedThenHeldAtTheChallengeBox) {
  Load(3, 6);
  auto* screens = world.FindFirst<GameUIManager>();
  ASSERT_TRUE(screens);
  manager->StartGame({1, 0});
  Frames(2);
  ASSERT_FALSE(screens->outOfPlayAreaFeedBack->IsPlaying());
  // Behind the play area's end (-140) but inside the box (-160): the warning comes up.
  plane->GetTransform().SetPositionAndRotation({0, 40, -150}, math::Euler(0, 180, 0));
  Frames(2);
  EXPECT_TRUE(screens->outOfPlayAreaFeedBack->IsPlaying());
  // The plane keeps flying during the two frames, so its position is only close to -150. Once it
  // is held at the box, the position is compared exactly.
  EXPECT_NEAR(plane->GetTransform().Position().z, -150, 1);
  // Further back it is held at the box.
  plane->GetTransform().SetPosition({0, 40, -300});
  Frames(1);
  EXPECT_EQ(plane->GetTransform().Position().z, -160);
  plane->GetTransform().SetPositionAndRotation({0, 40, 0}, math::Identity());
  Frames(2);
  EXPECT_FALSE(screens->outOfPlayAreaFeedBack->IsPlaying());
}

// Drops a real bomb on a protected building and compares the frame of the explosion with the frame
// of the loss.
TEST_F(ChallengeScenesTest, ABombOnAnAllyLosesTheSaveInTheFrameItExplodes) {
  // Stored before the scene is loaded, because the plane is fitted out from these values when it
  // is built.
  for (auto [key, value] : {std::pair{"Bomb_1_count", 1}, {"Bomb_1_1_plane_id", 1}, {"Bomb_1_1_1_slot_id", 1}})
    DataUtility::StoreIntToPlayerPrefs(key, value);
  Load(4, 8);
  auto* ally = manager->targetsObject[0]->GetComponent<Building>();
  ASSERT_TRUE(ally);
  ally->SetCurrentHealth(1);  // one bomb is enough
  manager->StartGame({1, 0});
  Frames(2);
  std::vector<Bomber*> bombers;
  plane->GetObject().GetComponentsInChildren<Bomber>(bombers, false);
  ASSERT_FALSE(bombers.empty());
  // Level flight 20 above the roof, far enough back for the bomb's forward throw.
  const Vec3 at = ally->GetTransform().Position();
  // The building's position is at its base, so the flight height is the height of the building
  // plus 20.
  const float fall = 20.f + ally->GetObject().GetComponent<BoxCollider>()->Size().y;
  // Distance flown while a bomb falls from flight height to the base, at the plane's speed. For a
  // building 10 high and a speed of 20, the fall of 30 takes 2.47 s and the lead is about 49. The
  // bomb meets the roof sooner, after a drop of 20, and so lands a little short of the centre.
  const float ahead = plane->MoveSpeed() * std::sqrt(2 * fall / 9.81f);
  uint64_t explodedAt = 0, lostAt = 0;
  ally->OnExplode().Add(this, [&] { explodedAt = world.GetTime().frameCount; });
  // Keyed by a local and not by the fixture, whose own loss counter listens to the same event.
  // Removing by the fixture's key would take that counter off too.
  GameManager::OnGameLose.Add(&lostAt, [&] { lostAt = world.GetTime().frameCount; });
  plane->GetTransform().SetPositionAndRotation({0, at.y + fall, at.z - ahead}, math::Identity());
  bombers[0]->Fire();
  // Waits at most 600 frames, or 5 s, and stops in the frame of the explosion. A bomb that misses
  // leaves the frame number at 0, which the assertion below reports.
  for (int i = 0; i < 600 && !explodedAt; ++i) Frames(1);
  GameManager::OnGameLose.RemoveAll(&lostAt);
  ally->OnExplode().RemoveAll(this);
  ASSERT_NE(explodedAt, 0u) << "the bomb should land on the roof";
  EXPECT_EQ(lostAt, explodedAt);
  EXPECT_EQ(losses, 1);
}
