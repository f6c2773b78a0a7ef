#include "menu/MenuUIManager.h"

#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/SettingsDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUIManager.h"
#include "menu/DailyRewards.h"
#include "menu/UIAnimationHelper.h"
#include "menu/PlaneManager.h"
#include "presentation/Localization.h"

void MenuUIManager::OnEnable() {
  if (auto* b = playButton.Get()) b->onClick.Add(this, [this] { OnClickPlayButton(); });
  if (auto* s = musicSilder.Get()) s->onValueChanged.Add(this, [this](float v) { OnMusicSliderValueChanged(v); });
  if (auto* s = sfxSlider.Get()) s->onValueChanged.Add(this, [this](float v) { OnSfxSliderValueChanged(v); });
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
}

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
}

void MenuUIManager::OnStart() {
  const int level = LevelDataHandler::GetCurrentLevel();
  if (auto* t = levelText.Get()) t->SetText(std::to_string(level));
  if (auto* t = buildVersionText.Get()) t->SetText("Build Version - " + applicationVersion);
  // The hangar has shown its first plane by now: the gate is the level and that plane together.
  PlaneManager* planes = planeManager.Get();
  const PlaneUpgradeData* shown = planes ? planes->CurrentPlaneUpgradeData() : nullptr;
  SetChallengeButton(shown && shown->IsPurchased());
  if (auto* o = dailyRewardsButtonInMenu.Get()) o->SetActive(false);
  if (auto* b = gemDailyRewardButtonInMenu.Get()) {
    const bool shown = level >= levelToShowGemDailyRewardButtonFrom;
    b->GetObject().SetActive(shown);
    if (shown) SetGemDailyRewardTimer();
  }
  gemRewardCollectCount = PluginDataHandler::GetGemRewardCollectCount();
  if (auto* s = musicSilder.Get()) s->SetValue(SettingsDataHandler::GetMusicVolume() * kSliderScale);
  if (auto* s = sfxSlider.Get()) s->SetValue(SettingsDataHandler::GetSfxVolume() * kSliderScale);
  if (const LocalizationController* l = LocalizationController::instance()) ChangeLanguageButtonUI(l->GetCurrentLanguageIndex());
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
    if (auto* image = dynamic_cast<engine::ui::Image*>(b->targetGraphic.Get()))
      image->color = static_cast<int>(i) == index ? selectedLanguageColor : unselectedLanguagesColor;
  }
  engine::ui::Text* current = currentLanguageText.Get();
  const LocalizationController* l = LocalizationController::instance();
  if (!current || !l || index < 0 || index >= static_cast<int>(languageButtonsInOrder.size())) return;
  const FontAsset font = l->GetFont(index);
  current->font = font.regular;
  current->boldFont = font.bold;
  if (engine::ui::Button* b = languageButtonsInOrder[static_cast<size_t>(index)].Get())
    if (auto* label = b->GetObject().GetComponentInChildren<engine::ui::Text>(true)) current->SetText(label->text);
}

void MenuUIManager::SetChallengeButton(bool planeOwned) {
  if (auto* b = challengeButton.Get())
    b->SetInteractable(planeOwned && LevelDataHandler::GetCurrentLevel() >= levelToShowChallengesButtonFrom);
}

void MenuUIManager::OnClickPlayButton() { GetWorld().LoadScene(kCampaignScene); }

void MenuUIManager::HandleButtonStates(int, const PlaneData*, const PlaneUpgradeData* state) {
  const bool owned = state && state->IsPurchased();
  if (auto* b = playButton.Get()) b->SetInteractable(owned);
  SetChallengeButton(owned);
}

void MenuUIManager::EnablePlayButton() {
  if (auto* b = playButton.Get()) b->SetInteractable(true);
  SetChallengeButton(true);
}

void MenuUIManager::OnMusicSliderValueChanged(float value) {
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
  gemTimerRemaining_ = seconds;
  gemTimerRunning_ = true;
}

void MenuUIManager::OnUpdate() {
  if (!gemTimerRunning_) return;
  if (gemTimerRemaining_ > 0) {
    if (auto* t = gemDailyRewardTimerText.Get()) t->SetText(dailyrewards::FormatCountdown(gemTimerRemaining_));
    gemTimerRemaining_ -= GetWorld().GetTime().unscaledDeltaTime;
    return;
  }
  gemTimerRunning_ = false;
  SetGemBoxReady();
}

void MenuUIManager::SetGemBoxReady() {
  gemTimerRunning_ = false;
  if (auto* b = gemDailyRewardButtonInMenu.Get()) b->SetInteractable(true);
  if (auto* t = gemDailyRewardTimerText.Get()) t->GetObject().SetActive(false);
  if (auto* v = vignetteImage.Get()) v->SetActive(true);
  if (auto* f = boxJumpAnimationFeedback.Get()) f->Play();
}

void MenuUIManager::OnClickGemDailyRewardButtonInMenu() {
  if (auto* c = currencyManager.Get()) c->AddGem(kGemBoxGems);
  if (auto* f = boxJumpAnimationFeedback.Get()) f->Stop();
  PluginDataHandler::SetGemDailyRewardClaimTime(engine::WallClock::NowRoundTrip());
  StartGemDailyRewardTimer(kGemBoxSeconds);
  gemRewardCollectCount = std::min(gemRewardCollectCount, 999999) + 1;
  PluginDataHandler::SetGemRewardCollectCount(gemRewardCollectCount);
  PlayGemCollectAnimation();
}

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
  if (!parent || !from || !to || gems.empty()) return countUp();
  UIAnimationHelper::PlayCollectAnimation(parent, gems, from->GetTransform().Position(), to->GetTransform().Position(),
                                          nullptr, countUp);
}
