/*
 * Runs the main menu screen: click, slider and game-event handlers read and write the stored
 * player data, then show, hide or lock buttons to match. OnEnable binds the handlers and OnDisable
 * removes them, while OnStart sets the first state from the current level, the last game's result
 * and the saved flags. Gating is split between the level, saved one-time statuses and whether the
 * shown plane is owned. The gem box is a small state machine of its own: a saved claim time starts
 * a countdown, OnUpdate runs it down, and a click pays and starts it again.
 */
#include "menu/MenuUIManager.h"

#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/SettingsDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "menu/ArmoryManager.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUIManager.h"
#include "menu/DailyRewards.h"
#include "menu/UIAnimationHelper.h"
#include "menu/PlaneManager.h"
#include "play/GameManager.h"
#include "presentation/Localization.h"
#include "services/DeviceLinks.h"
#include "services/InAppReviewController.h"
#include "services/LinkSettings.h"
#include "services/SocialShareManager.h"

namespace {
// The buttons bound here; each list entry is a button and what its click does.
template <class F>
void Bind(const engine::Ref<engine::ui::Button>& button, void* owner, F f) {
  // The owner pointer is the key under which the handler is stored, so Unbind with the same owner
  // finds it again. An unset reference is skipped, which lets a scene leave a button out.
  if (auto* b = button.Get()) b->onClick.Add(owner, f);
}
void Unbind(const engine::Ref<engine::ui::Button>& button, void* owner) {
  if (auto* b = button.Get()) b->onClick.RemoveAll(owner);
}
void Show(const engine::Ref<engine::ui::Button>& button, bool shown) {
  if (auto* b = button.Get()) b->GetObject().SetActive(shown);
}
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (auto* o = object.Get()) o->SetActive(shown);
}
// An unset object counts as not shown, so a missing panel button can't hold up
// AfterSocialPageVisit.
bool Shown(const engine::Ref<engine::SceneObject>& object) { return object.Get() && object.Get()->ActiveSelf(); }
void Play(const engine::Ref<engine::FeedbackPlayer>& feedback) {
  if (auto* f = feedback.Get()) f->Play();
}
}  // namespace

// What is added here under this owner must be removed in OnDisable, or a second enable would bind
// the handlers twice and one click would act twice.
void MenuUIManager::OnEnable() {
  if (auto* b = playButton.Get()) b->onClick.Add(this, [this] { OnClickPlayButton(); });
  if (auto* s = musicSilder.Get()) s->onValueChanged.Add(this, [this](float v) { OnMusicSliderValueChanged(v); });
  if (auto* s = sfxSlider.Get()) s->onValueChanged.Add(this, [this](float v) { OnSfxSliderValueChanged(v); });
  // The plane and currency events are static and belong to no menu instance. Their lambdas hold a
  // raw this, so they must not stay registered once this object is gone.
  PlaneManager::OnPlaneSwitch.Add(this, [this](int i, const PlaneData* d, PlaneUpgradeData* u) {
    HandleButtonStates(i, d, u);
  });
  PlaneManager::OnCurrentPlanePurchased.Add(this, [this](const PlaneData*, PlaneUpgradeData*) { EnablePlayButton(); });
  CurrencyManager::OnLowCoin.Add(this, [this](int) { PlayLowCurrencyFeedback(); });
  CurrencyManager::OnLowGem.Add(this, [this](int) { PlayLowCurrencyFeedback(); });
  if (auto* b = gemDailyRewardButtonInMenu.Get()) b->onClick.Add(this, [this] { OnClickGemDailyRewardButtonInMenu(); });
  for (size_t i = 0; i < languageButtonsInOrder.size(); ++i)
    if (auto* b = languageButtonsInOrder[i].Get())
      b->onClick.Add(this, [this, i] { OnClickLanguageButton(static_cast<int>(i)); });
  // The index is captured by value, so each button keeps its own zero-based number after the loop
  // ends.
  for (size_t i = 0; i < starButtonsInOrder.size(); ++i)
    Bind(starButtonsInOrder[i], this, [this, i] { OnClickStarButton(static_cast<int>(i)); });
  Bind(rateNowButton, this, [this] { OnRateNowButtonClicked(); });
  Bind(privacyPolicyButton, this, [this] { OnPrivacyPolicyButtonClicked(); });
  Bind(mailButton, this, [this] { OnMailButtonClicked(); });
  Bind(installButton, this, [this] { OnClickInstallButton(); });
  Bind(instagramFollowButton, this, [this] { OnClickInstagramFollowButton(); });
  Bind(youTubeSubscribeButton, this, [this] { OnClickYouTubeSubscribeButton(); });
  Bind(discordJoinButton, this, [this] { OnClickDiscordJoinButton(); });
  Bind(discordButtonInMenu, this, [this] { OnClickDiscordMenuButton(); });
  Bind(shareButtonInSharePanel, this, [this] { OnClickShareButtonInPanel(); });
  Bind(shareButtonInMenu, this, [this] { OnClickShareButtonInMenu(); });
}

