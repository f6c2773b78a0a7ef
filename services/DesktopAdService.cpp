/*
 * Plays the ad SDK's part with overlays built from the game's own UI. A load hands its callback an
 * ad object through Later; showing that ad goes through Present to OpenOverlay, which builds the
 * canvas and gives AdOverlay the callbacks for the end of the countdown and for closing. The
 * service's overlay_ allows one full-screen ad at a time. Ads and banners hold the service weakly
 * and do nothing once it is gone. Banners skip this path and keep a view of their own.
 */
#include "services/DesktopAdService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Builder.h"
#include "presentation/Localization.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec4;

namespace {
// Counts down on real time (the game may be paused behind it) and closes on the button.
class AdOverlay : public engine::Behaviour<AdOverlay> {
 public:
  float remaining = 0;
  bool rewarded = false;
  bool unattended = false;
  engine::Ref<ui::Text> countdown;
  engine::Ref<ui::Text> closeLabel;
  std::function<void()> finished, closed;

  // A phone's app is paused behind a full-screen ad; so is the game behind the stand-in.
  void Freeze() {
    engine::Time& time = GetWorld().GetTime();
    // Remembered before it is overwritten, so that Thaw can put it back.
    resumeScale_ = time.timeScale;
    time.timeScale = 0;
    frozen_ = true;
  }
  void Thaw() {
    // Close and OnDestroy both come here; the flag makes the second call do nothing.
    if (!frozen_) return;
    frozen_ = false;
    engine::Time& time = GetWorld().GetTime();
    // A scale that is no longer 0 was set by someone else during the ad and is left alone.
    // Otherwise a saved 0.5 comes back as 0.5, and a saved 0 comes back as 1.
    if (time.timeScale == 0) time.timeScale = resumeScale_ > 0 ? resumeScale_ : 1.f;
  }
  void OnStart() override { Show(); }
  void OnDestroy() override { Thaw(); }
  void OnUpdate() override {
    if (done_) return;
    // Scaled time stands still here because Freeze set the scale to 0.
    remaining -= GetWorld().GetTime().unscaledDeltaTime;
    if (remaining > 0) {
      Show();
      return;
    }
    // Set before the callbacks, so `finished` runs at most once and Show no longer overwrites the
    // final text.
    done_ = true;
    if (ui::Text* t = countdown.Get()) t->SetText(Localize(rewarded ? "Reward earned!" : "Thanks for watching"));
    if (ui::Text* c = closeLabel.Get()) c->SetText(Localize("CLOSE"));
    if (finished) finished();
    // Comes after `finished`, so in unattended runs the reward arrives before the closed event.
    if (unattended) Close();
  }
  void Show() {
    if (done_) return;
    // Rounded up, so 4.2 seconds left reads 5 and 0 is not shown while time remains.
    const int s = static_cast<int>(std::ceil(std::max(remaining, 0.f)));
    if (ui::Text* t = countdown.Get()) {
      std::string line = Localize(rewarded ? "Reward in {0}" : "Ad ends in {0}");
      if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(s));
      t->SetText(line);
    }
  }
  // Works before the countdown ends too; `finished` has then not run, so a rewarded ad pays
  // nothing.
  void Close() {
    if (closing_) return;
    closing_ = true;
    Thaw();
    // Moved into a local so that it can be called after Destroy without touching this object. By
    // then time runs again, so the callback sees the game unfrozen.
    std::function<void()> onClosed = std::move(closed);
    GetWorld().Destroy(&GetObject());
    if (onClosed) onClosed();
  }

 private:
  bool done_ = false;
  bool closing_ = false;
  bool frozen_ = false;
  float resumeScale_ = 1;
};

template <class Base>
class StandInAd : public Base {
 public:
  StandInAd(std::weak_ptr<DesktopAdService> service, std::string unit)
      : service_(std::move(service)), unit_(std::move(unit)) {}
  // An ad can be shown once; it also stops being showable when the service goes away.
  bool CanShowAd() const override { return !used_ && !destroyed_ && !service_.expired(); }
  void Destroy() override { destroyed_ = true; }
  std::string GetResponseInfo() const override { return "{ desktop stand-in, ad unit " + unit_ + " }"; }

  std::weak_ptr<StandInAd> self;  // set by the maker; deferred events keep the ad alive through it

