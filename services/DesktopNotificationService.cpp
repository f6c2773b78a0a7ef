/*
 * Keeps the notification schedule in memory and mirrors it to a JSON file. The constructor loads
 * the entries; each later change to entries or channels ends in Save, which rewrites the whole
 * file. DeliverDue has to be called with the current time for anything to arrive: it marks due
 * entries delivered, shows or logs them, saves, then raises the received event. Entries stay
 * listed after delivery until cancelled or replaced, which is how a status query can still answer
 * Delivered.
 */
#include "services/DesktopNotificationService.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "foundation/JsonDocument.h"
#include "services/DataFiles.h"

extern char** environ;

namespace {
using nlohmann::json;

constexpr int kFirstServiceId = 1000;  // ids the service picks stay clear of the game's

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all(path);
  size_t start = 0;
  while (start <= all.size()) {
    // The last part has no colon after it, so the end is clipped to the string's size and the next
    // start lands past it, ending the loop. With "/bin:/usr/bin" (13 characters) the ends are 4
    // and 13, and the starts 0, 5 and 14.
    const size_t end = std::min(all.find(':', start), all.size());
    const std::string dir = all.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A desktop notification through the session's notification service, when there is one. The
// texts go as separate arguments, never through a shell.
bool ShowOnDesktop(const Notification& n) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus || !OnPath("notify-send")) return false;
  // The "--" ends the options, so a title starting with a dash is still read as text.
  std::vector<std::string> args{"notify-send", "--app-name=Propwash", "--", n.title, n.text};
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn
  // call; the list has to end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv.data(), environ) != 0) return false;
  // A finished child stays a zombie until it is waited for. Waiting on a detached thread avoids
  // that without holding up the caller, so a true result means only that the program was started.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

json ToJson(const DesktopNotificationService::Entry& e) {
  return json{{"id", e.id},
              {"title", e.notification.title},
              {"text", e.notification.text},
              {"channel", e.channel},
              {"small_icon", e.notification.smallIcon},
              {"fire_time", walltime::LocalText(e.notification.fireTime)},
              {"status", e.delivered ? "delivered" : "scheduled"},
              {"shown", e.shown}};
}

json ChannelJson(const NotificationChannel& c) {
  return json{{"id", c.id},
              {"name", c.name},
              {"description", c.description},
              {"importance", c.importance},
              {"can_show_badge", c.canShowBadge},
              {"enable_lights", c.enableLights},
              {"enable_vibration", c.enableVibration},
              {"can_bypass_dnd", c.canBypassDnd},
              {"lock_screen_visibility", c.lockScreenVisibility}};
}

// One entry of the file; false (with the reason) when any field is missing or off.
bool FromJson(const json& j, DesktopNotificationService::Entry& e, std::string& why) {
  // The comma form used here and below stores the reason in `why` and then returns false.
  if (!j.is_object()) return why = "not an object", false;
  auto text = [&](const char* key, std::string& out) {
    if (!j.contains(key) || !j[key].is_string()) return why = std::string(key) + ": expected text", false;
    out = j[key].get<std::string>();
    return true;
  };
  // The range is tested as a 64-bit number before the value is narrowed to int, so 2147483648 is
  // refused and not wrapped.
  if (!j.contains("id") || !j["id"].is_number_integer() || j["id"].get<long long>() < 0 ||
      j["id"].get<long long>() > 2147483647)
    return why = "id: expected a non-negative 32-bit integer", false;
  e.id = j["id"].get<int>();
  std::string fire, status;
  if (!text("title", e.notification.title) || !text("text", e.notification.text) || !text("channel", e.channel) ||
      !text("fire_time", fire) || !text("status", status))
    return false;
  // Optional: when it is missing or not text, the default icon name stays.
  if (j.contains("small_icon") && j["small_icon"].is_string()) e.notification.smallIcon = j["small_icon"];
  auto t = walltime::Parse(fire);
  if (!t) return why = "fire_time: expected an ISO 8601 time", false;
  e.notification.fireTime = *t;
  if (status != "scheduled" && status != "delivered") return why = "status: expected scheduled or delivered", false;
  e.delivered = status == "delivered";
  // An entry still scheduled is never shown, whatever the file says.
  e.shown = e.delivered && j.value("shown", false);
  return true;
}
}  // namespace

