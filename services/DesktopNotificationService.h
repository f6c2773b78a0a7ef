#pragma once
// The local-notification service's stand-in on desktop: the schedule lives in notifications.json
// in the data folder (never in the preference store), a due notification is delivered while the
// game runs (a desktop notification where a notification service answers, else a log line) and
// marked delivered. The permission answer and the notification that "opened" the program are set
// from the command line.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/ILocalNotificationService.h"

class DesktopNotificationService : public ILocalNotificationService {
 public:
  enum class Permission { Granted, Denied, Ask };  // Ask: not granted yet; a request is granted

  struct Entry {
    int id = 0;
    std::string channel;
    Notification notification;
    bool delivered = false;
    bool shown = false;  // in the tray (desktop: delivered and not cleared)
  };

  DesktopNotificationService(std::filesystem::path dataDir, Permission permission, int openedFromId = -1);

  void CancelAllDisplayedNotifications() override;
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void SendNotificationWithExplicitID(const Notification& n, const std::string& channel, int id) override;
  int SendNotification(const Notification& n, const std::string& channel) override;
  void UpdateScheduledNotification(int id, const Notification& n, const std::string& channel) override;
  void CancelNotification(int id) override;
  void CancelScheduledNotification(int id) override;
  std::optional<NotificationIntent> GetLastNotificationIntent() override;
  bool HasUserAuthorizedPermission(const std::string& permission) override;
  void RequestUserPermission(const std::string& permission, std::function<void(const std::string&)> onGranted) override;

  // Delivers every scheduled notification due at `now`. `desktop`: also show it on the desktop.
  void DeliverDue(walltime::TimePoint now, bool desktop);

  const std::vector<Entry>& Entries() const { return entries_; }
  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  int PermissionRequests() const { return permissionRequests_; }
  std::filesystem::path ScheduleFile() const { return dataDir_ / "notifications.json"; }

  // The schedule as the listing command prints it: one array in id order.
  static nlohmann::json Listing(const std::vector<Entry>& entries);
  // Reads a schedule file; a bad entry is skipped with a warning line. False when unreadable.
  static bool ReadSchedule(const std::filesystem::path& file, std::vector<Entry>& out, std::string& error);
  // The schedule file's text (`fileName` starts the error line); the same JSON rules as every file.
  static bool ParseSchedule(const std::string& text, const std::string& fileName, std::vector<Entry>& out,
                            std::string& error);

 private:
  Entry* Find(int id);
  void Save();

  std::filesystem::path dataDir_;
  Permission permission_;
  int openedFromId_;
  bool available_ = true;  // false: the schedule file cannot be used (a symlink)
  std::vector<Entry> entries_;
  std::vector<NotificationChannel> channels_;
  int permissionRequests_ = 0;
};
