#pragma once
// The one long-lived owner of the ad SDK: loads and shows interstitial, rewarded, app-open and
// banner ads, logs every ad event, and keeps interstitials from following each other too closely.
// Lives in the global registry and survives scene loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/AdsSettings.h"
#include "services/ConnectivityProbe.h"
#include "services/IAdService.h"

class AdManager : public engine::Behaviour<AdManager> {
 public:
  // Set before the object wakes.
  AdsSettings settings;
  std::shared_ptr<IAdService> service;
  std::shared_ptr<IConnectivityProbe> probe;

  float timeToShowNextInterstitialAdInSeconds = 0;
  bool isInterstitialAdSeen = false;
  bool isRewardedAdSeen = false;
  bool hideOnLoad = false;
  std::string interstitialId, rewardedVideoId, bannerId, appOpenId, nativeId;

  std::shared_ptr<InterstitialAd> interstitialAd;
  std::shared_ptr<RewardedAd> rewardedAd;
  std::shared_ptr<AppOpenAd> appOpenAd;
  std::shared_ptr<BannerView> bannerAd;

  bool CanShowInterstitialAd() const { return canShowInterstitialAd_; }
  // A full-screen ad covers the game; on a phone the game behind it does not run.
  bool IsFullScreenAdOnScreen() const { return fullScreenAdOnScreen_; }
  // An interstitial's action waiting for the ad on screen to close.
  bool HasPendingInterstitialAction() const { return pendingAction_ && !pendingAction_->ran; }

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

  AdManager() = default;
  AdManager(const AdManager& o);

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
  void NextUpdate(std::function<void()> fn) { nextUpdate_.push_back(std::move(fn)); }
  // A replaced ad is often the one whose closed event is running: it is freed on the next update.
  void Retire(std::shared_ptr<void> ad) { retired_.push_back(std::move(ad)); }

  bool canShowInterstitialAd_ = true;
  bool interstitialShowing_ = false;
  bool fullScreenAdOnScreen_ = false;
  std::shared_ptr<PendingAction> pendingAction_;  // OnInterstitialAdCompletedCallBack
  engine::RoutineHandle interstitialDelayRoutine_ = 0;
  std::vector<std::function<void()>> nextUpdate_;
  std::vector<std::shared_ptr<void>> retired_;
  // Dropped SDK callbacks check this before touching the manager.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