DesktopNotificationService::DesktopNotificationService(std::filesystem::path dataDir, Permission permission,
                                                       int openedFromId)
    : dataDir_(std::move(dataDir)), permission_(permission), openedFromId_(openedFromId) {
  std::error_code ec;
  // With available_ false, Save does nothing and sends are ignored, so the link's target is
  // neither read nor written for the whole run.
  if (std::filesystem::is_symlink(ScheduleFile(), ec)) {
    engine::Log::Warning(ScheduleFile().string() + ": is a symlink; notifications are off for this run");
    available_ = false;
    return;
  }
  std::string error;
  // Only notifications are read back. channels_ starts empty each run, so channels must be
  // registered again, and a Save before that writes an empty channel list.
  if (!ReadSchedule(ScheduleFile(), entries_, error)) {
    // Kept aside, as the store does with a file it cannot read; the schedule starts empty.
    const auto aside = ScheduleFile().string() + ".corrupt-" + std::to_string(::time(nullptr));
    std::filesystem::rename(ScheduleFile(), aside, ec);
    engine::Log::Warning(error + "; kept aside as " + aside + ", starting with no notifications");
    entries_.clear();
  }
}

bool DesktopNotificationService::ReadSchedule(const std::filesystem::path& file, std::vector<Entry>& out,
                                              std::string& error) {
  out.clear();
  const auto text = datafiles::Read(file, error);
  // No text with an empty error means there is no file; no text with an error set is a real
  // failure and returns false.
  if (!text) return error.empty();  // missing is an empty schedule
  return ParseSchedule(*text, file.string(), out, error);
}

bool DesktopNotificationService::ParseSchedule(const std::string& text, const std::string& fileName,
                                               std::vector<Entry>& out, std::string& error) {
  out.clear();
  // Depth and duplicate fields are checked as in every file the game reads.
  JsonDoc strict;
  if (!ParseStrictJson(text, strict, error)) {
    error = fileName + ": " + error;
    // Line breaks become spaces so that the message stays on one log line.
    for (char& ch : error)
      if (ch == '\n' || ch == '\r') ch = ' ';
    return false;
  }
  // The strict pass only checks the text; this second parse builds the values used below.
  // Exceptions are off, so a failure shows up as a discarded value.
  const json j = json::parse(text, nullptr, false);
  const std::string file = fileName;
  if (j.is_discarded() || !j.is_object() || !j.contains("notifications") || !j["notifications"].is_array()) {
    error = file + ": expected an object with a \"notifications\" array";
    return false;
  }
  for (size_t i = 0; i < j["notifications"].size(); ++i) {
    Entry e;
    std::string why;
    if (!FromJson(j["notifications"][i], e, why)) {
      engine::Log::Warning(file + ": notifications[" + std::to_string(i) + "]." + why + "; skipped");
      continue;
    }
    // The first entry with an id wins: of ids 4, 7, 4 the third is dropped. Find relies on ids
    // being unique.
    if (std::any_of(out.begin(), out.end(), [&](const Entry& o) { return o.id == e.id; })) {
      engine::Log::Warning(file + ": notifications[" + std::to_string(i) + "].id: repeated; skipped");
      continue;
    }
    out.push_back(e);
  }
  return true;
}

json DesktopNotificationService::Listing(const std::vector<Entry>& entries) {
  // Sorts a copy, so entries_ keeps its own order.
  std::vector<Entry> sorted = entries;
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  json list = json::array();
  for (const auto& e : sorted) list.push_back(ToJson(e));
  return list;
}

