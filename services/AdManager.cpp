/*
 * Holds one ad of each kind at a time and hands control back to the game when an ad ends or cannot
 * be shown. OnStart initialises the SDK, whose answer queues the first loads for the next
 * OnUpdate; a successful load stores its ad and subscribes to its events. ShowInterstitial parks
 * the caller's action in run_, where the closed or failed event, the offline answer or the lack of
 * an ad picks it up. Interstitial requests and paid-out rewards restart one shared countdown that
 * holds back further interstitials. Load and reward callbacks carry a weak copy of run_->alive and
 * give up once OnDestroy has replaced it.
 */
#include "services/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"

using engine::Log::Error;
using engine::Log::Info;

namespace {
std::string Paid(const char* what, const AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".";
}
}  // namespace

namespace {
// Gives the bare pointer, or null when no ad is held; ownership stays with the field.
template <class T>
T* Raw(const engine::Fresh<std::shared_ptr<T>>& ad) {
  return ad.get().get();
}

// Listeners go before Destroy, so nothing raised while the ad is torn down can reach the owner.
// The owner must be the same pointer that was passed to Add.
void Unsubscribe(FullScreenAd* ad, const void* owner) {
  if (!ad) return;
  ad->OnAdPaid.RemoveAll(owner);
  ad->OnAdImpressionRecorded.RemoveAll(owner);
  ad->OnAdClicked.RemoveAll(owner);
  ad->OnAdFullScreenContentOpened.RemoveAll(owner);
  ad->OnAdFullScreenContentClosed.RemoveAll(owner);
  ad->OnAdFullScreenContentFailed.RemoveAll(owner);
  ad->Destroy();
}
}  // namespace

void AdManager::OnCreate() {
  ServiceLocator::Global(GetWorld())->Register<AdManager>(this);
  GetWorld().DontDestroyOnLoad(&GetObject());
  // The ids and the delay are copied once here, so later changes to settings do not reach them;
  // OnStart still reads privacy and the test devices from settings.
  interstitialId = settings.interstitialId;
  rewardedVideoId = settings.rewardedVideoId;
  bannerId = settings.bannerId;
  appOpenId = settings.appOpenId;
  nativeId = settings.nativeId;
  timeToShowNextInterstitialAdInSeconds = settings.timeToShowNextInterstitialAdInSeconds;
}

void AdManager::OnStart() {
  if (!service) {
    // Without a service no ad is ever loaded, and ShowInterstitial then runs its action straight
    // away.
    engine::Log::Warning("AdManager: no ad service; ads are off");
    return;
  }
  service->SetMediationPrivacy(settings.privacy);
  service->SetRequestConfiguration(RequestConfiguration{settings.testDeviceIds});
  service->SetiOSAppPauseOnBackground(true);
  std::weak_ptr<bool> alive = run_->alive;
  service->Initialize([this, alive] {
    if (alive.expired()) return;
    // The inner lambda needs no alive check, because it waits in this manager's own queue and only
    // OnUpdate runs it.
    NextUpdate([this] {
      LoadInterstitialAd();
      LoadRewardedAd();
      LoadAppOpenAd();
    });
  });
  service->SetRaiseAdEventsOnMainThread(true);
}

void AdManager::OnUpdate() {
  // Replaced ads are freed here, outside their own events.
  run_->retired.clear();
  if (run_->nextUpdate.empty()) return;
  std::vector<std::function<void()>> due;
  // The queue is swapped out first: a function that queues another one must not change the vector
  // being walked, and its addition waits for the next update.
  due.swap(run_->nextUpdate);
  for (auto& fn : due) fn();
}


void AdManager::OnDestroy() {
  // The SDK may outlive us: nothing of ours may be called afterwards.
  run_->alive = std::make_shared<bool>(false);
  // The new token above frees the old one, so weak copies held by pending callbacks now read as
  // expired.
  Unsubscribe(Raw(interstitialAd), this);
  Unsubscribe(Raw(rewardedAd), this);
  Unsubscribe(Raw(appOpenAd), this);
  // The banner is no FullScreenAd and has load events of its own, so it is taken apart separately.
  if (BannerView* b = Raw(bannerAd)) {
    b->OnBannerAdLoaded.RemoveAll(this);
    b->OnBannerAdLoadFailed.RemoveAll(this);
    b->OnAdPaid.RemoveAll(this);
    b->OnAdImpressionRecorded.RemoveAll(this);
    b->OnAdClicked.RemoveAll(this);
    b->OnAdFullScreenContentOpened.RemoveAll(this);
    b->OnAdFullScreenContentClosed.RemoveAll(this);
    b->Destroy();
  }
}

