/*
 * Enabling starts an endless loop that rereads `service` on each pass, so it may be set later.
 */
#include "services/NotificationDelivery.h"

void NotificationDelivery::OnEnable() { StartRoutine(Watch()); }

engine::Routine NotificationDelivery::Watch() {
  while (true) {
    if (service) service->DeliverDue(walltime::Now(), desktop);
    co_await engine::RealSeconds(1.f);
  }
}
