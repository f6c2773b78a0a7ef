/*
 * Runs AdManager against the desktop ad service in a small UI world and checks what a player and
 * the calling game code get from it. Start has to come first in each fixture test, since it builds
 * the event system, the service and the manager that the helpers use. Tests then ask the manager
 * for an ad, step the world in fixed steps, and read or tap the overlay that the service puts up.
 * Callback counters, the captured log and the time scale show the outcome. The last test installs
 * the ads through InstallAds instead and checks that they survive scene changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "services/AdManager.h"
#include "services/DesktopAdService.h"
#include "tests/support/UiTap.h"
#include "tests/support/LevelFixture.h"

namespace {
using namespace engine;
using namespace engine::ui;

class DesktopAdServiceTest : public ::testing::Test {
 protected:
  void Start(StandInSettings standIn, bool unattended = false) {
    world.CreateEmptyScene("level");
    events = &world.AddSubsystem<UiEventSystem>(world);
    service = std::make_shared<DesktopAdService>(world, standIn, unattended);
    SceneObject* o = world.CreateObject("AdManager");
    o->SetActive(false);
    ads = o->AddComponent<AdManager>();
    ads->settings.testDeviceIds = {"desk"};
    ads->settings.privacy = {true, true, true};
    ads->settings.timeToShowNextInterstitialAdInSeconds = 30;
    ads->service = service;
    ads->probe = std::make_shared<FixedConnectivity>(true);
    o->SetActive(true);
    Seconds(0.1f);
  }
  void Seconds(float s) {
    // Half a step is added before the cut to int, so a quotient just under a whole number does not
    // lose a step: 0.1 / 0.02 + 0.5 is about 5.5 and gives 5 steps.
    for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) world.Step(0.02f);
  }
  // Gives null both when no ad is open and when the overlay has no such child, so callers must
  // check it before use.
  Button* CloseButton() {
    SceneObject* o = service->Overlay();
    if (!o) return nullptr;
    Transform* t = o->GetTransform().Find("CloseButton");
    return t ? t->Object().GetComponent<Button>() : nullptr;
  }
  // Gives an empty string when any link of the path is absent, so a comparison fails with a
  // readable message instead of a crash.
  std::string Countdown() {
    SceneObject* o = service->Overlay();
    Transform* t = o ? o->GetTransform().Find("Card") : nullptr;
    Transform* c = t ? t->Find("Countdown") : nullptr;
    return c ? c->Object().GetComponent<Text>()->text : "";
  }
  // A failed ASSERT leaves only this helper, not the calling test. The tap goes through the event
  // system like a player's, and the two steps after it let the close take effect before the caller
  // looks.
  void TapClose() {
    Button* b = CloseButton();
    ASSERT_TRUE(b);
    fixture::TapButton(world, *events, *b);
    Seconds(0.04f);
  }

  fixture::Progress progress;
  World world;
  UiEventSystem* events = nullptr;
  std::shared_ptr<DesktopAdService> service;
  AdManager* ads = nullptr;
};

TEST_F(DesktopAdServiceTest, StartUpReachesTheStandIn) {
  Start({});
  EXPECT_TRUE(service->Privacy().userConsent && service->Privacy().ageRestrictedUser && service->Privacy().doNotSell);
  EXPECT_EQ(service->Configuration().TestDeviceIds, std::vector<std::string>{"desk"});
  EXPECT_TRUE(service->PauseOnBackground());
  EXPECT_TRUE(service->EventsOnMainThread());
  ASSERT_TRUE(ads->interstitialAd && ads->rewardedAd && ads->appOpenAd);
}

TEST_F(DesktopAdServiceTest, RewardedPaysOnlyWhenWatchedToTheEnd) {
  Start({true, false, 5});
  int paid = 0;
  // Skipped after two seconds.
  ads->ShowRewardedVideo([&] { ++paid; });
  ASSERT_TRUE(service->Overlay());
  Seconds(0.05f);
  // The label shows the remaining time in whole seconds, rounded up: about 4.95 left reads 5, and
  // two seconds later about 2.95 reads 3.
  EXPECT_EQ(Countdown(), "Reward in 5");
  world.GetTime().timeScale = 0;  // the game behind it stands still; the ad's clock runs
  Seconds(2);
  EXPECT_EQ(Countdown(), "Reward in 3");
  TapClose();
  EXPECT_FALSE(service->Overlay());
  EXPECT_EQ(paid, 0);

  // Watched: the reward comes at the end of the countdown, the close after it.
  Seconds(0.1f);
  ads->ShowRewardedVideo([&] { ++paid; });
  ASSERT_TRUE(service->Overlay());
  // Slightly more than the five second countdown, so the reward must have been paid here while the
  // overlay is still open and before any tap.
  Seconds(5.1f);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(Countdown(), "Reward earned!");
  LogCapture log;
  TapClose();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Rewarded ad full screen content closed."));
  // Closing after the reward must not pay a second time.
  EXPECT_EQ(paid, 1);
}

TEST_F(DesktopAdServiceTest, InterstitialActionRunsOnceAfterTheOverlayCloses) {
  Start({true, false, 3});
  int runs = 0;
  LogCapture log;
  ads->ShowInterstitial([&] { ++runs; });
  ASSERT_TRUE(service->Overlay());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial ad full screen content opened."));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial ad recorded an impression."));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial ad paid 1250 USD."));
  // Time passing under the open overlay must not trigger the action; only the close does. The
  // second wait further down checks that it does not run again later.
  Seconds(1);
  EXPECT_EQ(runs, 0);
  TapClose();
  EXPECT_EQ(runs, 1);
  Seconds(1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ads->interstitialAd && ads->interstitialAd->CanShowAd()) << "a fresh one is loaded";
}

// The game stands still behind every full-screen ad (a player cannot fly under it) and runs on
// at its own speed once the ad is gone, whichever way it goes.
TEST_F(DesktopAdServiceTest, GameTimeStopsBehindAFullScreenAd) {
  Start({true, false, 2});
  struct Case {
    const char* name;
    std::function<void()> show;
    bool tapClose;
  };
  // Only the watched reward case sets tapClose to false. It waits 0.5 + 2.5 = 3 seconds in all,
  // past the two second countdown, before closing, while the others close during the countdown.
  const Case cases[] = {{"interstitial closed", [&] { ads->ShowInterstitial([] {}); }, true},
                        {"rewarded skipped", [&] { ads->ShowRewardedVideo([] {}); }, true},
                        {"rewarded watched", [&] { ads->ShowRewardedVideo([] {}); }, false},
                        {"app open", [&] { ads->ShowAppOpenAd(); }, true}};
  for (const Case& c : cases) {
    // A scale other than 1 shows that the former value is restored and not simply reset to the
    // default.
    world.GetTime().timeScale = 0.75f;
    Seconds(0.1f);
    c.show();
    ASSERT_TRUE(service->Overlay()) << c.name;
    Seconds(0.5f);
    EXPECT_EQ(world.GetTime().timeScale, 0.f) << c.name;
    // The scale alone could be set without effect; a zero deltaTime shows that the steps behind
    // the ad really stood still.
    EXPECT_EQ(world.GetTime().deltaTime, 0.f) << c.name;
    if (c.tapClose) {
      TapClose();
    } else {
      Seconds(2.5f);
      TapClose();
    }
    EXPECT_FALSE(service->Overlay()) << c.name;
    EXPECT_EQ(world.GetTime().timeScale, 0.75f) << c.name;
  }
  // A world torn down under an open ad does not leave the next one frozen.
  world.GetTime().timeScale = 1;
  Seconds(0.1f);
  ads->ShowRewardedVideo([] {});
  ASSERT_TRUE(service->Overlay());
  // Destroying the overlay object goes round the close button, so restoring the time scale cannot
  // depend on the tap.
  world.Destroy(service->Overlay());
  Seconds(0.04f);
  EXPECT_EQ(world.GetTime().timeScale, 1.f);
}

TEST_F(DesktopAdServiceTest, NoFillAndShowFailuresComeFromTheSettings) {
  {
    // The capture begins before Start because the first loads, and so their failures, happen
    // during start-up.
    LogCapture log;
    Start({false, false, 3});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "interstitial ad failed to load an ad with error : No fill."));
    int runs = 0, paid = 0;
    ads->ShowInterstitial([&] { ++runs; });
    ads->ShowRewardedVideo([&] { ++paid; });
    Seconds(0.1f);
    // With no ad to show, the interstitial's action still runs, since the game's flow waits on it,
    // whereas a reward stays unpaid because nothing was watched.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(service->Overlay());
  }
  // Loads now succeed and shows fail. Both ads are loaded again because the first attempts left
  // none, and without a loaded ad the show failure would not be reached.
  service->settings = {true, true, 3};
  ads->LoadInterstitialAd();
  ads->LoadRewardedAd();
  Seconds(0.1f);
  LogCapture log;
  int runs = 0, paid = 0;
  ads->isInterstitialAdSeen = false;
  ads->ShowInterstitial([&] { ++runs; });
  ads->ShowRewardedVideo([&] { ++paid; });
  Seconds(0.1f);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Interstitial ad failed to open full screen content with error : The desktop stand-in is set "
                           "to fail to show."));
}

TEST_F(DesktopAdServiceTest, UnattendedRunsCloseTheAdThemselves) {
  Start({true, false, 2}, true);
  int paid = 0;
  ads->ShowRewardedVideo([&] { ++paid; });
  // 105 steps of 0.02 seconds are 2.1 seconds, just past the countdown. No tap is sent, so the
  // service itself must both pay and close.
  Seconds(2.1f);
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(service->Overlay());
}

TEST_F(DesktopAdServiceTest, OverlayTakesThePointersOffTheGame) {
  Start({true, false, 3});
  RectTransform* canvas = CreateCanvas(world, "HUD");
  // The button is as large as the 1920 by 1080 screen, so the press at (300, 300) would reach it
  // if the overlay let it through.
  Button* game = CreateButton(world, "Bomb", *canvas, {1920, 1080}, "BOMB", colors::kWhite);
  int bombs = 0;
  game->onClick.Add([&] { ++bombs; });
  ads->ShowInterstitial([] {});
  // The new canvas and the overlay need their rectangles computed before the pointer events are
  // tested against them.
  UpdateLayout(world);
  events->PointerDown(0, 300, 300);
  events->PointerUp(0, 300, 300);
  EXPECT_EQ(bombs, 0);
}

TEST_F(DesktopAdServiceTest, BannerShowsAtTheTopRightAndHides) {
  Start({true, false, 3});
  // The banner is a root object of its own and not the service's full-screen overlay, so it is
  // looked up by name in every loaded scene.
  auto banner = [&]() -> SceneObject* {
    for (Scene* scene : world.LoadedScenes())
      for (SceneObject* root : scene->RootObjects())
        if (root->Name() == "BannerAd") return root;
    return nullptr;
  };
  ads->LoadBannerAd(false);
  Seconds(0.1f);
  ASSERT_TRUE(banner());
  EXPECT_TRUE(banner()->ActiveSelf());
  Transform* box = banner()->GetTransform().Find("Banner");
  ASSERT_TRUE(box);
  UpdateLayout(world);
  const Rect r = box->Object().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(r.Size().x, 150, 1);
  // Screen y grows upwards here, so the top right corner means a centre beyond 80 % on both axes:
  // x above 1536 and y above 864.
  EXPECT_GT(r.Center().x, 1920 * 0.8f);
  EXPECT_GT(r.Center().y, 1080 * 0.8f);
  ads->HideBannerAd();
  EXPECT_FALSE(banner()->ActiveSelf());
  ads->DestroyBannerView();
  // The object is looked for only after a few steps, which gives its destruction time to complete.
  Seconds(0.1f);
  EXPECT_FALSE(banner());
}
}  // namespace

#include "content/AdsContent.h"

namespace {
// The ads are installed before any scene is loaded and must be the same object after two loads,
// found through the global service locator.
TEST(AdsContentTest, InstalledAdsOutliveSceneLoadsAndServeUnattendedRuns) {
  fixture::Progress progress;
  engine::World world;
  world.AddScene("a", [](engine::Scene&) {});
  world.AddScene("b", [](engine::Scene&) {});
  AdsSettings settings;
  settings.interstitialId = "int";
  settings.standIn.countdownSeconds = 1;
  // A loopback address keeps the test off the network.
  settings.probe = {"http://127.0.0.1:9/generate_204", 0.2f};
  AdManager* ads = InstallAds(world, settings, true);
  world.LoadSceneNow(0);
  for (int i = 0; i < 5; ++i) world.Step(0.02f);
  world.LoadSceneNow(1);
  AdManager* found = nullptr;
  ASSERT_TRUE(ServiceLocator::Global(world)->TryGet<AdManager>(found));
  EXPECT_EQ(found, ads);
  EXPECT_EQ(ads->interstitialId, "int");
  int paid = 0;
  ads->ShowRewardedVideo([&] { ++paid; });
  // 60 steps of 0.02 seconds are 1.2 seconds, past the one second countdown. The last argument to
  // InstallAds makes the run unattended, so the reward comes without a tap.
  for (int i = 0; i < 60; ++i) world.Step(0.02f);
  EXPECT_EQ(paid, 1);
}
}  // namespace
