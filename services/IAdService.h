#pragma once
// The mobile ads SDK as the game sees it: initialisation, the request configuration and privacy
// flags, and one object per loaded ad whose events the AdManager subscribes. Every callback and
// event arrives on the game's main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

struct AdError {
  std::string message;
  const std::string& ToString() const { return message; }
};

// Money an impression earned, in micro-units of the currency.
struct AdValue {
  int64_t Value = 0;
  std::string CurrencyCode;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

struct AdRequest {};

struct RequestConfiguration {
  std::vector<std::string> TestDeviceIds;
};

// The privacy flags of the one mediation network's adapter.
struct MediationPrivacy {
  bool userConsent = false;
  bool ageRestrictedUser = false;
  bool doNotSell = false;
};

struct AdSize {
  int width = 0, height = 0;
};
enum class AdPosition { TopRight };

// Events shared by the full-screen formats.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  virtual std::string GetResponseInfo() const = 0;

  engine::Event<AdValue> OnAdPaid;
  engine::Event<> OnAdImpressionRecorded;
  engine::Event<> OnAdClicked;
  engine::Event<> OnAdFullScreenContentOpened;
  engine::Event<> OnAdFullScreenContentClosed;
  engine::Event<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // onUserEarnedReward runs only when the viewer has earned the reward.
  virtual void Show(std::function<void(Reward)> onUserEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual std::string GetResponseInfo() const = 0;

  engine::Event<> OnBannerAdLoaded;
  engine::Event<AdError> OnBannerAdLoadFailed;
  engine::Event<AdValue> OnAdPaid;
  engine::Event<> OnAdImpressionRecorded;
  engine::Event<> OnAdClicked;
  engine::Event<> OnAdFullScreenContentOpened;
  engine::Event<> OnAdFullScreenContentClosed;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

class IAdService {
 public:
  virtual ~IAdService() = default;
  virtual void SetMediationPrivacy(const MediationPrivacy& flags) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& config) = 0;
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;

  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> callback) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> callback) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                             LoadCallback<AppOpenAd> callback) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
};