// The pointer leads into entries_ and holds only until an entry is added or removed.
DesktopNotificationService::Entry* DesktopNotificationService::Find(int id) {
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void DesktopNotificationService::Save() {
  if (!available_) return;
  json channels = json::array();
  for (const auto& c : channels_) channels.push_back(ChannelJson(c));
  const json file{{"channels", channels}, {"notifications", Listing(entries_)}};
  std::string error;
  if (!datafiles::Replace(ScheduleFile(), file.dump(2, ' ', false, json::error_handler_t::replace), error))
    engine::Log::Warning("Notifications: the schedule is not saved: " + error);
}

void DesktopNotificationService::CancelAllDisplayedNotifications() {
  bool changed = false;
  for (auto& e : entries_) {
    // Clears only the shown mark; the entries stay delivered. The file is rewritten only if at
    // least one mark was set.
    changed |= e.shown;
    e.shown = false;
  }
  if (changed) Save();
}

void DesktopNotificationService::RegisterNotificationChannel(const NotificationChannel& channel) {
  auto same = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (same != channels_.end()) {
    *same = channel;
  } else {
    channels_.push_back(channel);
  }
  Save();
}

NotificationStatus DesktopNotificationService::CheckScheduledNotificationStatus(int id) {
  if (!available_) return NotificationStatus::Unavailable;
  const Entry* e = Find(id);
  if (!e) return NotificationStatus::Unknown;
  return e->delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

// Reusing an id replaces the whole entry, including its delivered and shown marks, so a
// notification already delivered becomes scheduled again.
void DesktopNotificationService::SendNotificationWithExplicitID(const Notification& n, const std::string& channel, int id) {
  if (!available_) return;
  if (Entry* e = Find(id)) {
    *e = Entry{id, channel, n};
  } else {
    entries_.push_back(Entry{id, channel, n});
  }
  Save();
}

int DesktopNotificationService::SendNotification(const Notification& n, const std::string& channel) {
  // Picks one above the highest id in use, but at least 1000: with only id 3 listed the result is
  // 1000, with 3 and 1004 it is 1005. When the service is unavailable an id is still returned,
  // though nothing is stored.
  int id = kFirstServiceId;
  for (const auto& e : entries_) id = std::max(id, e.id + 1);
  SendNotificationWithExplicitID(n, channel, id);
  return id;
}

void DesktopNotificationService::UpdateScheduledNotification(int id, const Notification& n, const std::string& channel) {
  Entry* e = Find(id);
  // A delivered entry is left as it was; only a pending one can change.
  if (!e || e->delivered) return;
  e->notification = n;
  e->channel = channel;
  Save();
}

void DesktopNotificationService::CancelNotification(int id) {
  const auto before = entries_.size();
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  if (entries_.size() != before) Save();
}

void DesktopNotificationService::CancelScheduledNotification(int id) {
  const auto before = entries_.size();
  // Unlike CancelNotification, this keeps an entry that was already delivered.
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id && !e.delivered; });
  if (entries_.size() != before) Save();
}

std::optional<NotificationIntent> DesktopNotificationService::GetLastNotificationIntent() {
  // A negative id, the default, means no notification opened the program. An id not in the
  // schedule still gives an intent, with an empty channel and default content.
  if (openedFromId_ < 0) return std::nullopt;
  NotificationIntent intent;
  intent.id = openedFromId_;
  if (const Entry* e = Find(openedFromId_)) {
    intent.channel = e->channel;
    intent.notification = e->notification;
  }
  return intent;
}

bool DesktopNotificationService::HasUserAuthorizedPermission(const std::string&) {
  return permission_ == Permission::Granted;
}

void DesktopNotificationService::RequestUserPermission(const std::string& permission,
                                                       std::function<void(const std::string&)> onGranted) {
  ++permissionRequests_;
  engine::Log::Info("Notifications: asking for " + permission);
  // A refusal is counted but calls nothing back. Ask turns into Granted here, so
  // HasUserAuthorizedPermission answers true from then on, and the callback runs before this
  // method returns.
  if (permission_ == Permission::Denied) return;
  permission_ = Permission::Granted;  // the player allows it
  if (onGranted) onGranted(permission);
}

void DesktopNotificationService::DeliverDue(walltime::TimePoint now, bool desktop) {
  // Copies are collected first and the event is raised only after the loop and the Save. A handler
  // may send or cancel notifications, which changes entries_ and would break a loop still running
  // over it; it also finds the new state already on disk.
  std::vector<NotificationIntent> arrived;
  for (auto& e : entries_) {
    // A fire time equal to `now` counts as due.
    if (e.delivered || e.notification.fireTime > now) continue;
    e.delivered = true;
    e.shown = true;
    if (!desktop || !ShowOnDesktop(e.notification))
      engine::Log::Info("Notification " + std::to_string(e.id) + ": " + e.notification.title + " | " + e.notification.text);
    arrived.push_back(NotificationIntent{e.id, e.channel, e.notification});
  }
  if (arrived.empty()) return;
  Save();
  for (const auto& a : arrived) OnNotificationReceived.Raise(a);
}
