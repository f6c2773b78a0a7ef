/*
 * Tests the ad manager against a fake service whose events are raised by hand, so an ad can close,
 * fail or pay out at a chosen moment. The fixture fills in settings, service and connectivity
 * probe before it activates the manager. Most tests then call Boot() first, because the loads run
 * only on the update after the service reports that it is ready. Waiting means stepping the world
 * in 0.02 s frames, so half a minute passes without a real delay. Results are read from the fake's
 * counters, the captured log and the manager's flags.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "services/AdManager.h"
#include "tests/services/FakeAdService.h"
#include "tests/support/LevelFixture.h"

namespace {
using namespace engine;

// Every id is different, so a check on one field also shows that it was not filled from another
// setting.
AdsSettings TestSettings() {
  AdsSettings s;
  s.interstitialId = "int-unit";
  s.rewardedVideoId = "rew-unit";
  s.bannerId = "ban-unit";
  s.appOpenId = "open-unit";
  s.nativeId = "nat-unit";
  s.testDeviceIds = {"device-a", "device-b"};
  s.privacy = {true, true, true};
  s.timeToShowNextInterstitialAdInSeconds = 30;
  return s;
}

class AdManagerTest : public ::testing::Test {
 protected:
  // The flag lets a derived fixture put the load error in place before the manager exists, so that
  // even the first loads fail.
  explicit AdManagerTest(bool loadsFail = false) {
    if (loadsFail) sdk->loadError = AdError{"No fill."};
    world.CreateEmptyScene("level");
    SceneObject* o = world.CreateObject("AdManager");
    o->SetActive(false);
    ads = o->AddComponent<AdManager>();
    ads->settings = TestSettings();
    ads->service = sdk;
    ads->probe = net;
    o->SetActive(true);
  }
  // First frame, the SDK reports it is ready, and the loads run on the next update.
  void Boot() {
    Frames(1);
    sdk->initialized();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  // Adding 0.5 rounds to the nearest frame; a division that lands just under a whole number would
  // otherwise lose one. 31 s becomes 1550 frames.
  void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }

  fixture::Progress progress;
  World world;
  std::shared_ptr<fake::Service> sdk = std::make_shared<fake::Service>();
  std::shared_ptr<FixedConnectivity> net = std::make_shared<FixedConnectivity>(true);
  AdManager* ads = nullptr;
};

TEST_F(AdManagerTest, StartsTheSdkInOrderAndLoadsEveryFormatOnTheNextUpdate) {
  LogCapture log;
  Frames(1);
  // The whole list is compared, so a missing, extra or reordered call fails. Privacy flags and
  // configuration have to reach the service before it is initialized.
  EXPECT_EQ(sdk->calls, (std::vector<std::string>{"privacy", "configuration", "pause-on-background", "initialize",
                                                  "main-thread-events"}));
  EXPECT_TRUE(sdk->privacy.userConsent && sdk->privacy.ageRestrictedUser && sdk->privacy.doNotSell);
  EXPECT_EQ(sdk->config.TestDeviceIds, (std::vector<std::string>{"device-a", "device-b"}));
  sdk->initialized();
  EXPECT_EQ(sdk->interstitialLoads, 0);  // not inside the SDK's callback
  Frames(1);
  EXPECT_EQ(sdk->interstitialLoads, 1);
  EXPECT_EQ(sdk->rewardedLoads, 1);
  EXPECT_EQ(sdk->appOpenLoads, 1);
  for (const char* line : {"Loading the interstitial ad.", "Interstitial ad loaded with response : resp-42",
                           "Loading the rewarded ad.", "Rewarded ad loaded with response : resp-42",
                           "Loading the app open ad.", "App open ad loaded with response : resp-42"})
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
  // The manager has id fields of its own beside `settings`; after the start they hold the
  // configured values.
  EXPECT_EQ(ads->interstitialId, "int-unit");
  EXPECT_EQ(ads->appOpenId, "open-unit");
}

TEST_F(AdManagerTest, LivesInTheGlobalRegistryAcrossSceneLoads) {
  world.AddScene("one", [](Scene&) {});
  world.AddScene("two", [](Scene&) {});
  world.LoadSceneNow(0);
  world.LoadSceneNow(1);
  AdManager* found = nullptr;
  ASSERT_TRUE(ServiceLocator::Global(world)->TryGet<AdManager>(found));
  // The pointers are compared to show that this is the same instance that was made before both
  // loads, not a second manager created later.
  EXPECT_EQ(found, ads);
}

class AdManagerLoadFailureTest : public AdManagerTest {
 protected:
  AdManagerLoadFailureTest() : AdManagerTest(true) {}
};

TEST_F(AdManagerLoadFailureTest, LogsTheFailureWithTheErrorAndDoesNotRetry) {
  LogCapture log;
  Boot();
  // Ten more frames give a retry the chance to show itself. The sum of 3 below is then exactly one
  // load for each of the three formats.
  Frames(10);
  for (const char* line : {"interstitial ad failed to load an ad with error : No fill.",
                           "Rewarded ad failed to load an ad with error : No fill.",
                           "app open ad failed to load an ad with error : No fill."})
    EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
  EXPECT_EQ(sdk->interstitialLoads + sdk->rewardedLoads + sdk->appOpenLoads, 3);
}

// However the interstitial turns out, the action behind it runs exactly once.
TEST_F(AdManagerTest, InterstitialActionRunsExactlyOnce) {
  // None means that no ad reached the screen, so nothing will be raised to end it and the action
  // must already have run.
  enum class End { None, Close, FailToShow };
  struct Case {
    const char* name;
    bool online, loaded;
    End end;
    int shows;
  };
  // Being offline does not hold back an ad that is already loaded: those cases still expect one
  // show, and the action waits for the ad to end.
  const std::vector<Case> cases = {
      {"shown and closed", true, true, End::Close, 1},
      {"fails to show", true, true, End::FailToShow, 1},
      {"not loaded", true, false, End::None, 0},
      {"offline, nothing loaded", false, false, End::None, 0},
      {"offline, ad on screen then closed", false, true, End::Close, 1},
      {"offline, ad fails to show", false, true, End::FailToShow, 1},
  };
  Boot();
  for (const Case& c : cases) {
    sdk->interstitial->shows = 0;
    // Set again on every pass, because closing or failing in the previous case has put a newly
    // loaded ad behind this pointer.
    sdk->interstitial->canShow = c.loaded;
    net->online = c.online;
    ads->isInterstitialAdSeen = false;
    int runs = 0;
    ads->ShowInterstitial([&] { ++runs; });
    Frames(3);  // the probe answers
    EXPECT_EQ(sdk->interstitial->shows, c.shows) << c.name;
    if (c.end == End::None) {
      EXPECT_EQ(runs, 1) << c.name;
    }
    // The shown ad is kept in a local because its end triggers a reload that changes
    // sdk->interstitial. The repeated event below has to come from the old ad, not from its
    // replacement.
    std::shared_ptr<fake::Interstitial> shown = sdk->interstitial;
    if (c.end == End::Close) shown->OnAdFullScreenContentClosed.Raise();
    if (c.end == End::FailToShow) shown->OnAdFullScreenContentFailed.Raise(AdError{"busy"});
    Frames(3);
    // A late event of the same ad (the SDK repeating itself) does not run it again.
    shown->OnAdFullScreenContentClosed.Raise();
    Frames(3);
    EXPECT_EQ(runs, 1) << c.name;
    EXPECT_FALSE(ads->HasPendingInterstitialAction()) << c.name;
    // 31 s is just over the 30 s minimum. Without the wait, the next case would go on without an
    // ad and its count of shows would be 0.
    Seconds(31);  // let the minimum time pass before the next case
  }
}

TEST_F(AdManagerTest, ClosedOrFailedInterstitialLogsAndReloads) {
  Boot();
  LogCapture log;
  ads->ShowInterstitial([] {});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Showing interstitial ad."));
  sdk->interstitial->OnAdFullScreenContentClosed.Raise();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial ad full screen content closed."));
  // Boot made the first load. The second starts inside the close event itself, as no frame is
  // stepped in between.
  EXPECT_EQ(sdk->interstitialLoads, 2);
  // The second ad would not be shown within the minimum time, and then there would be no failure
  // to report.
  Seconds(31);
  ads->ShowInterstitial([] {});
  sdk->interstitial->OnAdFullScreenContentFailed.Raise(AdError{"busy"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Interstitial ad failed to open full screen content with error : busy"));
  // A failed show reloads just as a close does, which brings the count to three.
  EXPECT_EQ(sdk->interstitialLoads, 3);
}

TEST_F(AdManagerTest, SecondInterstitialWithinTheMinimumTimeGoesOnWithoutAnAd) {
  Boot();
  ads->ShowInterstitial([] {});
  sdk->interstitial->OnAdFullScreenContentClosed.Raise();
  world.GetTime().timeScale = 0;  // the minimum time is real time
  // Counted from the first ad, 10 s is inside the 30 s minimum, so the action runs at once without
  // an ad. The later 21 s bring the total to 31 s and an ad may be shown again.
  Seconds(10);
  int runs = 0;
  ads->ShowInterstitial([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  // The counter belongs to the ad object. The first ad's show was counted on the object that the
  // close replaced, so the new ad still stands at 0.
  EXPECT_EQ(sdk->interstitial->shows, 0);
  EXPECT_FALSE(ads->CanShowInterstitialAd());
  Seconds(21);
  EXPECT_TRUE(ads->CanShowInterstitialAd());
  ads->ShowInterstitial([&] { ++runs; });
  EXPECT_EQ(sdk->interstitial->shows, 1);
  // The second action has not run yet: its ad is still on screen and nothing has closed it.
  EXPECT_EQ(runs, 1);
}

TEST_F(AdManagerTest, RewardedPaysOnlyWhenEarned) {
  Boot();
  LogCapture log;
  int paid = 0;
  // Skipped: the ad closes without the reward.
  ads->ShowRewardedVideo([&] { ++paid; });
  ASSERT_EQ(sdk->rewarded->shows, 1);
  sdk->rewarded->OnAdFullScreenContentClosed.Raise();
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(ads->isRewardedAdSeen);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Rewarded ad full screen content closed."));
  // The replacement is loaded as soon as the skipped ad closes, so the next request in this test
  // has an ad to show.
  EXPECT_EQ(sdk->rewardedLoads, 2);
  // Failed to show: no reward either.
  ads->ShowRewardedVideo([&] { ++paid; });
  sdk->rewarded->OnAdFullScreenContentFailed.Raise(AdError{"gone"});
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rewarded ad failed to open full screen content with error : gone"));
  // Watched to the end.
  ads->ShowRewardedVideo([&] { ++paid; });
  // Earning the reward is what pays. The close that follows must not pay a second time, so the
  // count stays at 1.
  sdk->rewarded->earn(Reward{"revive", 1});
  sdk->rewarded->OnAdFullScreenContentClosed.Raise();
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(ads->isRewardedAdSeen);
  // No interstitial straight after it.
  int runs = 0;
  ads->ShowInterstitial([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  // A rewarded ad that was watched holds back the next interstitial too: the action goes ahead and
  // no ad is shown.
  EXPECT_EQ(sdk->interstitial->shows, 0);
}

TEST_F(AdManagerTest, RewardedWithNothingLoadedGrantsNothingAndStartsALoad) {
  Boot();
  sdk->rewarded->canShow = false;
  LogCapture log;
  int paid = 0;
  ads->ShowRewardedVideo([&] { ++paid; });
  EXPECT_EQ(paid, 0);
  // One load comes from Boot and one from the request that found nothing to show. That request
  // starts a load but does not run the reward callback.
  EXPECT_EQ(sdk->rewardedLoads, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Loading the rewarded ad."));
}

TEST_F(AdManagerTest, EveryFullScreenEventHasItsLine) {
  Boot();
  struct Format {
    std::string name;
    std::function<FullScreenAd*()> current;  // closing or failing reloads: the next event goes to the new ad
  };
  // Each entry looks the ad up at the moment of use; a stored pointer would go stale at the first
  // reload.
  const std::vector<Format> formats = {{"Interstitial ad", [&] { return sdk->interstitial.get(); }},
                                       {"Rewarded ad", [&] { return sdk->rewarded.get(); }},
                                       {"App open ad", [&] { return sdk->appOpen.get(); }}};
  for (const Format& f : formats) {
    LogCapture log;
    f.current()->OnAdPaid.Raise(AdValue{1500, "EUR"});
    f.current()->OnAdImpressionRecorded.Raise();
    f.current()->OnAdClicked.Raise();
    f.current()->OnAdFullScreenContentOpened.Raise();
    f.current()->OnAdFullScreenContentClosed.Raise();
    // For the interstitial and the rewarded ad this reaches the one loaded by the close just
    // above, so it also proves that a reloaded ad is subscribed. The app open ad is not replaced
    // and receives both events.
    f.current()->OnAdFullScreenContentFailed.Raise(AdError{"oops"});
    const std::vector<LogLine> expected = {
        {LogLevel::Info, f.name + " paid 1500 EUR."},
        {LogLevel::Info, f.name + " recorded an impression."},
        {LogLevel::Info, f.name + " was clicked."},
        {LogLevel::Info, f.name + " full screen content opened."},
        {LogLevel::Info, f.name + " full screen content closed."},
        {LogLevel::Error, f.name + " failed to open full screen content with error : oops"},
    };
    for (const LogLine& e : expected) EXPECT_TRUE(log.Contains(e.level, e.text)) << e.text;
  }
  EXPECT_EQ(sdk->appOpenLoads, 1);  // a closed app-open ad is not reloaded
}

TEST_F(AdManagerTest, AReplacedAdNoLongerReachesTheManager) {
  Boot();
  // This reference keeps the fake ad alive after the manager has dropped it, so that it can still
  // raise an event.
  std::shared_ptr<fake::Interstitial> old = sdk->interstitial;
  ads->LoadInterstitialAd();
  EXPECT_TRUE(old->destroyed);
  // Capturing starts after the reload, whose own lines would spoil the check for an empty log.
  LogCapture log;
  old->OnAdFullScreenContentClosed.Raise();
  EXPECT_EQ(log.Lines().size(), 0u);
  // One load from Boot and one from the explicit call: the old ad's close event did not cause a
  // third.
  EXPECT_EQ(sdk->interstitialLoads, 2);
}

TEST_F(AdManagerTest, AppOpenShowsOnlyWhenReady) {
  LogCapture log;
  // Nothing has been loaded before Boot, so the request only logs an error.
  ads->ShowAppOpenAd();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "App open ad is not ready yet."));
  Boot();
  ads->ShowAppOpenAd();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Showing app open ad."));
  EXPECT_EQ(sdk->appOpen->shows, 1);
}

TEST_F(AdManagerTest, BannerLifecycle) {
  Boot();
  LogCapture log;
  // The flag decides what happens once the banner has loaded: true hides it, false shows it. The
  // same loaded event is raised after each call to compare the two.
  ads->LoadBannerAd(true);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Creating banner view"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Loading banner ad."));
  EXPECT_EQ(sdk->calls.back(), "banner 150x150");
  std::shared_ptr<fake::Banner> banner = sdk->banner;
  EXPECT_EQ(banner->loads, 1);
  banner->OnBannerAdLoaded.Raise();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Banner view loaded an ad with response : banner-7"));
  EXPECT_EQ(banner->hides, 1);
  EXPECT_EQ(banner->shows, 0);
  ads->LoadBannerAd(false);
  // The event is raised on the first banner object and still leads to a show, so the second load
  // kept the existing view and its subscriptions.
  banner->OnBannerAdLoaded.Raise();
  EXPECT_EQ(banner->shows, 1);

  banner->OnBannerAdLoadFailed.Raise(AdError{"no fill"});
  banner->OnAdPaid.Raise(AdValue{7, "USD"});
  banner->OnAdImpressionRecorded.Raise();
  banner->OnAdClicked.Raise();
  banner->OnAdFullScreenContentOpened.Raise();
  banner->OnAdFullScreenContentClosed.Raise();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Banner view failed to load an ad with error : no fill"));
  for (const char* line : {"Banner view paid 7 USD.", "Banner view recorded an impression.", "Banner view was clicked.",
                           "Banner view full screen content opened.", "Banner view full screen content closed."})
    EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;

  ads->HideBannerAd();
  // One hide came from the first loaded event and one from this call; the load with false added
  // none.
  EXPECT_EQ(banner->hides, 2);
  ads->DestroyBannerView();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Destroying banner view."));
  EXPECT_TRUE(banner->destroyed);
  // Emptied so that the next check proves a second destroy does nothing and logs nothing.
  log.Clear();
  ads->DestroyBannerView();
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(AdManagerTest, DestroyedManagerIgnoresLateSdkEvents) {
  Boot();
  int runs = 0;
  ads->ShowInterstitial([&] { ++runs; });
  // Held here because the manager destroys its ad when it goes, and the test still has to raise an
  // event on it afterwards.
  std::shared_ptr<fake::Interstitial> shown = sdk->interstitial;
  world.Destroy(&ads->GetObject());
  Frames(1);
  shown->OnAdFullScreenContentClosed.Raise();
  // The waiting action is dropped together with the manager; it is neither run at destruction nor
  // by the late event.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(shown->destroyed);
}
}  // namespace

// A copy of the manager has its settings and its SDK but none of the original's ads, flags or
// pending action (they belong to the original's subscriptions).
TEST_F(AdManagerTest, ACopyKeepsItsSettingsAndStartsWithoutAds) {
  Boot();
  ASSERT_TRUE(ads->interstitialAd && ads->rewardedAd && ads->appOpenAd);
  sdk->interstitial->canShow = true;
  // This ad is never closed, so the original is still busy with it when the copy is made. Together
  // with the loaded ads and the seen flag it gives the original state that a plain copy would
  // carry over; without it the checks on the copy would prove nothing.
  ads->ShowInterstitial([] {});
  Frames(3);
  ads->isRewardedAdSeen = true;
  ASSERT_TRUE(ads->HasPendingInterstitialAction() || !ads->CanShowInterstitialAd());

  // Under an inactive holder nothing of the copy runs: what is checked is the copy itself.
  SceneObject* holder = world.ActiveScene()->CreateObject("holder");
  holder->SetActive(false);
  auto* copy = world.Instantiate(ads->GetObject(), holder)->GetComponent<AdManager>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->settings.interstitialId, "int-unit");
  // Service and probe are shared: both managers point to the same objects.
  EXPECT_EQ(copy->service, ads->service);
  EXPECT_EQ(copy->probe, ads->probe);
  EXPECT_FLOAT_EQ(copy->timeToShowNextInterstitialAdInSeconds, ads->timeToShowNextInterstitialAdInSeconds);
  EXPECT_FALSE(copy->interstitialAd || copy->rewardedAd || copy->appOpenAd || copy->bannerAd);
  EXPECT_FALSE(copy->isRewardedAdSeen);
  EXPECT_TRUE(copy->CanShowInterstitialAd());
  EXPECT_FALSE(copy->HasPendingInterstitialAction());
  EXPECT_FALSE(copy->IsFullScreenAdOnScreen());
  EXPECT_TRUE(ads->interstitialAd && ads->isRewardedAdSeen) << "the original keeps its own";
}
