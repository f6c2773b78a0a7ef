/*
 * Turns menu events into analytics events. OnCreate hooks this menu's own widgets, OnEnable the
 * static events of the managers, and OnDestroy undoes both. The handlers build a name from a fixed
 * prefix and a lower-cased display name and pass it to TarnFirebaseAnalytics, which cleans and
 * shortens it. The activate flag is read when hooking up, so a menu created while it is false gets
 * no widget handlers later.
 */
#include "services/MenuFirebaseManager.h"

#include "foundation/PluginDataHandler.h"
#include "menu/DailyRewards.h"

#include <cctype>

#include "menu/ArmoryManager.h"
#include "menu/PlaneManager.h"
#include "services/NotificationManager.h"
#include "services/TarnFirebaseAnalytics.h"
#include "services/TarnNotification.h"

// The ids repeat the defaults in NotificationManager, so a change there must be made here too.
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

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
// non-ASCII names can be.
std::string MenuFirebaseManager::Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Empty when the manager is gone or no plane is current; the event is then sent with a gap, such
// as "hire_".
std::string MenuFirebaseManager::CurrentPlaneName() const {
  const PlaneManager* planes = planeManager.Get();
  const PlaneData* plane = planes ? planes->CurrentPlaneData() : nullptr;
  return plane ? Lower(plane->displayName) : std::string();
}

void MenuFirebaseManager::OnCreate() {
  if (!TarnFirebaseAnalytics::activate) return;
  // Crossed on purpose: each slider reports the other one's name, as the dashboards expect.
  if (auto* s = musicSlider.Get())
    s->onValueChanged.Add(this, [](float v) {
      // The cast truncates, so 0.4 counts as off as well as 0.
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
  // Without the subscribed_ guard a second enable would add every handler again and send each
  // event twice. Disabling does not unsubscribe; only OnDestroy does.
  if (!TarnFirebaseAnalytics::activate || subscribed_) return;
  subscribed_ = true;
  NotificationManager::OnNotificationInitialized.Add(this, [this] { OnNotificationInitialized(); });
  DailyRewardsWindow::OnDailyRewardClaim.Add(
      this, [](int day) { TarnFirebaseAnalytics::LogEvent("daily_reward_claim_day_" + std::to_string(day)); });
  PlaneManager::OnCurrentPlanePurchased.Add(this, [this](const PlaneData*, PlaneUpgradeData*) {
    // The name comes from the manager's current plane at the time of the event, not from the
    // event's arguments.
    TarnFirebaseAnalytics::LogEvent("hire_" + CurrentPlaneName());
  });
  PlaneManager::OnPlaneUpgradeDataModified.Add(this, [this](PlaneUpgradeType type, int level, const PlaneData*,
                                                             PlaneUpgradeData*) {
    // Level 3 gives "upgrade_", the plane, "_3_" and the upgrade type. A long plane name can push
    // the type past the 40-character limit.
    TarnFirebaseAnalytics::LogEvent("upgrade_" + CurrentPlaneName() + "_" + std::to_string(level) + "_" +
                                    Lower(ToString(type)));
  });
  // Gifts come through the same purchase event: they count as purchases too.
  ArmoryManager::OnArmoryPurchased.Add(this, [this](ArmoryItemData* item) {
    const ArmoryManager* armory = armoryManager.Get();
    if (!armory || !item) return;
    const BasicArmoryProperties& p = item->GetBasicArmoryProperties();
    // The item knows only its type and id; the display name is in the armory's data. An id that is
    // not found sends "purchase_" with no name.
    const ArmoryData* data = armory->GetArmoryDataById(p.GetArmoryType(), p.Id());
    TarnFirebaseAnalytics::LogEvent("purchase_" + (data ? Lower(data->displayName) : std::string()));
  });
  ArmoryManager::OnArmoryUpgradeDataModified.Add(this, [](ArmoryType, ArmoryItemData* item, const ArmoryData* data) {
    if (!item || !data) return;
    TarnFirebaseAnalytics::LogEvent("upgrade_" + Lower(data->displayName) + "_" + std::to_string(item->Level()));
  });
}

void MenuFirebaseManager::OnDestroy() {
  // These events are static and outlive the menu, and several handlers capture `this`; left in
  // place, they would run on a destroyed object.
  NotificationManager::OnNotificationInitialized.RemoveAll(this);
  DailyRewardsWindow::OnDailyRewardClaim.RemoveAll(this);
  PlaneManager::OnCurrentPlanePurchased.RemoveAll(this);
  PlaneManager::OnPlaneUpgradeDataModified.RemoveAll(this);
  ArmoryManager::OnArmoryPurchased.RemoveAll(this);
  ArmoryManager::OnArmoryUpgradeDataModified.RemoveAll(this);
  if (auto* s = musicSlider.Get()) s->onValueChanged.RemoveAll(this);
  if (auto* s = soundsSlider.Get()) s->onValueChanged.RemoveAll(this);
  if (auto* b = gemDailyRewardButton.Get()) b->onClick.RemoveAll(this);
}

void MenuFirebaseManager::OnNotificationInitialized() {
  const auto opened = TarnNotification::GetLastOpenedNotification();
  // The flag is set only once an opened notification is found, so a raise without one leaves a
  // later raise free to send.
  if (!opened || NotificationOpenSent) return;
  NotificationOpenSent = true;
  // Id 1 gives "challenge_availability_notification_open", exactly the 40 characters allowed; a
  // longer name would lose its end.
  TarnFirebaseAnalytics::LogEvent(NotificationName(opened->id) + "_notification_open");
}
