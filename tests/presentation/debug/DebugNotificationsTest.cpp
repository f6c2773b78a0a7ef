// The debug panel's notification button over the desktop schedule, pressed as a tester does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "content/DebugContent.h"
#include "presentation/debug/DebugManager.h"
#include "services/DesktopNotificationService.h"
#include "services/NotificationTexts.h"
#include "services/TarnNotification.h"
#include "tests/support/GameWorld.h"
#include "tests/support/UiTap.h"

namespace {
namespace fs = std::filesystem;
using P = DesktopNotificationService::Permission;

struct Panel {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // schedule.
  fs::path dir = fs::temp_directory_path() / ("propwash-debugnotify-" + std::to_string(::getpid()));
  std::shared_ptr<DesktopNotificationService> service;
  fixture::GameWorld game;
  DebugManager* d = nullptr;

  explicit Panel(P permission) {
    // Clears anything an earlier run left under the same name, so the service starts with no
    // entries.
    fs::remove_all(dir);
    service = std::make_shared<DesktopNotificationService>(dir, permission);
    // The service is in place before the game loads, so whatever uses notifications during loading
    // already gets this one.
    TarnNotification::SetService(service);
    game.Load(2);
    d = game.Find<DebugManager>();
    OpenDebugPanels(game.world);
    game.Frames(1);
    // The tap aims at the button's place on screen, so the opened panel needs its layout worked
    // out first.
    engine::ui::UpdateLayout(game.world);
  }
  ~Panel() {
    // Detached before its directory is deleted. The game is a member and is still alive at this
    // point.
    TarnNotification::SetService(nullptr);
    fs::remove_all(dir);
  }
  void Press() {
    fixture::TapButton(game.world, *game.events, *d->notificationButton.Get());
    game.Frames(1);
  }
  // Returns null when nothing is scheduled under the id.
  const DesktopNotificationService::Entry* Get(int id) const {
    for (const auto& e : service->Entries())
      if (e.id == id) return &e;
    return nullptr;
  }
};

double SecondsFromNow(walltime::TimePoint t) { return std::chrono::duration<double>(t - walltime::Now()).count(); }

TEST(DebugNotificationsTest, SixPressesPostTheFiveTestNotificationsThenTheFirstAgain) {
  Panel panel(P::Granted);
  ASSERT_TRUE(panel.game.loaded) << panel.game.loadError;
  ASSERT_TRUE(panel.d && panel.d->notificationButton);
  namespace nt = notificationtexts;
  const NotificationText* order[] = {&nt::kChallengeAvailable, &nt::kChallengeUnlockInactive, &nt::kInactive2Days,
                                     &nt::kInactive7Days, &nt::kInactive15Days};
  for (const NotificationText* n : order) {
    panel.Press();
    const auto* e = panel.Get(n->id);
    ASSERT_NE(e, nullptr) << n->id;
    EXPECT_EQ(e->notification.title, n->title);
    EXPECT_EQ(e->notification.text, n->text);
    // Each press schedules about three seconds ahead. The half second of slack covers the time
    // spent on the tap and its frame.
    EXPECT_NEAR(SecondsFromNow(e->notification.fireTime), 3, 0.5) << n->id;
  }
  EXPECT_EQ(panel.Get(2)->notification.title, "Time’s Ticking: Take on [challengeTitle]!");
  const auto firstAt = panel.Get(1)->notification.fireTime;
  // The pause guarantees a later clock reading, so the moved fire time can be told from the first.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  panel.Press();  // the sixth: the first one again, moved
  EXPECT_GT(panel.Get(1)->notification.fireTime, firstAt);
  // Posting the same id again replaces its entry, so six presses leave five.
  EXPECT_EQ(panel.service->Entries().size(), 5u);
  // The index has wrapped: after the five notifications it starts over, and the sixth press leaves
  // it at 1.
  EXPECT_EQ(panel.d->notificationIndex, 1);
}

TEST(DebugNotificationsTest, WithoutThePermissionThePressAsksAndRegistersTheChannel) {
  Panel panel(P::Ask);
  ASSERT_TRUE(panel.game.loaded) << panel.game.loadError;
  panel.Press();
  EXPECT_EQ(panel.service->PermissionRequests(), 1);
  EXPECT_EQ(panel.service->Channels().size(), 1u);
  EXPECT_TRUE(panel.service->Entries().empty());
  panel.Press();  // granted now
  // It is the first notification that appears, so the press that only asked for permission did not
  // use up a place in the order.
  EXPECT_NE(panel.Get(1), nullptr);
}
}  // namespace
