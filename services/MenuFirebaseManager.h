#pragma once
// Analytics of the main menu: the settings sliders and the start from a notification.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

class MenuFirebaseManager : public engine::Behaviour<MenuFirebaseManager> {
 public:
  engine::Ref<engine::ui::Slider> musicSlider, soundsSlider;
  engine::Ref<engine::ui::Button> gemDailyRewardButton;
  // The open event tells how the program was started: once per run, however often the menu opens.
  static inline bool NotificationOpenSent = false;

  // The name the open event gives a notification id ("" for an id of no reminder).
  static std::string NotificationName(int id);

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnNotificationInitialized();
  bool subscribed_ = false;
};
