#pragma once
// Decides, when the main menu opens, which reminders to schedule: inactivity after 2, 7 and 15
// days, a challenge playable again, and the daily-reward calendar days. Without the permission
// the settings button asks for it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Widgets.h"
#include "services/WallTime.h"

class NotificationManager : public engine::Behaviour<NotificationManager> {
 public:
  int challengeAvailableNotificationId = 1;
  int challengeUnlockInactiveNotificationId = 2;  // reserved: nothing is scheduled under it
  int inactiveFor2DaysNotificationId = 4;
  int inactiveFor7DaysNotificationId = 5;
  int inactiveFor15DaysNotificationId = 6;
  int dailyRewardDay2NotificationId = 7, dailyRewardDay3NotificationId = 8, dailyRewardDay4NotificationId = 9,
      dailyRewardDay5NotificationId = 10, dailyRewardDay6NotificationId = 11, dailyRewardDay7NotificationId = 12;

  // The main menu's thresholds (its MenuUIManager's settings).
  struct MenuLevels {
    int levelToShowChallengesButtonFrom = 6;
    int levelToShowDailyRewardsButtonFrom = 8;
    std::vector<int> challengesUnlockLevelInOrder;
  };
  MenuLevels menuUIManager;
  engine::Ref<engine::ui::Button> settingsButton;

  static inline engine::Event<> OnNotificationInitialized{"NotificationManager.OnNotificationInitialized"};

  void RequestNotificationPermission();
  void DisableNotification();
  void SendChallengeAvailabilityNotification(float fireTimeInHours);
  void SendDailyRewardNotification();
  // Hours until the challenge reminder: when the oldest played time under 12 hours old turns 12
  // hours old, else 12.
  float ChallengeReminderHours() const;

  void OnStart() override;
  void OnDestroy() override;

 private:
  void SendInactivityNotifications();
  void SendChallengeInactiveNotificationBasedOnPlayability();
};
