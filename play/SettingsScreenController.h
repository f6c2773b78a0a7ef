#pragma once
// The settings screen of the menu and the pause menu: music and effects volume (the stored
// volumes, slider = 3 x stored as on the menu), fullscreen, frame-rate cap with vsync, key
// rebinding for steering, bomb and pause, and a reset of all progress behind a confirmation.
#include <array>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "play/DesktopSettings.h"

class SettingsScreenController : public engine::Behaviour<SettingsScreenController> {
 public:
  static constexpr float kSliderScale = 3.f;
  engine::Ref<engine::ui::Slider> musicSlider, sfxSlider;
  engine::Ref<engine::ui::Text> fullscreenText, frameCapText, vsyncText;
  std::array<engine::Ref<engine::ui::Text>, DesktopSettings::kRebindable.size()> keyTexts;
  engine::Ref<engine::SceneObject> confirmResetPanel;

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

  void ToggleFullscreen();
  void CycleFrameCap();
  void ToggleVsync();
  void StartRebind(int index);  // the next key pressed becomes that action's key
  void AskReset();
  void ConfirmReset();  // erases the store and starts again from the loader
  void CancelReset();
  int Rebinding() const { return rebinding_; }

 private:
  void Refresh();
  void Save();
  DesktopSettings settings_;
  int rebinding_ = -1;
};