 protected:
  // Tries to put the ad on screen and reports the outcome through events. Failures are raised
  // through Later, while opened, impression and paid are raised right here, in that order, before
  // Show returns.
  void Present(DesktopAdService::Kind kind, std::function<void()> onFinished) {
    auto service = service_.lock();
    auto me = self.lock();
    if (!service || !me) return;
    auto fail = [service, me](const std::string& why) {
      service->Later([me, why] { me->OnAdFullScreenContentFailed.Raise(AdError{why}); });
    };
    if (!CanShowAd()) return fail("The ad has already been shown or destroyed.");
    if (service->settings.failToShow) return fail("The desktop stand-in is set to fail to show.");
    // The click callback holds the ad weakly, but the closed callback below holds it strongly: the
    // ad lives until its overlay is gone, even if the caller drops it right after Show.
    std::weak_ptr<StandInAd> weak = me;
    const bool opened = service->OpenOverlay(
        kind, std::move(onFinished),
        [weak] {
          if (auto a = weak.lock()) a->OnAdClicked.Raise();
        },
        [me] { me->OnAdFullScreenContentClosed.Raise(); });
    if (!opened) return fail("Another ad is on screen.");
    // Set only after the overlay opened, so an ad refused because another was on screen can be
    // shown later. It comes before the events, so their handlers already see CanShowAd as false.
    used_ = true;
    this->OnAdFullScreenContentOpened.Raise();
    this->OnAdImpressionRecorded.Raise();
    this->OnAdPaid.Raise(AdValue{1250, "USD"});
  }

 private:
  std::weak_ptr<DesktopAdService> service_;
  std::string unit_;
  bool used_ = false;
  bool destroyed_ = false;
};

class StandInInterstitial : public StandInAd<InterstitialAd> {
 public:
  using StandInAd::StandInAd;
  void Show() override { Present(DesktopAdService::Kind::Interstitial, nullptr); }
};

class StandInAppOpen : public StandInAd<AppOpenAd> {
 public:
  using StandInAd::StandInAd;
  void Show() override { Present(DesktopAdService::Kind::AppOpen, nullptr); }
};

class StandInRewarded : public StandInAd<RewardedAd> {
 public:
  using StandInAd::StandInAd;
  void Show(std::function<void(Reward)> onUserEarnedReward) override {
    // The reward is handed over as the countdown's `finished` callback, which is why closing early
    // forfeits it.
    Present(DesktopAdService::Kind::Rewarded, [earned = std::move(onUserEarnedReward)] {
      if (earned) earned(Reward{"revive", 1});
    });
  }
};

class StandInBanner : public BannerView {
 public:
  StandInBanner(std::weak_ptr<DesktopAdService> service, std::string unit, AdSize size)
      : service_(std::move(service)), unit_(std::move(unit)), size_(size) {}
  // The canvas survives scene loads, so the banner has to remove it itself. A second Destroy finds
  // an empty view_ and does nothing.
  ~StandInBanner() override { Destroy(); }
  std::weak_ptr<StandInBanner> self;

  void LoadAd(const AdRequest&) override {
    auto service = service_.lock();
    auto me = self.lock();
    if (!service || !me || destroyed_) return;
    // Read now rather than when the event is raised, so changing the setting in between does not
    // alter this load.
    const bool fill = service->settings.fill;
    service->Later([me, fill] {
      if (fill) {
        me->OnBannerAdLoaded.Raise();
      } else {
        me->OnBannerAdLoadFailed.Raise(AdError{"No fill."});
      }
    });
  }
  void Show() override {
    auto service = service_.lock();
    if (!service || destroyed_) return;
    // The view is built at the first Show rather than at LoadAd; after Hide, Show only switches it
    // back on.
    if (!view_) Build(service->World());
    if (engine::SceneObject* v = view_.Get()) v->SetActive(true);
  }
  void Hide() override {
    if (engine::SceneObject* v = view_.Get()) v->SetActive(false);
  }
  void Destroy() override {
    destroyed_ = true;
    if (engine::SceneObject* v = view_.Get()) v->GetWorld().Destroy(v);
    view_.Reset();
  }
  std::string GetResponseInfo() const override { return "{ desktop stand-in, ad unit " + unit_ + " }"; }
  engine::SceneObject* View() const { return view_.Get(); }