// Mirrors OnEnable by owner. The challenge back button is in the list too, although it is bound in
// OnStart, and removing it again after its own click has already unbound it does no harm.
void MenuUIManager::OnDisable() {
  if (auto* b = playButton.Get()) b->onClick.RemoveAll(this);
  if (auto* s = musicSilder.Get()) s->onValueChanged.RemoveAll(this);
  if (auto* s = sfxSlider.Get()) s->onValueChanged.RemoveAll(this);
  PlaneManager::OnPlaneSwitch.RemoveAll(this);
  PlaneManager::OnCurrentPlanePurchased.RemoveAll(this);
  CurrencyManager::OnLowCoin.RemoveAll(this);
  CurrencyManager::OnLowGem.RemoveAll(this);
  if (auto* b = gemDailyRewardButtonInMenu.Get()) b->onClick.RemoveAll(this);
  for (const auto& r : languageButtonsInOrder)
    if (auto* b = r.Get()) b->onClick.RemoveAll(this);
  for (const auto& r : starButtonsInOrder) Unbind(r, this);
  for (const auto* r : {&rateNowButton, &privacyPolicyButton, &mailButton, &installButton, &instagramFollowButton,
                        &youTubeSubscribeButton, &discordJoinButton, &discordButtonInMenu, &shareButtonInSharePanel,
                        &shareButtonInMenu, &challengeBackButton})
    Unbind(*r, this);
}

void MenuUIManager::OnStart() {
  const int level = LevelDataHandler::GetCurrentLevel();
  if (auto* t = levelText.Get()) t->SetText(std::to_string(level));
  if (auto* t = buildVersionText.Get()) t->SetText("Build Version - " + applicationVersion);
  SetRateShareAndPromotion(level);
  // The hangar has shown its first plane by now: the gate is the level and that plane together.
  PlaneManager* planes = planeManager.Get();
  // With no plane manager this stays null, which counts as not owned and leaves the challenge
  // button locked.
  const PlaneUpgradeData* shown = planes ? planes->CurrentPlaneUpgradeData() : nullptr;
  SetChallengeButton(shown && shown->IsPurchased());
  if (auto* o = dailyRewardsButtonInMenu.Get()) o->SetActive(false);
  if (auto* b = gemDailyRewardButtonInMenu.Get()) {
    const bool shown = level >= levelToShowGemDailyRewardButtonFrom;
    b->GetObject().SetActive(shown);
    if (shown) {
      // Called only once the box is visible. A player with no saved claim time therefore starts
      // the first full wait on the first visit at or past that level, not earlier.
      SetGemDailyRewardTimer();
    } else {
      // No countdown or glow hangs in the air where the box is not shown yet.
      if (auto* t = gemDailyRewardTimerText.Get()) t->GetObject().SetActive(false);
      if (auto* v = vignetteImage.Get()) v->SetActive(false);
    }
  }
  // The click handler raises this copy and writes it back, so it has to hold the stored total
  // before the first collect.
  gemRewardCollectCount = PluginDataHandler::GetGemRewardCollectCount();
  // The stored volume is scaled up to the slider's range here, and the slider handlers divide by
  // the same factor on the way back. Both directions must use one constant or the setting would
  // drift.
  if (auto* s = musicSilder.Get()) s->SetValue(SettingsDataHandler::GetMusicVolume() * kSliderScale);
  if (auto* s = sfxSlider.Get()) s->SetValue(SettingsDataHandler::GetSfxVolume() * kSliderScale);
  if (const LocalizationController* l = LocalizationController::instance()) ChangeLanguageButtonUI(l->GetCurrentLanguageIndex());
  SetSocialPages(level);
  // Bound on the first frame: the challenge list is built after this screen. Once per visit.
  Bind(challengeBackButton, this, [this] { OnClickChallengeBackButton(); });
}

