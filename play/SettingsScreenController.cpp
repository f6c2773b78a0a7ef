/*
 * Edits a local copy of the desktop settings and shows it as text. Each change to display options
 * or keys goes through Save, which applies the copy, writes it to disk and redraws the labels.
 * Volumes take another path: the sliders write straight to the settings store and the sound
 * subsystem. Rebinding is a small state: StartRebind picks a slot and OnUpdate waits there for a
 * key.
 */
#include "play/SettingsScreenController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "foundation/DataUtility.h"
#include "foundation/SettingsDataHandler.h"
#include "presentation/Localization.h"

void SettingsScreenController::OnCreate() {
  engine::Ref<SettingsScreenController> self(this);
  // Builds one handler per slider. A slider at 1.5 stores 0.5 and sends 1.0 to the sound
  // subsystem, which gets twice the stored value.
  auto volume = [self](bool music) {
    return [self, music](float v) {
      SettingsScreenController* s = self.Get();
      if (!s) return;
      const float stored = std::clamp(v / kSliderScale, 0.f, 1.f);
      auto* sound = s->GetWorld().GetSubsystem<engine::FeedbackSoundManager>();
      if (music) {
        SettingsDataHandler::SetMusicVolume(stored);
        if (sound) sound->SetMusicVolume(stored * 2);
      } else {
        SettingsDataHandler::SetSfxVolume(stored);
        if (sound) sound->SetSfxVolume(stored * 2);
      }
    };
  };
  if (auto* m = musicSlider.Get()) m->onValueChanged.Add(this, volume(true));
  if (auto* s = sfxSlider.Get()) s->onValueChanged.Add(this, volume(false));
}

void SettingsScreenController::OnEnable() {
  settings_ = DesktopSettings::Load(DesktopSettings::Path());
  if (const auto* input = GetWorld().GetSubsystem<engine::Input>()) settings_.TakeKeys(*input);
  // A rebind left waiting when the screen was closed must not catch a key on reopening.
  rebinding_ = -1;
  // Set without notifying, so that showing the stored volume does not run the handler and write it
  // back.
  if (auto* m = musicSlider.Get()) m->SetValueWithoutNotify(SettingsDataHandler::GetMusicVolume() * kSliderScale);
  if (auto* s = sfxSlider.Get()) s->SetValueWithoutNotify(SettingsDataHandler::GetSfxVolume() * kSliderScale);
  if (engine::SceneObject* c = confirmResetPanel.Get()) c->SetActive(false);
  Refresh();
}

void SettingsScreenController::Refresh() {
  auto onOff = [](bool on) { return Localize(on ? "ON" : "OFF"); };
  if (auto* t = fullscreenText.Get()) t->SetText(onOff(settings_.fullscreen));
  if (auto* t = vsyncText.Get()) t->SetText(onOff(settings_.vsync));
  if (auto* t = frameCapText.Get()) t->SetText(settings_.frameCap > 0 ? std::to_string(settings_.frameCap) : Localize("UNCAPPED"));
  for (size_t i = 0; i < keyTexts.size(); ++i) {
    engine::ui::Text* t = keyTexts[i].Get();
    if (!t) continue;
    // The waiting slot shows the prompt in place of its keys until a key arrives.
    if (int(i) == rebinding_) {
      t->SetText(Localize("press a key"));
      continue;
    }
    std::string names;
    for (engine::Key k : settings_.keys[i]) names += (names.empty() ? "" : " / ") + std::string(engine::KeyName(k));
    t->SetText(names.empty() ? "-" : names);
  }
}

void SettingsScreenController::Save() {
  settings_.Apply(GetWorld());
  std::string error;
  // A failed write is only logged; the settings are already applied and stay in force for this
  // run.
  if (!settings_.Save(DesktopSettings::Path(), error)) engine::Log::Warning("Settings not saved: " + error);
  Refresh();
}

void SettingsScreenController::ToggleFullscreen() {
  settings_.fullscreen = !settings_.fullscreen;
  Save();
}

void SettingsScreenController::ToggleVsync() {
  settings_.vsync = !settings_.vsync;
  Save();
}

void SettingsScreenController::CycleFrameCap() {
  const auto& caps = DesktopSettings::kFrameCaps;
  auto at = std::find(caps.begin(), caps.end(), settings_.frameCap);
  // The last cap wraps round to the first, and so does a value that is not in the list.
  settings_.frameCap = (at == caps.end() || at + 1 == caps.end()) ? caps[0] : *(at + 1);
  Save();
}

void SettingsScreenController::StartRebind(int index) {
  // The later lookups in the key tables rely on this range check; a bad index leaves any current
  // rebind as it was.
  if (index < 0 || index >= int(keyTexts.size())) return;
  rebinding_ = index;
  Refresh();
}

void SettingsScreenController::OnUpdate() {
  if (rebinding_ < 0) return;
  const auto* input = GetWorld().GetSubsystem<engine::Input>();
  if (!input) return;
  // Starts at 1 to skip the key with value 0. If two keys go down in the same frame, the lower
  // value wins.
  for (int k = 1; k < int(engine::Key::Count); ++k) {
    const auto key = engine::Key(k);
    if (!input->GetKeyDown(key)) continue;
    // Escape while waiting keeps the old keys (it also closes pages; pause keeps its own key).
    if (key != engine::Key::Escape || DesktopSettings::kRebindable[size_t(rebinding_)] == engine::Action::Pause)
      settings_.keys[size_t(rebinding_)] = {key};
    // Cleared before Save, whose refresh would otherwise still show the prompt.
    rebinding_ = -1;
    Save();
    return;
  }
}

void SettingsScreenController::AskReset() {
  if (engine::SceneObject* c = confirmResetPanel.Get()) c->SetActive(true);
}

void SettingsScreenController::CancelReset() {
  if (engine::SceneObject* c = confirmResetPanel.Get()) c->SetActive(false);
}

void SettingsScreenController::ConfirmReset() {
  DataUtility::DeleteAllPlayerPrefs();
  // The reset can be confirmed from the pause menu, where time stands at 0, so the scale is set
  // back before the loader scene opens.
  GetWorld().GetTime().timeScale = 1;
  GetWorld().LoadScene(0);
}