 private:
  void Build(engine::World& w) {
    ui::RectTransform* canvas = ui::CreateCanvas(w, "BannerAd", ui::RenderMode::ScreenSpaceOverlay, 900);
    w.DontDestroyOnLoad(&canvas->GetObject());
    ui::Image* box = ui::CreateImage(w, "Banner", *canvas, {float(size_.width), float(size_.height)},
                                     Vec4(0.95f, 0.85f, 0.3f, 1), &ui::icons::Get(ui::icons::Icon::Panel));
    box->type = ui::ImageType::Sliced;
    ui::RectTransform* r = box->GetRectTransform();
    r->Set({1, 1}, {1, 1}, {1, 1}, {-16, -16}, {float(size_.width), float(size_.height)});
    ui::CreateText(w, "Label", *r, {float(size_.width), 60}, "AD", 40, Vec4(0.2f, 0.15f, 0.05f, 1));
    auto me = self;
    ui::Button* click = box->GetObject().AddComponent<ui::Button>();
    click->targetGraphic = box;
    // A strong pointer here would let the view's button keep the banner alive, and the destructor
    // that removes the view would not run.
    click->onClick.Add([me] {
      if (auto b = me.lock()) b->OnAdClicked.Raise();
    });
    view_ = &canvas->GetObject();
    if (LocalizationController* l = LocalizationController::instance()) l->Localize(canvas->GetObject());
  }

  std::weak_ptr<DesktopAdService> service_;
  std::string unit_;
  AdSize size_;
  bool destroyed_ = false;
  engine::Ref<engine::SceneObject> view_;
};
}  // namespace

DesktopAdService::DesktopAdService(engine::World& world, StandInSettings s, bool unattendedRuns)
    : settings(s), unattended(unattendedRuns), world_(&world) {}

DesktopAdService::~DesktopAdService() = default;

// Leaves the call to the world's tweens with a delay of zero and drops it if the service is gone
// by then. The service must be owned by a shared_ptr: otherwise weak_from_this is empty and
// nothing passed here runs.
void DesktopAdService::Later(std::function<void()> fn) {
  std::weak_ptr<DesktopAdService> weak = weak_from_this();
  world_->Tweens().DelayedCall(0, [weak, fn = std::move(fn)] {
    if (!weak.expired()) fn();
  }, true);
}

void DesktopAdService::Initialize(std::function<void()> onInitialized) { Later(std::move(onInitialized)); }

// Shared by the three kinds of full-screen ad: the callback gets either a null ad with an error or
// an ad without one. The failToShow setting plays no part here; Present checks it.
template <class Ad, class Impl>
void DesktopAdService::Load(const std::string& adUnitId, LoadCallback<Ad> callback) {
  if (!settings.fill) {
    Later([callback] { callback(nullptr, AdError{"No fill."}); });
    return;
  }
  auto ad = std::make_shared<Impl>(weak_from_this(), adUnitId);
  // The constructor can't know its own shared_ptr, so it is set here; without it Present returns
  // at once and shows nothing.
  ad->self = ad;
  Later([callback, ad] { callback(ad, std::nullopt); });
}

void DesktopAdService::LoadInterstitialAd(const std::string& id, const AdRequest&, LoadCallback<InterstitialAd> cb) {
  Load<InterstitialAd, StandInInterstitial>(id, std::move(cb));
}
void DesktopAdService::LoadRewardedAd(const std::string& id, const AdRequest&, LoadCallback<RewardedAd> cb) {
  Load<RewardedAd, StandInRewarded>(id, std::move(cb));
}
void DesktopAdService::LoadAppOpenAd(const std::string& id, const AdRequest&, LoadCallback<AppOpenAd> cb) {
  Load<AppOpenAd, StandInAppOpen>(id, std::move(cb));
}

// The position is not used: Build pins the banner to the top right corner.
std::shared_ptr<BannerView> DesktopAdService::CreateBannerView(const std::string& id, AdSize size, AdPosition) {
  auto banner = std::make_shared<StandInBanner>(weak_from_this(), id, size);
  banner->self = banner;
  return banner;
}