// Popups need a campaign win just before this visit, while the menu buttons depend on level and
// saved status alone. A player who dismisses a popup can still reach the same offer from its
// button.
void MenuUIManager::SetRateShareAndPromotion(int level) {
  const bool rated = PluginDataHandler::GetRateStatus() != 0;
  const bool wonCampaign = GameManager::LastGameWin && GameManager::LastGameWasCampaign;
  // The remainder test picks levels ending in 3: at level 13, 13 % 10 is 3 and the popup plays if
  // the minimum level is 13 or lower. At 14 it stays quiet until 23.
  if (wonCampaign && level % 10 == 3 && level >= levelToShowRateUsPanelFrom && !rated) Play(rateUsPopUpFeedback);
  Show(rateUsButtonInMenu, level > 5 && !rated);
  Show(shareButtonInMenu, level >= levelToShowShareButtonFrom);
  Show(shareButtonFreeGemsPanel, PluginDataHandler::GetShareStatus() == 0);
  const bool installed = PluginDataHandler::GetMoreGamesInstallStatus() != 0;
  if (wonCampaign && level == levelToShowMoreGamesPanel && !installed) Play(moreGamesPopUpFeedback);
  Show(moreGamesMenuButton, level >= levelToShowMoreGamesPanel && !installed);
}

void MenuUIManager::SetSocialPages(int level) {
  // Below the threshold only the two menu entries are hidden. The buttons inside the panel are
  // left as they are, since their entry is out of reach.
  if (level < levelToShowSocialButtonFrom) {
    Show(socialButtonInMenu, false);
    Show(discordButtonInMenu, false);
    return;
  }
  const bool followed = PluginDataHandler::GetInstagramFollowStatus();
  const bool subscribed = PluginDataHandler::GetYouTubeSubscribeStatus();
  const bool joined = PluginDataHandler::GetDiscordJoinStatus();
  Show(instagramButtonPanel, !followed);
  Show(youTubeButtonPanel, !subscribed);
  Show(discordButtonPanel, !joined);
  Show(discordButtonInMenu, joined);
  // The entry stays while at least one page is still unvisited. With Instagram and YouTube done
  // but Discord not, the last term is true and it shows, and the separate Discord shortcut stays
  // hidden until joined.
  Show(socialButtonInMenu, !followed || !subscribed || !joined);
}

// The star number here is one-based, unlike the button index: index 1 arrives as 2 and gives a
// subject starting with "2_star". The body puts version and level on two lines split by a carriage
// return and line feed.
std::string MenuUIManager::StarMailLink(int star, int level) const {
  return links::MailLink(supportMailAddress, std::to_string(star) + "_star_PRPW",
                         "version_" + applicationVersion + "\r\nmission_finished_" + std::to_string(level));
}

std::string MenuUIManager::SupportMailLink(int level) const {
  return links::MailLink(supportMailAddress, "Customer_Support_PRPW",
                         "version_" + applicationVersion + "\r\nmission_finished_" + std::to_string(level));
}

