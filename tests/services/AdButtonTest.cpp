/*
 * Taps an ad button through the real event system, with a fake ad service behind the manager, and
 * counts how often the button's completion event fires. The fixture builds the manager and one
 * button, then lets the fake report that it is ready, so ads are loaded before a test body starts.
 * The tests vary the current level, the ad type and the call made by name, and raise the ad's own
 * events by hand to decide how it ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "foundation/LevelDataHandler.h"
#include "services/AdButtonController.h"
#include "services/AdManager.h"
#include "tests/support/UiTap.h"
#include "tests/services/FakeAdService.h"
#include "tests/support/LevelFixture.h"

namespace {
using namespace engine;
using namespace engine::ui;

// Something a button may call by name once the ad is over.
struct LevelFlowStub : Behaviour<LevelFlowStub> {
  int continues = 0;
  void Continue() { ++continues; }
};

class AdButtonTest : public ::testing::Test {
 protected:
  AdButtonTest() {
    // The allow list is static and outlives a single test, so it is emptied before the one
    // permitted entry is added and emptied again in the destructor.
    AdCallRegistry::Clear();
    AdCallRegistry::Allow<LevelFlowStub>("LevelFlowStub", "Continue", &LevelFlowStub::Continue);
    world.CreateEmptyScene("level");
    events = &world.AddSubsystem<UiEventSystem>(world);
    SceneObject* o = world.CreateObject("AdManager");
    // The object stays inactive until settings, service and probe are set, so the manager does not
    // start with its fields unfilled. The button's controller is added the same way.
    o->SetActive(false);
    ads = o->AddComponent<AdManager>();
    ads->settings.timeToShowNextInterstitialAdInSeconds = 30;
    ads->service = sdk;
    ads->probe = std::make_shared<FixedConnectivity>(true);
    o->SetActive(true);
    RectTransform* canvas = CreateCanvas(world, "Canvas");
    button = CreateButton(world, "OkButton", *canvas, {300, 120}, "OK", colors::kWhite);
    button->GetObject().SetActive(false);
    controller = button->GetObject().AddComponent<AdButtonController>();
    button->GetObject().SetActive(true);
    controller->OnAdCompleted().Add([this] { ++completed; });
    Frames(1);
    // The frame before this lets the manager start the service; the frame after it runs the loads.
    sdk->initialized();
    Frames(1);
    UpdateLayout(world);
  }
  ~AdButtonTest() override { AdCallRegistry::Clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  // A real tap through the event system.
  void Tap() {
    fixture::TapButton(world, *events, *button);
    Frames(2);
  }

  fixture::Progress progress;
  World world;
  UiEventSystem* events = nullptr;
  std::shared_ptr<fake::Service> sdk = std::make_shared<fake::Service>();
  AdManager* ads = nullptr;
  Button* button = nullptr;
  AdButtonController* controller = nullptr;
  int completed = 0;
};

TEST_F(AdButtonTest, InterstitialButtonBelowTheThresholdLevelGoesOnAtOnce) {
  struct Case {
    int level;
    int shows;
    int completedBeforeClose;
  };
  // Level 17 completes on the tap without an ad. Level 18 shows one ad and holds the completion
  // back until that ad closes. Counters and the seen flag are reset because both passes share one
  // fixture.
  for (const Case& c : {Case{17, 0, 1}, Case{18, 1, 0}}) {
    completed = 0;
    sdk->interstitial->shows = 0;
    ads->isInterstitialAdSeen = false;
    LevelDataHandler::SetCurrentLevel(c.level);
    Tap();
    EXPECT_EQ(sdk->interstitial->shows, c.shows) << "level " << c.level;
    EXPECT_EQ(completed, c.completedBeforeClose) << "level " << c.level;
    if (c.shows) sdk->interstitial->OnAdFullScreenContentClosed.Raise();
    EXPECT_EQ(completed, 1) << "level " << c.level;
    // 1600 steps of 0.02 s make 32 s, more than the 30 s set in the fixture, and they count
    // although scaled time stands still.
    world.GetTime().timeScale = 0;
    Frames(1600);  // past the minimum time
  }
}

TEST_F(AdButtonTest, RewardedButtonCompletesOnlyWhenTheRewardIsEarned) {
  controller->adType = AdType::Rewarded;
  Tap();
  sdk->rewarded->OnAdFullScreenContentClosed.Raise();  // skipped
  EXPECT_EQ(completed, 0);
  Tap();
  // The skipped ad was replaced when it closed, so this pointer is read again after the second
  // tap.
  sdk->rewarded->earn(Reward{});
  EXPECT_EQ(completed, 1);
}

TEST_F(AdButtonTest, ByNameCallIsBoundOnceFromTheAllowList) {
  auto* flow = world.CreateObject("GameUI")->AddComponent<LevelFlowStub>();
  controller->dynamicCall = true;
  controller->typeName = "LevelFlowStub";
  controller->methodName = "Continue";
  // Level 2 lies below the first level with an ad, so each tap completes on its own.
  LevelDataHandler::SetCurrentLevel(2);
  Tap();
  Tap();
  EXPECT_EQ(flow->continues, 2);  // one binding, run on each click
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(controller->callAdded);
}

TEST_F(AdButtonTest, ByNameCallOutsideTheAllowListIsRefused) {
  world.CreateObject("GameUI")->AddComponent<LevelFlowStub>();
  struct Case {
    const char* type;
    const char* method;
  };
  // The first case pairs a listed type with a method that is not listed; the type alone must not
  // be enough.
  for (const Case& c : {Case{"LevelFlowStub", "Destroy"}, Case{"World", "Quit"}, Case{"", ""}}) {
    controller->dynamicCall = true;
    controller->callAdded = false;
    controller->typeName = c.type;
    controller->methodName = c.method;
    completed = 0;
    // A new capture for each case keeps an earlier refusal from satisfying this one's check.
    LogCapture log;
    LevelDataHandler::SetCurrentLevel(2);
    Tap();
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("AdButtonController: ") + c.type + "." + c.method +
                                                  " is not a callable action"));
    EXPECT_EQ(completed, 1) << "the button still goes on";
  }
}

TEST_F(AdButtonTest, ByNameCallWaitsForALiveTarget) {
  controller->dynamicCall = true;
  controller->typeName = "LevelFlowStub";
  controller->methodName = "Continue";
  LevelDataHandler::SetCurrentLevel(2);
  LogCapture log;
  Tap();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AdButtonController: no live LevelFlowStub for Continue"));
  EXPECT_FALSE(controller->callAdded);
  auto* flow = world.CreateObject("GameUI")->AddComponent<LevelFlowStub>();
  // The first tap bound nothing, so this one looks for the target again and finds it. One call,
  // not two, shows that the missed tap is not made up for.
  Tap();
  EXPECT_EQ(flow->continues, 1);
}
}  // namespace