// ---- Loading ----

void AdManager::SubscribeFullScreen(FullScreenAd& ad, const std::string& name) {
  // The name is copied into the lambdas because the events fire after this call has returned. All
  // listeners are added under this, which lets Unsubscribe drop them together with those the
  // loaders add.
  ad.OnAdPaid.Add(this, [name](AdValue v) { Info(Paid(name.c_str(), v)); });
  ad.OnAdImpressionRecorded.Add(this, [name] { Info(name + " recorded an impression."); });
  ad.OnAdClicked.Add(this, [name] { Info(name + " was clicked."); });
  ad.OnAdFullScreenContentOpened.Add(this, [this, name] {
    Info(name + " full screen content opened.");
    run_->fullScreenAdOnScreen = true;
  });
  ad.OnAdFullScreenContentClosed.Add(this, [this] { run_->fullScreenAdOnScreen = false; });
  ad.OnAdFullScreenContentFailed.Add(this, [this](AdError) { run_->fullScreenAdOnScreen = false; });
}

void AdManager::LoadInterstitialAd() {
  if (!service) return;
  if (interstitialAd) {
    Unsubscribe(Raw(interstitialAd), this);  // a forgotten ad must not reach us any more
    // The move leaves the field null, so until the new ad arrives ShowInterstitial takes its no-ad
    // path.
    Retire(std::move(interstitialAd.get()));
  }
  Info("Loading the interstitial ad.");
  std::weak_ptr<bool> alive = run_->alive;
  service->LoadInterstitialAd(interstitialId, AdRequest{}, [this, alive](std::shared_ptr<InterstitialAd> ad,
                                                                         std::optional<AdError> error) {
    if (alive.expired()) return;
    // A failed load is not retried here; the next ShowInterstitial finds no ad and asks again.
    if (!ad || error) {
      Error("interstitial ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
      return;
    }
    Info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
    interstitialAd = ad;
    SubscribeFullScreen(*ad, "Interstitial ad");
    ad->OnAdFullScreenContentClosed.Add(this, [this] {
      Info("Interstitial ad full screen content closed.");
      // The flag falls before the action runs, so the action already sees no interstitial showing.
      // The reload comes last and retires the very ad whose event is running.
      run_->interstitialShowing = false;
      RunStoredInterstitialAction();
      LoadInterstitialAd();
    });
    ad->OnAdFullScreenContentFailed.Add(this, [this](AdError e) {
      Error("Interstitial ad failed to open full screen content with error : " + e.ToString());
      run_->interstitialShowing = false;
      RunStoredInterstitialAction();
      LoadInterstitialAd();
    });
  });
}

void AdManager::LoadRewardedAd() {
  if (!service) return;
  if (rewardedAd) {
    Unsubscribe(Raw(rewardedAd), this);  // a forgotten ad must not reach us any more
    Retire(std::move(rewardedAd.get()));
  }
  Info("Loading the rewarded ad.");
  std::weak_ptr<bool> alive = run_->alive;
  service->LoadRewardedAd(rewardedVideoId, AdRequest{}, [this, alive](std::shared_ptr<RewardedAd> ad,
                                                                      std::optional<AdError> error) {
    if (alive.expired()) return;
    if (!ad || error) {
      Error("Rewarded ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
      return;
    }
    Info("Rewarded ad loaded with response : " + ad->GetResponseInfo());
    rewardedAd = ad;
    SubscribeFullScreen(*ad, "Rewarded ad");
    // No action is stored for a rewarded ad: the reward callback went in with Show, so closing
    // only fetches the next ad.
    ad->OnAdFullScreenContentClosed.Add(this, [this] {
      Info("Rewarded ad full screen content closed.");
      LoadRewardedAd();
    });
    ad->OnAdFullScreenContentFailed.Add(this, [this](AdError e) {
      Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
      LoadRewardedAd();
    });
  });
}

void AdManager::LoadAppOpenAd() {
  if (!service) return;
  if (appOpenAd) {
    Unsubscribe(Raw(appOpenAd), this);  // a forgotten ad must not reach us any more
    Retire(std::move(appOpenAd.get()));
  }
  Info("Loading the app open ad.");
  std::weak_ptr<bool> alive = run_->alive;
  service->LoadAppOpenAd(appOpenId, AdRequest{}, [this, alive](std::shared_ptr<AppOpenAd> ad,
                                                               std::optional<AdError> error) {
    if (alive.expired()) return;
    if (!ad || error) {
      Error("app open ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
      return;
    }
    Info("App open ad loaded with response : " + ad->GetResponseInfo());
    appOpenAd = ad;
    SubscribeFullScreen(*ad, "App open ad");
    // These two only log; SubscribeFullScreen's listeners keep the on-screen flag.
    ad->OnAdFullScreenContentClosed.Add(this, [] { Info("App open ad full screen content closed."); });
    ad->OnAdFullScreenContentFailed.Add(
        this, [](AdError e) { Error("App open ad failed to open full screen content with error : " + e.ToString()); });
  });
}

// ---- Showing ----

engine::Routine AdManager::CheckInternetConnection(std::function<void(bool)> callback) {
  // A missing probe or a refused request counts as offline, and the callback then runs without any
  // wait.
  std::shared_ptr<ProbeRequest> request = probe ? probe->Start() : nullptr;
  if (!request) {
    callback(false);
    co_return;
  }
  auto answered = [request] { return request->Done(); };
  co_await engine::Until(answered);
  callback(request->Online());
}

// The offline answer and the ad events share one PendingAction, and whichever comes first wins.
// The mark is set before the call so that an action leading back here cannot run twice.
void AdManager::RunOnce(const std::shared_ptr<PendingAction>& a) {
  if (!a || a->ran) return;
  a->ran = true;
  if (a->fn) a->fn();
}

void AdManager::RunStoredInterstitialAction() {
  // The slot is emptied before the action runs, so an action that calls ShowInterstitial again can
  // store its own request without losing it.
  std::shared_ptr<PendingAction> a = std::move(run_->pendingAction);
  run_->pendingAction.reset();
  RunOnce(a);
}

void AdManager::ShowInterstitial(std::function<void()> action) {
  auto pending = std::make_shared<PendingAction>();
  pending->fn = std::move(action);

  // Offline: go on without the ad, unless one is already on screen (its close goes on).
  std::weak_ptr<bool> alive = run_->alive;
  StartRoutine(CheckInternetConnection([this, alive, pending](bool online) {
    if (online || alive.expired()) return;
    // With the ad already up, its closed or failed event will run the action; running it now would
    // let the game go on behind the ad.
    if (run_->interstitialShowing && run_->pendingAction == pending) return;
    // Only this request's own entry is cleared; a newer request keeps the slot.
    if (run_->pendingAction == pending) run_->pendingAction.reset();
    RunOnce(pending);
  }));
  if (pending->ran) return;  // the probe answered at once

  // A paid-out rewarded ad starts the same countdown, so it counts as an ad seen.
  if ((isInterstitialAdSeen || isRewardedAdSeen) && timeToShowNextInterstitialAdInSeconds > 0 &&
      !run_->canShowInterstitialAd) {
    // With a delay of 60, a request 20 seconds after the last ad lands here and goes on without
    // one. A delay of 0 turns the test off.
    RunOnce(pending);
    return;
  }
  // A request still waiting on an earlier ad is not dropped: it goes on now.
  if (run_->pendingAction && run_->pendingAction != pending) RunStoredInterstitialAction();
  // Stored before Show, because the closed and failed events take the action from this slot.
  run_->pendingAction = pending;

  if (interstitialAd && interstitialAd->CanShowAd()) {
    Info("Showing interstitial ad.");
    // Set before Show as well: a failure raised inside Show clears it, and setting it afterwards
    // would leave it stuck.
    run_->interstitialShowing = true;
    interstitialAd->Show();
  } else {
    // Nothing to show: the action must not wait for some later ad.
    RunStoredInterstitialAction();
    LoadInterstitialAd();
  }
  // The countdown runs from the request, not from the close of the ad.
  StartInterstitialShowDelay();
  isInterstitialAdSeen = true;
}

void AdManager::ShowRewardedVideo(std::function<void()> callback) {
  StartRoutine(CheckInternetConnection([](bool) {}));
  // With no ad ready the callback is dropped unrun, and a load is started for the next try.
  if (!rewardedAd || !rewardedAd->CanShowAd()) {
    LoadRewardedAd();
    return;
  }
  std::weak_ptr<bool> alive = run_->alive;
  rewardedAd->Show([this, alive, callback = std::move(callback)](Reward) {
    if (alive.expired()) return;
    if (callback) callback();
    isRewardedAdSeen = true;
    StartInterstitialShowDelay();
  });
}

void AdManager::StartInterstitialShowDelay() {
  // An older countdown must stop first. With a delay of 60 and starts at 0 and 40 seconds, the
  // first would otherwise lift the block at 60 instead of 100.
  if (run_->interstitialDelayRoutine) StopRoutine(run_->interstitialDelayRoutine);
  run_->interstitialDelayRoutine = StartRoutine(InterstitialShowDelay());
}

engine::Routine AdManager::InterstitialShowDelay() {
  run_->canShowInterstitialAd = false;
  co_await engine::RealSeconds(timeToShowNextInterstitialAdInSeconds);
  run_->canShowInterstitialAd = true;
  // Zero means no countdown is running, so the next start has nothing to stop.
  run_->interstitialDelayRoutine = 0;
}

void AdManager::ShowAppOpenAd() {
  if (!appOpenAd || !appOpenAd->CanShowAd()) {
    Error("App open ad is not ready yet.");
    return;
  }
  Info("Showing app open ad.");
  appOpenAd->Show();
}

// ---- Banner ----

void AdManager::SubscribeBanner(BannerView& banner) {
  banner.OnBannerAdLoaded.Add(this, [this] {
    // The banner is looked up when the event fires, so after DestroyBannerView this finds null and
    // only logs.
    BannerView* b = Raw(bannerAd);
    Info("Banner view loaded an ad with response : " + (b ? b->GetResponseInfo() : std::string()));
    if (!b) return;
    if (hideOnLoad) {
      b->Hide();
    } else {
      b->Show();
    }
  });
  banner.OnBannerAdLoadFailed.Add(this, [](AdError e) {
    Error("Banner view failed to load an ad with error : " + e.ToString());
  });
  banner.OnAdPaid.Add(this, [](AdValue v) { Info(Paid("Banner view", v)); });
  banner.OnAdImpressionRecorded.Add(this, [] { Info("Banner view recorded an impression."); });
  banner.OnAdClicked.Add(this, [] { Info("Banner view was clicked."); });
  banner.OnAdFullScreenContentOpened.Add(this, [] { Info("Banner view full screen content opened."); });
  banner.OnAdFullScreenContentClosed.Add(this, [] { Info("Banner view full screen content closed."); });
}

void AdManager::CreateBannerView() {
  if (!service) return;
  Info("Creating banner view");
  if (bannerAd) DestroyBannerView();
  bannerAd = service->CreateBannerView(bannerId, AdSize{kBannerSide, kBannerSide}, AdPosition::TopRight);
  if (bannerAd) SubscribeBanner(*Raw(bannerAd));
}

void AdManager::LoadBannerAd(bool hide) {
  if (!bannerAd) CreateBannerView();
  // Still null when there is no service or it gave no view.
  if (!bannerAd) return;
  Info("Loading banner ad.");
  // Stored before LoadAd, since the loaded event reads it to choose between Hide and Show.
  hideOnLoad = hide;
  bannerAd->LoadAd(AdRequest{});
}

void AdManager::HideBannerAd() {
  if (bannerAd) bannerAd->Hide();
}

void AdManager::DestroyBannerView() {
  if (!bannerAd) return;
  Info("Destroying banner view.");
  bannerAd->Destroy();
  // Clearing the field makes the next LoadBannerAd build a new view.
  bannerAd = nullptr;
}
