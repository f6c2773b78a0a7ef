#pragma once
// The only code that talks to the local-notification service: one channel, posting by id with the
// service's status deciding between posting, moving and re-posting.
#include <memory>
#include <optional>
#include <string>

#include "services/ILocalNotificationService.h"

class TarnNotification {
 public:
  static inline const char* kChannelId = "channel_id";
  static inline const char* kPermission = "android.permission.POST_NOTIFICATIONS";

  static NotificationChannel Channel();
  static void RegisterNotificationChannel();
  // At now + fireTimeInHours.
  static void SendNotification(const std::string& title, const std::string& text, float fireTimeInHours, int id,
                               bool reschedule, bool resendIfDelivered);
  // At a local date and time.
  static void SendNotification(const std::string& title, const std::string& text, walltime::TimePoint fireTime, int id,
                               bool reschedule, bool resendIfDelivered);
  static void CancelScheduledNotification(int id);
  static std::optional<NotificationIntent> GetLastOpenedNotification();

  // The service behind the front, for the whole run (none: nothing is posted).
  static void SetService(std::shared_ptr<ILocalNotificationService> service);
  static ILocalNotificationService* Service();

 private:
  static void Post(const Notification& n, int id, bool reschedule, bool resendIfDelivered, bool logScheduled);
};