void MenuUIManager::OnClickStarButton(int star) {
  if (isStarButtonClicked) return;
  // Set before anything is paid, so a second tap on this or another star returns at once and the
  // reward can't be collected twice.
  isStarButtonClicked = true;
  if (auto* c = currencyManager.Get()) {
    c->AddCoin(kStarRewardCoins);
    c->AddGem(kStarRewardGems);
  }
  if (auto* a = armoryManager.Get()) a->Purchase(ArmoryType::Gun, kStarRewardGunId);
  if (auto* u = currencyUIManager.Get()) u->PlayCoinCountFeedback(CurrencyUIManager::kShowCount);
  // Lights the tapped star and those before it: index 2 colours 0, 1 and 2, so three stars.
  for (size_t k = 0; k < coloredStarImagesInOrder.size(); ++k) Show(coloredStarImagesInOrder[k], static_cast<int>(k) <= star);
  // The level is read now and passed by value, so the mail names the level at the time of the tap,
  // whatever happens during the delay.
  StartRoutine(StarAction(star, LevelDataHandler::GetCurrentLevel()));
  Show(rateUsButtonInMenu, false);
  PluginDataHandler::SetRateStatus();
}

engine::Routine MenuUIManager::StarAction(int star, int level) {
  co_await engine::RealSeconds(kStarActionDelay);
  // Zero-based, so index 2 and up, three stars or more, asks for the in-app review. Index 0 or 1
  // opens a mail to support instead, with 1 added to give the star count.
  if (star > 1) {
    if (auto* r = inAppReviewController.Get()) r->ShowRequestReview();
  } else {
    DeviceLinks::OpenURL(StarMailLink(star + 1, level));
  }
}

void MenuUIManager::OnRateNowButtonClicked() {
  DeviceLinks::OpenURL(storePage);
  Show(rateUsButtonInMenu, false);
  // Opening the store page is what counts as rated; the result isn't known here. The saved status
  // then keeps the rate popups and the menu button away on later visits.
  PluginDataHandler::SetRateStatus();
}

void MenuUIManager::OnMailButtonClicked() { DeviceLinks::OpenURL(SupportMailLink(LevelDataHandler::GetCurrentLevel())); }

void MenuUIManager::OnPrivacyPolicyButtonClicked() { DeviceLinks::OpenURL(privacyPolicyPage); }

// Status 0 means the one-time gems are still unpaid, so the panel that offers them opens first.
// Afterwards the same button shares directly, without a reward.
void MenuUIManager::OnClickShareButtonInMenu() {
  if (PluginDataHandler::GetShareStatus() == 0) {
    Play(sharePanelPopupFeedback);
    return;
  }
  Share(false);
}

void MenuUIManager::OnClickShareButtonInPanel() { Share(true); }

// Shared by both share buttons; payOnce is true only from the panel. A missing share manager
// returns before the flag is set, so sharing can't get stuck as busy.
void MenuUIManager::Share(bool payOnce) {
  SocialShareManager* share = socialShareManager.Get();
  if (isSharing || !share) return;
  isSharing = true;
  // The callback may run after the menu is gone, so it holds a reference it can test rather than a
  // raw this.
  engine::Ref<MenuUIManager> self(this);
  share->StartSharing([self, payOnce] {
    MenuUIManager* m = self.Get();
    if (!m) return;
    // Cleared before the early return below, so both routes allow another share once this one has
    // finished.
    m->isSharing = false;
    if (!payOnce) return;
    // The sheet never says whether anything was sent: the gems come either way, once.
    if (PluginDataHandler::GetShareStatus() == 0) {
      if (auto* c = m->currencyManager.Get()) c->AddGem(kShareRewardGems);
      if (auto* u = m->currencyUIManager.Get()) u->PlayGemCountFeedback(CurrencyUIManager::kShowCount);
      PluginDataHandler::SetShareStatus();
    }
    // Runs for the panel route even when the gems were paid earlier, so the panel ends in the same
    // state either way.
    Play(m->shareLaterButtonPopupFeedback);
    Show(m->shareButtonFreeGemsPanel, false);
  });
}

