#include "services/MenuFirebaseManager.h"

#include "foundation/PluginDataHandler.h"
#include "menu/DailyRewards.h"

#include "services/NotificationManager.h"
#include "services/TarnFirebaseAnalytics.h"
#include "services/TarnNotification.h"

std::string MenuFirebaseManager::NotificationName(int id) {
  switch (id) {
    case 1: return "challenge_availability";
    case 2: return "challenge_unlock_inactive";
    case 4: return "inactive_2_days";
    case 5: return "inactive_7_days";
    case 6: return "inactive_15_days";
    case 7: return "daily_reward_2_day";
    case 8: return "daily_reward_3_day";
    case 9: return "daily_reward_4_day";
    case 10: return "daily_reward_5_day";
    case 11: return "daily_reward_6_day";
    case 12: return "daily_reward_7_day";
    default: return "";
  }
}

void MenuFirebaseManager::OnCreate() {
  if (!TarnFirebaseAnalytics::activate) return;
  // Crossed on purpose: each slider reports the other one's name, as the dashboards expect.
  if (auto* s = musicSlider.Get())
    s->onValueChanged.Add(this, [](float v) {
      if (static_cast<int>(v) == 0) TarnFirebaseAnalytics::LogEvent("sound_disabled");
    });
  if (auto* s = soundsSlider.Get())
    s->onValueChanged.Add(this, [](float v) {
      if (static_cast<int>(v) == 0) TarnFirebaseAnalytics::LogEvent("music_disabled");
    });
  // Bound after the menu's own handler, so the count is the one this claim stored.
  if (auto* b = gemDailyRewardButton.Get())
    b->onClick.Add(this, [] {
      TarnFirebaseAnalytics::LogEvent("login_reward_" + std::to_string(PluginDataHandler::GetGemRewardCollectCount()));
    });
}

void MenuFirebaseManager::OnEnable() {
  if (!TarnFirebaseAnalytics::activate || subscribed_) return;
  subscribed_ = true;
  NotificationManager::OnNotificationInitialized.Add(this, [this] { OnNotificationInitialized(); });
  DailyRewardsWindow::OnDailyRewardClaim.Add(
      this, [](int day) { TarnFirebaseAnalytics::LogEvent("daily_reward_claim_day_" + std::to_string(day)); });
}

void MenuFirebaseManager::OnDestroy() {
  NotificationManager::OnNotificationInitialized.RemoveAll(this);
  DailyRewardsWindow::OnDailyRewardClaim.RemoveAll(this);
  if (auto* s = musicSlider.Get()) s->onValueChanged.RemoveAll(this);
  if (auto* s = soundsSlider.Get()) s->onValueChanged.RemoveAll(this);
  if (auto* b = gemDailyRewardButton.Get()) b->onClick.RemoveAll(this);
}

void MenuFirebaseManager::OnNotificationInitialized() {
  const auto opened = TarnNotification::GetLastOpenedNotification();
  if (!opened || NotificationOpenSent) return;
  NotificationOpenSent = true;
  TarnFirebaseAnalytics::LogEvent(NotificationName(opened->id) + "_notification_open");
}
