#pragma once
// The device's local-notification service and its notification permission, as the game sees
// them. Every callback and event arrives on the game's main thread.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "services/WallTime.h"

enum class NotificationStatus { Unknown, Scheduled, Delivered, Unavailable };

struct NotificationChannel {
  std::string id, name, description;
  int importance = 3;  // default
  bool canShowBadge = false, enableLights = false, enableVibration = false, canBypassDnd = false;
  int lockScreenVisibility = 0;  // private
};

struct Notification {
  std::string title, text;
  std::string smallIcon = "app_default";
  walltime::TimePoint fireTime;
};

// A notification as the service reports it back (received, or the one that opened the program).
struct NotificationIntent {
  int id = 0;
  std::string channel;
  Notification notification;
};

class ILocalNotificationService {
 public:
  virtual ~ILocalNotificationService() = default;
  virtual void CancelAllDisplayedNotifications() = 0;
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  virtual void SendNotificationWithExplicitID(const Notification& n, const std::string& channel, int id) = 0;
  // Returns the id the service chose.
  virtual int SendNotification(const Notification& n, const std::string& channel) = 0;
  virtual void UpdateScheduledNotification(int id, const Notification& n, const std::string& channel) = 0;
  // Removes it whether scheduled or delivered.
  virtual void CancelNotification(int id) = 0;
  virtual void CancelScheduledNotification(int id) = 0;
  virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;

  virtual bool HasUserAuthorizedPermission(const std::string& permission) = 0;
  // `onGranted` receives the permission's name; a refusal calls nothing.
  virtual void RequestUserPermission(const std::string& permission, std::function<void(const std::string&)> onGranted) = 0;

  engine::Event<const NotificationIntent&> OnNotificationReceived;
};
