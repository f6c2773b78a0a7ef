#pragma once
// The ad SDK's stand-in on desktop: a full-screen "advertisement" overlay with a countdown and a
// close button. A rewarded ad pays only when its countdown has run to the end; closing it early
// forfeits the reward. Fill and show failures come from the settings, so every path can be tried.
// Unattended (headless) runs close each ad by themselves at the end of the countdown.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "services/AdsSettings.h"
#include "services/IAdService.h"

class DesktopAdService : public IAdService, public std::enable_shared_from_this<DesktopAdService> {
 public:
  DesktopAdService(engine::World& world, StandInSettings settings, bool unattended = false);
  ~DesktopAdService() override;

  StandInSettings settings;
  bool unattended;

  void SetMediationPrivacy(const MediationPrivacy& flags) override { privacy_ = flags; }
  void SetRequestConfiguration(const RequestConfiguration& config) override { requestConfig_ = config; }
  void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
  void Initialize(std::function<void()> onInitialized) override;
  void SetRaiseAdEventsOnMainThread(bool onMainThread) override { mainThreadEvents_ = onMainThread; }

  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest&, LoadCallback<InterstitialAd> callback) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest&, LoadCallback<RewardedAd> callback) override;
  void LoadAppOpenAd(const std::string& adUnitId, const AdRequest&, LoadCallback<AppOpenAd> callback) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;

  const MediationPrivacy& Privacy() const { return privacy_; }
  const RequestConfiguration& Configuration() const { return requestConfig_; }
  bool PauseOnBackground() const { return pauseOnBackground_; }
  bool EventsOnMainThread() const { return mainThreadEvents_; }

  // The overlay on screen, or null.
  engine::SceneObject* Overlay() const { return overlay_.Get(); }

  // Used by the stand-in's ads.
  enum class Kind { Interstitial, Rewarded, AppOpen };
  void Later(std::function<void()> fn);
  // Puts up the overlay; `finished` runs when the countdown reaches zero, `closed` when it goes.
  bool OpenOverlay(Kind kind, std::function<void()> finished, std::function<void()> clicked,
                   std::function<void()> closed);
  engine::World& World() { return *world_; }

 private:
  template <class Ad, class Impl>
  void Load(const std::string& adUnitId, LoadCallback<Ad> callback);

  engine::World* world_;
  MediationPrivacy privacy_;
  RequestConfiguration requestConfig_;
  bool pauseOnBackground_ = false;
  bool mainThreadEvents_ = false;
  engine::Ref<engine::SceneObject> overlay_;
};
