/*
 * Ties ads to scene objects. Both behaviours look up the AdManager at the moment they need it and
 * do nothing with ads when none is found. One polls each frame until an ad is ready or time runs
 * out; the other waits for the win or lose event.
 */
#include "content/AdPlacements.h"

#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "play/GameManager.h"
#include "services/AdButtonController.h"
#include "services/AdManager.h"

namespace {
AdManager* Ads(engine::World& w) {
  AdManager* ads = nullptr;
  ServiceLocator::Global(w)->TryGet<AdManager>(ads);
  return ads;
}

class AppOpenAdOnStart : public engine::Behaviour<AppOpenAdOnStart> {
 public:
  static constexpr float kWaitSeconds = 3.f;
  void OnStart() override {
    // A first flight is not greeted by an ad: the player has nothing to come back to yet.
    if (LevelDataHandler::GetCurrentLevel() <= 1) done_ = true;
  }
  void OnUpdate() override {
    if (done_) return;
    // Unscaled time, so a paused game clock does not stretch the wait.
    waited_ += GetWorld().GetTime().unscaledDeltaTime;
    AdManager* ads = Ads(GetWorld());
    if (ads && ads->appOpenAd) {
      ads->ShowAppOpenAd();
      done_ = true;
    } else if (waited_ > kWaitSeconds) {
      done_ = true;
    }
  }

 private:
  float waited_ = 0;
  bool done_ = false;
};

class LevelEndBanner : public engine::Behaviour<LevelEndBanner> {
 public:
  void OnEnable() override {
    GameManager::OnGameWin.Add(this, [this] { Show(); });
    GameManager::OnGameLose.Add(this, [this] { Show(); });
  }
  // The events are static and the handlers capture this, so they must go before the object does.
  void OnDisable() override {
    GameManager::OnGameWin.RemoveAll(this);
    GameManager::OnGameLose.RemoveAll(this);
  }
  void OnDestroy() override {
    // Only a banner requested here is hidden.
    if (!shown_) return;
    if (AdManager* ads = Ads(GetWorld())) ads->HideBannerAd();
  }

 private:
  void Show() {
    // A second win or lose event does not load another banner.
    if (shown_) return;
    shown_ = true;
    if (AdManager* ads = Ads(GetWorld())) ads->LoadBannerAd(false);
  }
  bool shown_ = false;
};
}  // namespace

void AddAppOpenAd(engine::World& world) { world.CreateObject("AppOpenAd")->AddComponent<AppOpenAdOnStart>(); }

void AddLevelEndBanner(engine::World& world) { world.CreateObject("LevelEndBanner")->AddComponent<LevelEndBanner>(); }

void AddInterstitial(engine::ui::Button& button) {
  button.GetObject().AddComponent<AdButtonController>()->adType = AdType::Interstitial;
}
