#pragma once
// Analytics of the main menu: purchases and upgrades in the hangar and armory, the settings
// sliders and the start from a notification.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

class ArmoryManager;
class PlaneManager;

class MenuFirebaseManager : public engine::Behaviour<MenuFirebaseManager> {
 public:
  engine::Ref<PlaneManager> planeManager;
  engine::Ref<ArmoryManager> armoryManager;
  engine::Ref<engine::ui::Slider> musicSlider, soundsSlider;
  engine::Ref<engine::ui::Button> gemDailyRewardButton;
  // The open event tells how the program was started: once per run, however often the menu opens.
  static inline bool NotificationOpenSent = false;

  // The name the open event gives a notification id ("" for an id of no reminder).
  static std::string NotificationName(int id);
  static std::string Lower(std::string text);

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnNotificationInitialized();
  std::string CurrentPlaneName() const;
  bool subscribed_ = false;
};
