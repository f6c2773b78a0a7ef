#include "menu/MenuUIManager.h"

#include "engine/core/World.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/SettingsDataHandler.h"
#include "menu/CurrencyManager.h"
#include "menu/PlaneManager.h"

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
}

void MenuUIManager::OnDisable() {
  if (auto* b = playButton.Get()) b->onClick.RemoveAll(this);
  if (auto* s = musicSilder.Get()) s->onValueChanged.RemoveAll(this);
  if (auto* s = sfxSlider.Get()) s->onValueChanged.RemoveAll(this);
  PlaneManager::OnPlaneSwitch.RemoveAll(this);
  PlaneManager::OnCurrentPlanePurchased.RemoveAll(this);
  CurrencyManager::OnLowCoin.RemoveAll(this);
  CurrencyManager::OnLowGem.RemoveAll(this);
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
  if (auto* s = musicSilder.Get()) s->SetValue(SettingsDataHandler::GetMusicVolume() * kSliderScale);
  if (auto* s = sfxSlider.Get()) s->SetValue(SettingsDataHandler::GetSfxVolume() * kSliderScale);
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