bool DesktopAdService::OpenOverlay(Kind kind, std::function<void()> finished, std::function<void()> clicked,
                                   std::function<void()> closed) {
  // Present turns this false into a failed-to-show event.
  if (overlay_) return false;
  engine::World& w = *world_;
  ui::RectTransform* canvas = ui::CreateCanvas(w, "Advertisement", ui::RenderMode::ScreenSpaceOverlay, 1000);
  w.DontDestroyOnLoad(&canvas->GetObject());
  auto* overlay = canvas->GetObject().AddComponent<AdOverlay>();
  overlay->remaining = settings.countdownSeconds;
  overlay->rewarded = kind == Kind::Rewarded;
  overlay->unattended = unattended;
  overlay->finished = std::move(finished);
  // Done here rather than in OnStart, so the game stands still as soon as the ad opens.
  overlay->Freeze();
  std::weak_ptr<DesktopAdService> weak = weak_from_this();
  overlay->closed = [weak, closed = std::move(closed)] {
    // Cleared before the caller's callback, so a handler of the closed event can show the next ad
    // straight away.
    if (auto service = weak.lock()) service->overlay_.Reset();
    if (closed) closed();
  };

  // The backdrop takes every pointer: nothing of the game underneath can be pressed.
  ui::Image* shade = ui::CreateImage(w, "Shade", *canvas, {100, 100}, Vec4(0.03f, 0.04f, 0.08f, 0.94f));
  shade->GetRectTransform()->Stretch();

  ui::Image* card = ui::CreateImage(w, "Card", *canvas, {1100, 640}, Vec4(0.98f, 0.93f, 0.78f, 1),
                                    &ui::icons::Get(ui::icons::Icon::Panel));
  card->type = ui::ImageType::Sliced;
  ui::RectTransform* c = card->GetRectTransform();
  ui::Text* tag = ui::CreateText(w, "Tag", *c, {1000, 60}, "ADVERTISEMENT", 34, Vec4(0.45f, 0.35f, 0.2f, 1));
  tag->GetRectTransform()->SetAnchoredPosition({0, 260});
  ui::Image* plane = ui::CreateImage(w, "Art", *c, {300, 170}, Vec4(0.35f, 0.45f, 0.3f, 1),
                                     &ui::icons::Get(ui::icons::Icon::Plane));
  plane->GetRectTransform()->SetAnchoredPosition({0, 110});
  ui::Text* pitch = ui::CreateText(w, "Pitch", *c, {1000, 140},
                                   kind == Kind::AppOpen ? "Welcome back, pilot!" : "Squadron Supply Drop: more coins, more bombs!",
                                   44, Vec4(0.15f, 0.12f, 0.1f, 1));
  pitch->fontStyle = ui::FontStyle::Bold;
  pitch->GetRectTransform()->SetAnchoredPosition({0, -50});
  ui::Text* count = ui::CreateText(w, "Countdown", *c, {1000, 70}, "", 40, Vec4(0.6f, 0.2f, 0.1f, 1));
  count->GetRectTransform()->SetAnchoredPosition({0, -200});
  overlay->countdown = count;
  // The whole card counts as the ad's click area; a click raises the event and leaves the overlay
  // open.
  ui::Button* body = card->GetObject().AddComponent<ui::Button>();
  body->targetGraphic = card;
  body->onClick.Add([clicked = std::move(clicked)] {
    if (clicked) clicked();
  });

  // Top right, inside the safe area the canvas keeps to.
  ui::Button* close = ui::CreateButton(w, "CloseButton", *canvas, {220, 96}, kind == Kind::Rewarded ? "SKIP" : "CLOSE",
                                       Vec4(0.75f, 0.25f, 0.2f, 1));
  close->GetObject().GetComponent<ui::RectTransform>()->Set({1, 1}, {1, 1}, {1, 1}, {-40, -40}, {220, 96});
  // Without a child of that name closeLabel stays empty, and the code that sets its text skips it.
  if (engine::Transform* label = close->GetTransform().Find("Label"))
    overlay->closeLabel = label->Object().GetComponent<ui::Text>();
  // The button reaches the overlay through a Ref and does nothing when that gives null.
  engine::Ref<AdOverlay> ref(overlay);
  close->onClick.Add([ref] {
    if (AdOverlay* o = ref.Get()) o->Close();
  });
  overlay_ = &canvas->GetObject();
  // The overlay outlives scene loads: its texts follow each new scene's language.
  if (LocalizationController* l = LocalizationController::instance()) {
    if (overlay->closeLabel) overlay->closeLabel->SetText(Localize(overlay->closeLabel->text));
    // AdOverlay writes these two texts itself, already localized, so they are marked before
    // Localize goes over the whole canvas.
    LocalizationTMPro::KeepAsWritten(count);
    LocalizationTMPro::KeepAsWritten(overlay->closeLabel.Get());
    l->Localize(canvas->GetObject());
  }
  // Fills the countdown at once; its text was created empty.
  overlay->Show();
  return true;
}
