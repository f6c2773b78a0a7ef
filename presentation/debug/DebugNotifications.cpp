// The debug panel's test notifications: each press posts the next one, due three seconds later.
#include <string>

#include "presentation/debug/DebugManager.h"
#include "services/NotificationTexts.h"
#include "services/TarnNotification.h"

namespace {
namespace nt = notificationtexts;
// Id 2's title keeps its placeholder: the test shows the text exactly as the reminder would.
const NotificationText* const kTestNotifications[] = {&nt::kChallengeAvailable, &nt::kChallengeUnlockInactive,
                                                     &nt::kInactive2Days, &nt::kInactive7Days, &nt::kInactive15Days};
constexpr int kTestCount = 5;
constexpr float kThreeSecondsInHours = 0.000833333f;
}  // namespace

void DebugManager::OnClickNotification() {
  ILocalNotificationService* service = TarnNotification::Service();
  if (!service) return;
  if (!service->HasUserAuthorizedPermission(TarnNotification::kPermission)) {
    service->RequestUserPermission(TarnNotification::kPermission, nullptr);
    TarnNotification::RegisterNotificationChannel();
    return;
  }
  if (notificationIndex < 0 || notificationIndex >= kTestCount) notificationIndex = 0;
  const NotificationText& n = *kTestNotifications[notificationIndex];
  TarnNotification::SendNotification(std::string(n.title), std::string(n.text), kThreeSecondsInHours, n.id, true, true);
  notificationIndex = (notificationIndex + 1) % kTestCount;
}
