/*
 * Puts one static service behind plain functions. Both SendNotification overloads reduce to an
 * absolute time and meet in Post, which asks the service for the id's status and acts on it.
 * Without a service the calls do nothing, so callers need no check of their own. The channel
 * should be registered before posting, since posts refer to it by id.
 */
#include "services/TarnNotification.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"

namespace {
std::shared_ptr<ILocalNotificationService>& Current() {
  static std::shared_ptr<ILocalNotificationService> service;
  return service;
}
}  // namespace

NotificationChannel TarnNotification::Channel() {
  NotificationChannel c;
  c.id = kChannelId;
  c.name = "Default Channel";
  c.description = "Generic notifications";
  return c;
}

void TarnNotification::RegisterNotificationChannel() {
  ILocalNotificationService* s = Service();
  if (!s) return;
  // Clears what is on display whenever the channel is registered, so a menu start with permission
  // does this too.
  s->CancelAllDisplayedNotifications();
  s->RegisterNotificationChannel(Channel());
  // One listener however often the channel is registered.
  s->OnNotificationReceived.RemoveAll(&Current());
  // The address of the static pointer is the listener's key: it stays the same when the service is
  // replaced. The handler asks for Service() again for the same reason, rather than keeping `s`.
  s->OnNotificationReceived.Add(&Current(), [](const NotificationIntent&) {
    if (ILocalNotificationService* now = Service()) now->CancelAllDisplayedNotifications();
  });
}

void TarnNotification::SendNotification(const std::string& title, const std::string& text, float fireTimeInHours,
                                        int id, bool reschedule, bool resendIfDelivered) {
  // NaN or infinity cannot be converted to clock ticks, so such a time means now.
  if (!std::isfinite(fireTimeInHours)) fireTimeInHours = 0;
  // The ratio makes the unit one hour: 1.5 becomes 5400 seconds. Going through double keeps the
  // fraction that whole hours would lose.
  const auto offset = std::chrono::duration_cast<walltime::Clock::duration>(
      std::chrono::duration<double, std::ratio<3600>>(fireTimeInHours));
  Post(Notification{title, text, "app_default", walltime::Now() + offset}, id, reschedule, resendIfDelivered,
       false);
}

void TarnNotification::SendNotification(const std::string& title, const std::string& text,
                                        walltime::TimePoint fireTime, int id, bool reschedule, bool resendIfDelivered) {
  Post(Notification{title, text, "app_default", fireTime}, id, reschedule, resendIfDelivered, true);
}

void TarnNotification::Post(const Notification& n, int id, bool reschedule, bool resendIfDelivered, bool logScheduled) {
  ILocalNotificationService* s = Service();
  if (!s) return;
  // An id the service does not know is posted new, a pending one is moved or left alone, a
  // delivered one is cleared and perhaps posted again, and an unavailable status posts nothing.
  switch (s->CheckScheduledNotificationStatus(id)) {
    case NotificationStatus::Unknown:
      s->SendNotificationWithExplicitID(n, kChannelId, id);
      break;
    case NotificationStatus::Scheduled:
      // Without `reschedule` the pending notification keeps its old time and also its old text.
      if (!reschedule) break;
      s->UpdateScheduledNotification(id, n, kChannelId);
      if (logScheduled) engine::Log::Info(n.title + ":Scheduled");
      break;
    case NotificationStatus::Delivered:
      // Cancelled in either case, so the old one is gone before a new one is posted.
      s->CancelNotification(id);
      if (resendIfDelivered) s->SendNotification(n, kChannelId);
      break;
    case NotificationStatus::Unavailable:
      break;
  }
}

void TarnNotification::CancelScheduledNotification(int id) {
  if (ILocalNotificationService* s = Service()) s->CancelScheduledNotification(id);
}

std::optional<NotificationIntent> TarnNotification::GetLastOpenedNotification() {
  ILocalNotificationService* s = Service();
  // No service and no opened notification look the same to the caller: an empty optional.
  return s ? s->GetLastNotificationIntent() : std::nullopt;
}

void TarnNotification::SetService(std::shared_ptr<ILocalNotificationService> service) { Current() = std::move(service); }
ILocalNotificationService* TarnNotification::Service() { return Current().get(); }
