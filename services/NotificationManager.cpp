/*
 * Schedules reminders through TarnNotification each time the menu starts. With the permission,
 * OnStart registers the channel, posts what the current level calls for and then raises
 * OnNotificationInitialized. Without it, OnStart only hooks the settings button, and a granted
 * request posts a smaller set. The two flags on each post decide whether a pending reminder moves
 * and whether a delivered one is posted again.
 */
#include "services/NotificationManager.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "services/NotificationTexts.h"
#include "services/TarnNotification.h"

namespace nt = notificationtexts;

namespace {
std::string S(std::string_view v) { return std::string(v); }
// Both the length of a challenge's lock and the longest wait for its reminder.
constexpr float kChallengeHours = 12;
}  // namespace

void NotificationManager::OnStart() {
  ILocalNotificationService* service = TarnNotification::Service();
  if (!service) return;
  if (!service->HasUserAuthorizedPermission(TarnNotification::kPermission)) {
    // Nothing is scheduled and OnNotificationInitialized is not raised on this path.
    if (engine::ui::Button* b = settingsButton.Get()) b->onClick.Add(this, [this] { RequestNotificationPermission(); });
    return;
  }
  if (!PluginDataHandler::GetFirstTimeNotificationPermissionRequestStatus()) DisableNotification();
  // Comes before the posts: they name this channel, and registering also clears the notifications
  // on display.
  TarnNotification::RegisterNotificationChannel();
  SendInactivityNotifications();
  const int level = LevelDataHandler::GetCurrentLevel();
  if (level >= menuUIManager.levelToShowChallengesButtonFrom) SendChallengeInactiveNotificationBasedOnPlayability();
  // Equality, unlike the challenge check above: with the defaults, challenge reminders go out from
  // level 6 on, daily-reward ones only at level 8.
  if (level == menuUIManager.levelToShowDailyRewardsButtonFrom) SendDailyRewardNotification();
  OnNotificationInitialized.Raise();
}

void NotificationManager::OnDestroy() {
  // The click handler captures `this`, so it must not outlive the component.
  if (engine::ui::Button* b = settingsButton.Get()) b->onClick.RemoveAll(this);
}

void NotificationManager::DisableNotification() { PluginDataHandler::SetFirstTimeNotificationPermissionRequestStatus(); }

// Both flags are true, so each menu start counts the days anew from now. A reminder therefore
// fires only after the player has stayed away that long.
void NotificationManager::SendInactivityNotifications() {
  const auto now = walltime::Now();
  const struct {
    int days;
    int id;
    const NotificationText& texts;
  } reminders[] = {{2, inactiveFor2DaysNotificationId, nt::kInactive2Days},
                   {7, inactiveFor7DaysNotificationId, nt::kInactive7Days},
                   {15, inactiveFor15DaysNotificationId, nt::kInactive15Days}};
  for (const auto& r : reminders)
    TarnNotification::SendNotification(S(r.texts.title), S(r.texts.text), walltime::LocalDayAt(now, r.days, 19), r.id,
                                       true, true);
}

float NotificationManager::ChallengeReminderHours() const {
  // Three scenes are not challenges, so a world of fewer than 4 has none and gets the full 12
  // hours.
  const int challenges = GetWorld().SceneCount() - 3;
  if (GetWorld().SceneCount() < 4) return kChallengeHours;
  const int level = LevelDataHandler::GetCurrentLevel();
  float hours = kChallengeHours;
  const auto& unlock = menuUIManager.challengesUnlockLevelInOrder;
  // Challenges count from 1, their unlock levels from 0. An unlock level of 10 still counts as
  // locked at level 10 and as open from 11.
  for (int i = 1; i <= challenges; ++i) {
    // A challenge without an unlock level of its own counts as still locked.
    if (i - 1 >= static_cast<int>(unlock.size()) || unlock[i - 1] >= level) continue;
    // What is left of the challenge's lock: none for no played time, one 12 or more hours old,
    // or one that is not a time (said once, then skipped).
    const double left = engine::WallClock::LockRemainingSeconds(
        LevelDataHandler::GetChallengePlayedTime(i), kChallengeHours * 3600.0, "challenge " + std::to_string(i) + " played time");
    // Keeps the shortest wait: challenges played 5 and 9 hours ago have 7 and 3 hours left, so the
    // result is 3.
    if (left > 0) hours = std::min(hours, static_cast<float>(left / 3600.0));
  }
  return hours;
}

void NotificationManager::SendChallengeInactiveNotificationBasedOnPlayability() {
  const float hours = ChallengeReminderHours();
  if (hours > 0) SendChallengeAvailabilityNotification(hours);
}

// A pending reminder moves to the new time; a delivered one is cancelled and not posted again by
// this call.
void NotificationManager::SendChallengeAvailabilityNotification(float fireTimeInHours) {
  TarnNotification::SendNotification(S(nt::kChallengeAvailable.title), S(nt::kChallengeAvailable.text), fireTimeInHours,
                                     challengeAvailableNotificationId, true, false);
}

void NotificationManager::SendDailyRewardNotification() {
  const int ids[] = {dailyRewardDay2NotificationId, dailyRewardDay3NotificationId, dailyRewardDay4NotificationId,
                     dailyRewardDay5NotificationId, dailyRewardDay6NotificationId, dailyRewardDay7NotificationId};
  // Runs from id 7 after 24 hours to id 12 after 144. With rescheduling off, a pending one keeps
  // its first time however often the menu starts.
  for (int day = 0; day < 6; ++day)
    TarnNotification::SendNotification(S(nt::kDailyRewardTitle), S(nt::kDailyRewardText), 24.f * float(day + 1),
                                       ids[day], false, false);
}

void NotificationManager::RequestNotificationPermission() {
  ILocalNotificationService* service = TarnNotification::Service();
  if (!service) return;
  // The answer may come after this component is gone, so the callback holds a Ref and checks it
  // instead of capturing `this`.
  engine::Ref<NotificationManager> self(this);
  service->RequestUserPermission(TarnNotification::kPermission, [self](const std::string& granted) {
    NotificationManager* me = self.Get();
    // Any other answer leaves the button's handler in place, so the next click asks again.
    if (!me || granted != TarnNotification::kPermission) return;
    if (engine::ui::Button* b = me->settingsButton.Get()) b->onClick.RemoveAll(me);
    TarnNotification::RegisterNotificationChannel();
    // Uses the full 12 hours without looking at played times. Daily-reward reminders and
    // OnNotificationInitialized wait for the next OnStart.
    me->SendChallengeAvailabilityNotification(kChallengeHours);
    me->SendInactivityNotifications();
  });
}