void MenuUIManager::OnClickInstallButton() {
  // The click itself is recorded as the install, so the offer doesn't come back on later visits.
  PluginDataHandler::SetMoreGamesInstallStatus();
  DeviceLinks::OpenURL(otherGamePage);
  Show(moreGamesMenuButton, false);
}

void MenuUIManager::OnClickInstagramFollowButton() {
  // Hidden before AfterSocialPageVisit runs, because that method looks at which panel buttons are
  // still showing. In the other order this page would still count as unvisited.
  Show(instagramButtonPanel, false);
  PluginDataHandler::SetInstagramFollowStatus();
  DeviceLinks::OpenURL(instagramPage);
  AfterSocialPageVisit();
}

void MenuUIManager::OnClickYouTubeSubscribeButton() {
  Show(youTubeButtonPanel, false);
  PluginDataHandler::SetYouTubeSubscribeStatus();
  DeviceLinks::OpenURL(youTubePage);
  AfterSocialPageVisit();
}

void MenuUIManager::OnClickDiscordJoinButton() {
  Show(discordButtonPanel, false);
  // The shortcut appears at once, giving the same state SetSocialPages would set on the next
  // visit.
  Show(discordButtonInMenu, true);
  PluginDataHandler::SetDiscordJoinStatus();
  DeviceLinks::OpenURL(discordPage);
  AfterSocialPageVisit();
}

void MenuUIManager::OnClickDiscordMenuButton() { DeviceLinks::OpenURL(discordPage); }

// Closes the social panel only after the last page. If YouTube is pressed while the Discord button
// still shows, it returns and the panel stays open for it.
void MenuUIManager::AfterSocialPageVisit() {
  if (Shown(instagramButtonPanel) || Shown(youTubeButtonPanel) || Shown(discordButtonPanel)) return;
  Play(socialCloseButtonFeedback);
  Show(socialButtonInMenu, false);
}

void MenuUIManager::OnClickChallengeBackButton() {
  // Removing the handler first makes this a once-per-visit check: later presses of the back button
  // no longer reach it.
  Unbind(challengeBackButton, this);
  // Needs a win outside the campaign, while the rate popup on start needs one inside it. The two
  // can't both play in one visit.
  const bool wonChallenge = GameManager::LastGameWin && !GameManager::LastGameWasCampaign;
  if (LevelDataHandler::GetCurrentLevel() >= 6 && wonChallenge && PluginDataHandler::GetRateStatus() == 0)
    Play(rateUsPopUpFeedback);
}

void MenuUIManager::OnClickLanguageButton(int index) {
  LocalizationController* l = LocalizationController::instance();
  if (!l) return;
  l->ChangeLanguage(index);
  ChangeLanguageButtonUI(l->GetCurrentLanguageIndex());  // a refused index leaves the mark where it was
}

void MenuUIManager::ChangeLanguageButtonUI(int index) {
  for (size_t i = 0; i < languageButtonsInOrder.size(); ++i) {
    engine::ui::Button* b = languageButtonsInOrder[i].Get();
    if (!b) continue;
    // A button whose target graphic isn't an Image keeps its colour, and the loop goes on to the
    // next.
    if (auto* image = dynamic_cast<engine::ui::Image*>(b->targetGraphic.Get()))
      image->color = static_cast<int>(i) == index ? selectedLanguageColor : unselectedLanguagesColor;
  }
  engine::ui::Text* current = currentLanguageText.Get();
  const LocalizationController* l = LocalizationController::instance();
  // The range test must come before the cast to size_t below, where a negative index would turn
  // into a huge one.
  if (!current || !l || index < 0 || index >= static_cast<int>(languageButtonsInOrder.size())) return;
  const FontAsset font = l->GetFont(index);
  current->font = font.regular;
  current->boldFont = font.bold;
  // The name of the current language is copied from the label on its own button, in the font set
  // just above, so button order and language index have to match.
  if (engine::ui::Button* b = languageButtonsInOrder[static_cast<size_t>(index)].Get())
    if (auto* label = b->GetObject().GetComponentInChildren<engine::ui::Text>(true)) current->SetText(label->text);
}

