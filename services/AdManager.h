#pragma once
// The one long-lived owner of the ad SDK: loads and shows interstitial, rewarded, app-open and
// banner ads, logs every ad event, and keeps interstitials from following each other too closely.
// Lives in the global registry and survives scene loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "services/AdsSettings.h"
#include "services/ConnectivityProbe.h"
#include "services/IAdService.h"

class AdManager : public engine::Behaviour<AdManager> {
 public:
  // The banner's square, in the screens' layout units, at the top right.
  static constexpr int kBannerSide = 150;
  // Set before the object wakes.
  AdsSettings settings;
  std::shared_ptr<IAdService> service;
  std::shared_ptr<IConnectivityProbe> probe;

  float timeToShowNextInterstitialAdInSeconds = 0;
  // What happened to this manager's ads; a copy has seen none and holds none.
  engine::Fresh<bool> isInterstitialAdSeen;
  engine::Fresh<bool> isRewardedAdSeen;
  engine::Fresh<bool> hideOnLoad;
  std::string interstitialId, rewardedVideoId, bannerId, appOpenId, nativeId;

  engine::Fresh<std::shared_ptr<InterstitialAd>> interstitialAd;
  engine::Fresh<std::shared_ptr<RewardedAd>> rewardedAd;
  engine::Fresh<std::shared_ptr<AppOpenAd>> appOpenAd;
  engine::Fresh<std::shared_ptr<BannerView>> bannerAd;

  bool CanShowInterstitialAd() const { return run_->canShowInterstitialAd; }
  // A full-screen ad covers the game; on a phone the game behind it does not run.
  bool IsFullScreenAdOnScreen() const { return run_->fullScreenAdOnScreen; }
  // An interstitial's action waiting for the ad on screen to close.
  bool HasPendingInterstitialAction() const { return run_->pendingAction && !run_->pendingAction->ran; }

  // `action` runs exactly once: when the ad closes or fails to show, or at once when no ad can be
  // shown (offline, too soon, none loaded).
  void ShowInterstitial(std::function<void()> action);
  // `callback` runs only when the viewer earns the reward.
  void ShowRewardedVideo(std::function<void()> callback);
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void CreateBannerView();
  void LoadBannerAd(bool hideOnLoad);
  void ShowBannerAd() {}  // a banner shows itself when it finishes loading
  void HideBannerAd();
  void DestroyBannerView();

  engine::Routine CheckInternetConnection(std::function<void(bool)> callback);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct PendingAction {
    std::function<void()> fn;
    bool ran = false;
  };
  void RunOnce(const std::shared_ptr<PendingAction>& a);
  void RunStoredInterstitialAction();
  void StartInterstitialShowDelay();
  engine::Routine InterstitialShowDelay();
  void SubscribeFullScreen(FullScreenAd& ad, const std::string& name);
  void SubscribeBanner(BannerView& banner);
  // SDK callbacks that must wait for the next frame update.
  void NextUpdate(std::function<void()> fn) { run_->nextUpdate.push_back(std::move(fn)); }
  // A replaced ad is often the one whose closed event is running: it is freed on the next update.
  void Retire(std::shared_ptr<void> ad) { run_->retired.push_back(std::move(ad)); }

  // The state of one manager's dealings with the SDK; a copy starts with its own.
  struct Runtime {
    bool canShowInterstitialAd = true;
    bool interstitialShowing = false;
    bool fullScreenAdOnScreen = false;
    std::shared_ptr<PendingAction> pendingAction;  // OnInterstitialAdCompletedCallBack
    engine::RoutineHandle interstitialDelayRoutine = 0;
    std::vector<std::function<void()>> nextUpdate;
    std::vector<std::shared_ptr<void>> retired;
    // Dropped SDK callbacks check this before touching the manager.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  };
  engine::Fresh<Runtime> run_;
};
