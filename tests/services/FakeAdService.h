/*
 * Stands in for the ad SDK so that a test can drive ad code step by step. The service records its
 * set-up calls in order, counts the loads, and answers each load inside the call with a new ad or
 * with the set error. It keeps a shared pointer to the newest ad of each kind, through which the
 * test reads the counters and raises the ad's events. Two callbacks are stored instead of run, the
 * end of initialization and the earning of a reward, and the test calls them when it wants those
 * moments to happen.
 */
#pragma once
// An SDK double whose loads and shows the test settles by hand.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/IAdService.h"

namespace fake {

// Holds what the three full-screen ads share. Show is left to the derived types because a rewarded
// ad takes a callback. Once destroyed, an ad refuses to be shown, even with canShow still true.
template <class Base>
struct Ad : Base {
  bool canShow = true;
  bool destroyed = false;
  int shows = 0;
  bool CanShowAd() const override { return canShow && !destroyed; }
  void Destroy() override { destroyed = true; }
  std::string GetResponseInfo() const override { return "resp-42"; }
};
struct Interstitial : Ad<InterstitialAd> {
  void Show() override { ++shows; }
};
struct AppOpen : Ad<AppOpenAd> {
  void Show() override { ++shows; }
};
struct Rewarded : Ad<RewardedAd> {
  // Empty until Show has run, and calling an empty std::function throws. A further Show replaces
  // the callback.
  std::function<void(Reward)> earn;
  void Show(std::function<void(Reward)> onReward) override {
    ++shows;
    earn = std::move(onReward);
  }
};
struct Banner : BannerView {
  int loads = 0, shows = 0, hides = 0;
  bool destroyed = false;
  void LoadAd(const AdRequest&) override { ++loads; }
  void Show() override { ++shows; }
  void Hide() override { ++hides; }
  void Destroy() override { destroyed = true; }
  std::string GetResponseInfo() const override { return "banner-7"; }
};

// Answers every load at once with a fresh ad, or with `loadError` when it is set.
struct Service : IAdService {
  // Holds the set-up calls and banner creations in the order they came, for tests of the start-up
  // order. Loads are not listed here, only counted.
  std::vector<std::string> calls;
  // Stays in force until the test clears it, so every full-screen load fails meanwhile.
  std::optional<AdError> loadError;
  // Kept and not called, so a test can look at the state before the SDK reports that it is ready.
  std::function<void()> initialized;
  std::shared_ptr<Interstitial> interstitial;
  std::shared_ptr<Rewarded> rewarded;
  std::shared_ptr<AppOpen> appOpen;
  std::shared_ptr<Banner> banner;
  MediationPrivacy privacy;
  RequestConfiguration config;
  int interstitialLoads = 0, rewardedLoads = 0, appOpenLoads = 0;

  void SetMediationPrivacy(const MediationPrivacy& f) override {
    privacy = f;
    calls.push_back("privacy");
  }
  void SetRequestConfiguration(const RequestConfiguration& c) override {
    config = c;
    calls.push_back("configuration");
  }
  void SetiOSAppPauseOnBackground(bool p) override { calls.push_back(p ? "pause-on-background" : "no-pause"); }
  void Initialize(std::function<void()> done) override {
    initialized = std::move(done);
    calls.push_back("initialize");
  }
  void SetRaiseAdEventsOnMainThread(bool m) override { calls.push_back(m ? "main-thread-events" : "any-thread"); }

  void LoadInterstitialAd(const std::string&, const AdRequest&, LoadCallback<InterstitialAd> cb) override {
    ++interstitialLoads;
    // A failed load is still counted, and `interstitial` keeps pointing at the ad from the last
    // successful load, if there was one.
    if (loadError) return cb(nullptr, loadError);
    // Stored before the callback runs, so code reached from the callback already finds the new ad
    // here.
    interstitial = std::make_shared<Interstitial>();
    cb(interstitial, std::nullopt);
  }
  void LoadRewardedAd(const std::string&, const AdRequest&, LoadCallback<RewardedAd> cb) override {
    ++rewardedLoads;
    if (loadError) return cb(nullptr, loadError);
    rewarded = std::make_shared<Rewarded>();
    cb(rewarded, std::nullopt);
  }
  void LoadAppOpenAd(const std::string&, const AdRequest&, LoadCallback<AppOpenAd> cb) override {
    ++appOpenLoads;
    if (loadError) return cb(nullptr, loadError);
    appOpen = std::make_shared<AppOpen>();
    cb(appOpen, std::nullopt);
  }
  // Ignores loadError. A size of 320 by 50 is recorded as "banner 320x50".
  std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize size, AdPosition) override {
    calls.push_back("banner " + std::to_string(size.width) + "x" + std::to_string(size.height));
    banner = std::make_shared<Banner>();
    return banner;
  }
};
}  // namespace fake