// Needs both an owned plane and the level, so callers pass only ownership and the level is read
// afresh on each call.
void MenuUIManager::SetChallengeButton(bool planeOwned) {
  if (auto* b = challengeButton.Get())
    b->SetInteractable(planeOwned && LevelDataHandler::GetCurrentLevel() >= levelToShowChallengesButtonFrom);
}

void MenuUIManager::OnClickPlayButton() { GetWorld().LoadScene(kCampaignScene); }

// A null state counts as not owned and locks both play and challenge. Called on each plane switch,
// so browsing to an unbought plane disables them until an owned one is shown.
void MenuUIManager::HandleButtonStates(int, const PlaneData*, const PlaneUpgradeData* state) {
  const bool owned = state && state->IsPurchased();
  if (auto* b = playButton.Get()) b->SetInteractable(owned);
  SetChallengeButton(owned);
}

// The event concerns the plane on show, so ownership is taken as given. The challenge button still
// has to pass its level check.
void MenuUIManager::EnablePlayButton() {
  if (auto* b = playButton.Get()) b->SetInteractable(true);
  SetChallengeButton(true);
}

void MenuUIManager::OnMusicSliderValueChanged(float value) {
  // Two scales apply: the slider value is divided down to the stored volume, then multiplied for
  // the sound manager. The setting is saved even when there is no sound manager to apply it to.
  const float volume = value / kSliderScale;
  SettingsDataHandler::SetMusicVolume(volume);
  if (auto* sound = GetWorld().GetSubsystem<engine::FeedbackSoundManager>())
    sound->SetMusicVolume(volume * kSoundManagerScale);
}

void MenuUIManager::OnSfxSliderValueChanged(float value) {
  const float volume = value / kSliderScale;
  SettingsDataHandler::SetSfxVolume(volume);
  if (auto* sound = GetWorld().GetSubsystem<engine::FeedbackSoundManager>())
    sound->SetSfxVolume(volume * kSoundManagerScale);
}

void MenuUIManager::DisableDailyRewardButton() {
  if (auto* o = dailyRewardsButtonInMenu.Get()) o->SetActive(false);
}

void MenuUIManager::PlayLowCurrencyFeedback() {
  if (auto* f = lowCurrencyFeedback.Get()) f->Play();
}

void MenuUIManager::SetGemDailyRewardTimer() {
  const std::string claimed = PluginDataHandler::GetGemDailyRewardClaimTime();
  // No claim yet: the current time is saved as if one had just been made, so the box starts with a
  // full wait instead of being ready. Without saving it, each visit would begin the wait again.
  if (claimed.empty()) {
    PluginDataHandler::SetGemDailyRewardClaimTime(engine::WallClock::NowRoundTrip());
    StartGemDailyRewardTimer(kGemBoxSeconds);
    return;
  }
  // Within [0, 24 h] whatever the clock did since the claim.
  const double left = engine::WallClock::LockRemainingSeconds(claimed, kGemBoxSeconds, "gem_daily_reward_enabled_time");
  if (left <= 0) SetGemBoxReady();
  else StartGemDailyRewardTimer(left);
}

void MenuUIManager::StartGemDailyRewardTimer(double seconds) {
  if (auto* b = gemDailyRewardButtonInMenu.Get()) b->SetInteractable(false);
  if (auto* t = gemDailyRewardTimerText.Get()) {
    t->GetObject().SetActive(true);
    t->SetText(dailyrewards::FormatCountdown(seconds));
  }
  if (auto* v = vignetteImage.Get()) v->SetActive(false);
  // From here the time is counted down in memory; the saved claim time is read again only when the
  // menu next starts.
  gemTimerRemaining_ = seconds;
  gemTimerRunning_ = true;
}

void MenuUIManager::OnUpdate() {
  if (!gemTimerRunning_) return;
  if (gemTimerRemaining_ > 0) {
    // Text first, then the subtraction. With 0.01 s left and a 0.016 s frame it shows 0.01, drops
    // to -0.006, and the next update opens the box.
    if (auto* t = gemDailyRewardTimerText.Get()) t->SetText(dailyrewards::FormatCountdown(gemTimerRemaining_));
    // Unscaled time, so a changed time scale neither stops nor stretches the wait.
    gemTimerRemaining_ -= GetWorld().GetTime().unscaledDeltaTime;
    return;
  }
  gemTimerRunning_ = false;
  SetGemBoxReady();
}

void MenuUIManager::SetGemBoxReady() {
  // This is also reached straight from the start-up check when the wait ended while the player was
  // away, so it sets the whole ready state itself.
  gemTimerRunning_ = false;
  if (auto* b = gemDailyRewardButtonInMenu.Get()) b->SetInteractable(true);
  if (auto* t = gemDailyRewardTimerText.Get()) t->GetObject().SetActive(false);
  if (auto* v = vignetteImage.Get()) v->SetActive(true);
  if (auto* f = boxJumpAnimationFeedback.Get()) f->Play();
}

void MenuUIManager::OnClickGemDailyRewardButtonInMenu() {
  if (auto* c = currencyManager.Get()) c->AddGem(kGemBoxGems);
  if (auto* f = boxJumpAnimationFeedback.Get()) f->Stop();
  // Saved at the click rather than after the animation, so leaving the menu midway still keeps the
  // wait. The call below also disables the button, which prevents a second claim.
  PluginDataHandler::SetGemDailyRewardClaimTime(engine::WallClock::NowRoundTrip());
  StartGemDailyRewardTimer(kGemBoxSeconds);
  // The limit is applied before adding, so the count stops at 1000000: 999999 becomes 1000000, and
  // 1000000 is cut to 999999 and comes back to the same value. It can't overflow.
  gemRewardCollectCount = std::min(gemRewardCollectCount, 999999) + 1;
  PluginDataHandler::SetGemRewardCollectCount(gemRewardCollectCount);
  PlayGemCollectAnimation();
}

// Display only: the click handler has already added the gems. The count-up is therefore kept
// apart, to run whether or not the icons can fly.
void MenuUIManager::PlayGemCollectAnimation() {
  engine::ui::RectTransform* parent = gemsParentTranfrom.Get();
  engine::ui::Text* from = gemDailyRewardTimerText.Get();
  engine::ui::RectTransform* to = currecyGemRectTransform.Get();
  engine::Ref<CurrencyUIManager> ui = currencyUIManager;
  auto countUp = [ui] {
    if (auto* u = ui.Get()) u->PlayGemCountFeedback(kGemBoxGems);
  };
  std::vector<engine::ui::RectTransform*> gems;
  for (auto& g : gemRectTransforms)
    if (auto* r = g.Get()) gems.push_back(r);
  // With an end point or all icons missing, the counter still plays its count-up, just without the
  // flight.
  if (!parent || !from || !to || gems.empty()) return countUp();
  // From the middle of the countdown to the middle of the counter, whatever their pivots.
  auto centre = [](const engine::ui::RectTransform& r) {
    engine::Vec3 c[4];
    r.WorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle: (0, 0) and (100,
    // 40) give (50, 20).
    return (c[0] + c[2]) * 0.5f;
  };
  UIAnimationHelper::PlayCollectAnimation(parent, gems, centre(*from->GetRectTransform()), centre(*to), nullptr, countUp);
}
