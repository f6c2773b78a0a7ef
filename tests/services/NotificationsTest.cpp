// Notifications: the posting rules over the desktop schedule, the menu's reminders, the permission
// request, delivery while the game runs, and the open event.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PluginDataHandler.h"
#include "services/DesktopAnalyticsService.h"
#include "services/DesktopNotificationService.h"
#include "services/MenuFirebaseManager.h"
#include "services/NotificationManager.h"
#include "services/NotificationTexts.h"
#include "services/TarnFirebaseAnalytics.h"
#include "services/TarnNotification.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/UiTap.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using P = DesktopNotificationService::Permission;

// A scratch directory that lives as long as the object. The name joins the process id with the
// object's own address, so test binaries running side by side, and two instances alive at once in
// one test, get different directories.
struct TempDir {
  fs::path path = fs::temp_directory_path() /
                  ("propwash-notify-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// Signed, fractional hours, negative once the time has passed. The clock is read on every call, so
// a reminder posted for 12 h later measures slightly under 12. That is why callers compare with a
// tolerance, where 0.01 is 36 seconds.
double HoursFromNow(walltime::TimePoint t) {
  return std::chrono::duration<double, std::ratio<3600>>(t - walltime::Now()).count();
}

// The front over a fresh desktop schedule.
struct Service {
  // Declared before sdk so that it is destroyed after it: the directory is still there when this
  // struct lets go of the service.
  TempDir dir;
  std::shared_ptr<DesktopNotificationService> sdk;
  explicit Service(P permission = P::Granted, int opened = -1) {
    sdk = std::make_shared<DesktopNotificationService>(dir.path, permission, opened);
    TarnNotification::SetService(sdk);
  }
  // The front holds the service statically, so it has to be cleared here or the next test would
  // post into this one's schedule.
  ~Service() { TarnNotification::SetService(nullptr); }
  // Returns a pointer into the service's own entries, or null when the id is absent. Call it again
  // after anything that posts, clears or delivers instead of keeping the pointer.
  const DesktopNotificationService::Entry* Get(int id) const {
    for (const auto& e : sdk->Entries())
      if (e.id == id) return &e;
    return nullptr;
  }
  // Ids come in the order Listing gives them, so comparing with a vector checks order as well as
  // membership.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& e : DesktopNotificationService::Listing(sdk->Entries())) ids.push_back(e["id"]);
    return ids;
  }
};

// A menu scene with its NotificationManager; the world has `scenes` build indexes.
struct Menu {
  // Comes before the world so that the preference store is installed before any component exists
  // and is removed only after the world has been destroyed.
  fixture::Progress progress;
  engine::World w;
  engine::ui::UiEventSystem* events = &w.AddSubsystem<engine::ui::UiEventSystem>(w);
  engine::ui::Button* settings = nullptr;
  NotificationManager* manager = nullptr;
  int initialized = 0;

  explicit Menu(int scenes = 3, std::vector<int> unlock = {}) {
    for (int i = 0; i < scenes; ++i) w.AddScene("s" + std::to_string(i), [](engine::Scene&) {});
    // The event is static and outlives this struct, while the lambda captures this. Registering
    // under this as the key lets the destructor remove exactly this handler.
    NotificationManager::OnNotificationInitialized.Add(this, [this] { ++initialized; });
    menuUnlock = std::move(unlock);
  }
  ~Menu() { NotificationManager::OnNotificationInitialized.RemoveAll(this); }
  std::vector<int> menuUnlock;
  bool withAnalytics = false;

  // Opens the menu at `level` and runs its first frame.
  void Open(int level) {
    // The level has to be stored before the manager wakes, because which reminders get posted
    // depends on it.
    LevelDataHandler::SetCurrentLevel(level);
    w.LoadSceneNow(0);
    engine::ui::RectTransform* canvas = engine::ui::CreateCanvas(w, "Menu");
    settings = engine::ui::CreateButton(w, "SettingsButton", *canvas, {300, 110}, "SETTINGS", engine::Vec4(1));
    engine::SceneObject* o = w.CreateObject("NotificationManager");
    // Kept inactive while the components are added and their fields filled in, so that they wake
    // with the button and unlock levels already set. The step at the end then runs the first
    // frame.
    o->SetActive(false);
    manager = o->AddComponent<NotificationManager>();
    manager->settingsButton = settings;
    manager->menuUIManager.challengesUnlockLevelInOrder = menuUnlock;
    if (withAnalytics) o->AddComponent<MenuFirebaseManager>();
    o->SetActive(true);
    w.Step(1.f / 60);
  }
};

TEST(NotificationsTest, ChannelIsTheDefaultOne) {
  Service s;
  TarnNotification::RegisterNotificationChannel();
  // The second call is deliberate: registering again must leave one channel, not add another.
  TarnNotification::RegisterNotificationChannel();
  ASSERT_EQ(s.sdk->Channels().size(), 1u);
  const NotificationChannel& c = s.sdk->Channels()[0];
  EXPECT_EQ(c.id, "channel_id");
  EXPECT_EQ(c.name, "Default Channel");
  EXPECT_EQ(c.description, "Generic notifications");
  EXPECT_EQ(c.importance, 3);
  EXPECT_FALSE(c.canShowBadge || c.enableLights || c.enableVibration || c.canBypassDnd);
  EXPECT_EQ(c.lockScreenVisibility, 0);
}

// Posts id 1 twice and checks what the second call does. While the first is still scheduled,
// reschedule decides: true replaces it with "new" at 3 h, false keeps "old" at 5 h even though
// resend is set. Once the first has been delivered it is removed either way, and resend decides
// whether the new one is posted, under id 1000.
TEST(NotificationsTest, PostingFollowsTheStatusOfTheId) {
  struct Case {
    const char* what;
    bool delivered;  // the old one has fired
    bool reschedule, resend;
    std::vector<int> ids;  // afterwards
    const char* title1;    // of id 1 afterwards, if any
  } cases[] = {
      {"scheduled, moved", false, true, false, {1}, "new"},
      {"scheduled, kept", false, false, true, {1}, "old"},
      {"delivered, cleared", true, true, false, {}, nullptr},
      {"delivered, re-sent under a new id", true, false, true, {1000}, nullptr},
  };
  for (const Case& c : cases) {
    Service s;
    // A delay of -1 hour puts the fire time in the past, so the DeliverDue call below finds it due
    // and marks it delivered. With 5 hours it stays scheduled.
    TarnNotification::SendNotification("old", "t", c.delivered ? -1.f : 5.f, 1, false, false);
    if (c.delivered) s.sdk->DeliverDue(walltime::Now(), false);
    TarnNotification::SendNotification("new", "t", 3.f, 1, c.reschedule, c.resend);
    EXPECT_EQ(s.Ids(), c.ids) << c.what;
    if (c.title1) {
      ASSERT_NE(s.Get(1), nullptr) << c.what;
      EXPECT_EQ(s.Get(1)->notification.title, c.title1) << c.what;
      EXPECT_NEAR(HoursFromNow(s.Get(1)->notification.fireTime), c.reschedule ? 3 : 5, 0.01) << c.what;
    }
  }
}

TEST(NotificationsTest, MovingADatedOneLogsItsTitle) {
  Service s;
  const auto at = walltime::Now() + 48h;
  TarnNotification::SendNotification("One Mission Away!", "t", at, 4, true, true);
  // Capturing starts after the first post, so the expected line can only come from the second one,
  // which finds id 4 still scheduled.
  engine::LogCapture log;
  TarnNotification::SendNotification("One Mission Away!", "t", at + 1h, 4, true, true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "One Mission Away!:Scheduled"));
}

TEST(NotificationsTest, MenuAtTheDailyRewardLevelSchedulesEverything) {
  // Berlin: 19:00 local is not 19:00 UTC, so a slip into UTC would show.
  const char* oldTz = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned. After this, oldTz serves
  // only to tell whether the variable was set at all.
  const std::string savedTz = oldTz ? oldTz : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  {
    // The inner block destroys the menu and service before the time zone is put back, so all their
    // work happens in Berlin time.
    Service s;
    Menu menu;
    menu.Open(8);
    EXPECT_EQ(s.Ids(), (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    namespace nt = notificationtexts;
    const NotificationText* dated[] = {&nt::kInactive2Days, &nt::kInactive7Days, &nt::kInactive15Days};
    const int days[] = {2, 7, 15};
    for (int k = 0; k < 3; ++k) {
      const auto* e = s.Get(dated[k]->id);
      EXPECT_EQ(e->notification.title, dated[k]->title);
      EXPECT_EQ(e->notification.text, dated[k]->text);
      // The text starts with a ten-character date and a T, so the eight characters from index 11
      // are the time of day. The next check compares the whole text and so covers the day too.
      EXPECT_EQ(walltime::LocalText(e->notification.fireTime).substr(11, 8), "19:00:00");
      EXPECT_EQ(walltime::LocalText(e->notification.fireTime),
                walltime::LocalText(walltime::LocalDayAt(walltime::Now(), days[k], 19)));
    }
    EXPECT_EQ(s.Get(1)->notification.title, nt::kChallengeAvailable.title);
    EXPECT_EQ(s.Get(1)->notification.text, nt::kChallengeAvailable.text);
    EXPECT_NEAR(HoursFromNow(s.Get(1)->notification.fireTime), 12, 0.01);
    for (int id = 7; id <= 12; ++id) {
      EXPECT_EQ(s.Get(id)->notification.title, nt::kDailyRewardTitle);
      EXPECT_EQ(s.Get(id)->notification.text, nt::kDailyRewardText);
      // The ids count days: 7 is due in 24 h, 8 in 48 h, and so on up to 12 in 144 h.
      EXPECT_NEAR(HoursFromNow(s.Get(id)->notification.fireTime), 24.0 * (id - 6), 0.01) << id;
    }
    EXPECT_TRUE(PluginDataHandler::GetFirstTimeNotificationPermissionRequestStatus());
    EXPECT_EQ(menu.initialized, 1);

    // A later start at level 9 leaves the calendar reminders where they were.
    std::vector<walltime::TimePoint> before;
    for (int id = 7; id <= 12; ++id) before.push_back(s.Get(id)->notification.fireTime);
    // These fire times are offsets from the moment of posting. The pause makes sure that a
    // reminder posted again would get a visibly different time, so the equality below proves it
    // was left alone.
    std::this_thread::sleep_for(20ms);
    menu.Open(9);
    for (int id = 7; id <= 12; ++id) EXPECT_EQ(s.Get(id)->notification.fireTime, before[id - 7]) << id;
    EXPECT_EQ(menu.initialized, 2);
  }
  // An unset TZ is not the same as an empty one, so it is unset again instead of being written
  // back as "". The tzset call makes the C library pick up the change.
  if (oldTz) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Level 5 leaves out id 1 and the calendar ids 7 to 12, which level 8 does schedule. The
// initialized event still fires once.
TEST(NotificationsTest, BelowTheChallengeLevelOnlyTheInactivityReminders) {
  Service s;
  Menu menu;
  menu.Open(5);
  EXPECT_EQ(s.Ids(), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(menu.initialized, 1);
}

// The reminder is due 12 h after the oldest play that lies within the last 12 h. Plays 3 h and 10
// h ago give 12 - 10 = 2 h, while one from 13 h ago no longer counts and leaves the full 12 h.
// With unlock levels 1, 20, 20 at level 10 only the first challenge counts, giving 12 - 3 = 9 h.
TEST(NotificationsTest, ChallengeReminderWaitsForTheOldestRecentPlay) {
  const auto now = walltime::Now();
  struct Case {
    const char* what;
    std::vector<std::string> played;  // challenges 1..3
    std::vector<int> unlock;
    double hours;
  } cases[] = {
      {"3 h and 10 h ago", {walltime::LocalText(now - 3h), walltime::LocalText(now - 10h), ""}, {1, 1, 1}, 2},
      {"none played", {"", "", ""}, {1, 1, 1}, 12},
      {"too old", {walltime::LocalText(now - 13h), "", ""}, {1, 1, 1}, 12},
      {"locked one ignored", {walltime::LocalText(now - 3h), walltime::LocalText(now - 10h), ""}, {1, 20, 20}, 9},
      {"unparsable skipped", {"yesterday-ish", walltime::LocalText(now - 10h), ""}, {1, 1, 1}, 2},
      {"UTC text", {walltime::UtcText(now - 11h), "", ""}, {1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    Service s;
    Menu menu(6, c.unlock);  // three challenge scenes
    // Has to run between constructing the menu and opening it: the constructor installs a fresh
    // store, and Open reads the times. Challenge numbers start at 1.
    for (int i = 0; i < 3; ++i) LevelDataHandler::SetChallengePlayedTime(i + 1, c.played[i]);
    engine::LogCapture log;
    menu.Open(10);
    ASSERT_NE(s.Get(1), nullptr) << c.what;
    EXPECT_NEAR(HoursFromNow(s.Get(1)->notification.fireTime), c.hours, 0.02) << c.what;
    // Only the row with the unreadable time may warn, and just once. The empty strings of unplayed
    // challenges must stay silent.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), std::string(c.what) == "unparsable skipped" ? 1u : 0u) << c.what;
  }
}

// Both cases start without permission, so opening the menu posts nothing, raises no event and
// leaves the first-request flag unset. Ask is granted when the button requests it, Denied stays
// refused. The grant posts 1, 4, 5 and 6, but not the calendar reminders, even at level 8.
TEST(NotificationsTest, WithoutPermissionTheSettingsButtonAsks) {
  struct Case {
    P answer;
    std::vector<int> afterAsking;
  } cases[] = {{P::Denied, {}}, {P::Ask, {1, 4, 5, 6}}};
  for (const Case& c : cases) {
    Service s(c.answer);
    Menu menu;
    menu.Open(8);
    EXPECT_TRUE(s.sdk->Entries().empty());
    EXPECT_EQ(menu.initialized, 0);
    EXPECT_FALSE(PluginDataHandler::GetFirstTimeNotificationPermissionRequestStatus());
    fixture::TapButton(menu.w, *menu.events, *menu.settings);
    EXPECT_EQ(s.sdk->PermissionRequests(), 1);
    EXPECT_EQ(s.Ids(), c.afterAsking);
    if (!c.afterAsking.empty()) {
      EXPECT_NEAR(HoursFromNow(s.Get(1)->notification.fireTime), 12, 0.01);  // at any level
      EXPECT_EQ(s.sdk->Channels().size(), 1u);
    }
    fixture::TapButton(menu.w, *menu.events, *menu.settings);
    // A refusal asks again on the next click; a grant stops asking.
    EXPECT_EQ(s.sdk->PermissionRequests(), c.answer == P::Denied ? 2 : 1);
  }
}

TEST(NotificationsTest, DueOnesAreDeliveredAndADeliveredReminderIsNotPostedAgain) {
  Service s;
  TarnNotification::RegisterNotificationChannel();
  // A delay of -0.01 h is 36 seconds in the past, so this one is due at once, while id 4 stays
  // five hours ahead.
  TarnNotification::SendNotification("New Challenge Awaits!", "go", -0.01f, 1, true, false);
  TarnNotification::SendNotification("later", "x", 5.f, 4, true, true);
  engine::LogCapture log;
  s.sdk->DeliverDue(walltime::Now(), false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Notification 1: New Challenge Awaits! | go"));
  EXPECT_EQ(s.sdk->CheckScheduledNotificationStatus(1), NotificationStatus::Delivered);
  EXPECT_EQ(s.sdk->CheckScheduledNotificationStatus(4), NotificationStatus::Scheduled);
  EXPECT_FALSE(s.Get(1)->shown);  // arriving while the game runs clears the tray
  // The file says so too.
  std::vector<DesktopNotificationService::Entry> saved;
  std::string error;
  // Reads the file back separately from the service's memory, which shows that the delivery was
  // saved and not just noted.
  ASSERT_TRUE(DesktopNotificationService::ReadSchedule(s.sdk->ScheduleFile(), saved, error));
  EXPECT_TRUE(saved[0].delivered);

  Menu menu;
  // Level 8 normally schedules id 1. Here the manager finds it already delivered, so the post only
  // clears it, as in the "delivered, cleared" row above.
  menu.Open(8);
  EXPECT_EQ(s.Get(1), nullptr);  // cleared, not re-posted
}

TEST(NotificationsTest, BadScheduleFiles) {
  {
    TempDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the service reads it. The JSON breaks off midway, so the whole file is set aside
    // under a ".corrupt-" name with one warning.
    std::ofstream(dir.path / "notifications.json") << "{\"notifications\": [ {\"id\": 4";
    engine::LogCapture log;
    DesktopNotificationService sdk(dir.path, P::Granted);
    EXPECT_TRUE(sdk.Entries().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, 1);
  }
  {
    TempDir dir;
    std::ofstream(dir.path / "notifications.json")
        << R"({"notifications": [{"id": 4, "title": "a", "text": "b", "channel": "channel_id",
              "fire_time": "2030-01-01T19:00:00+01:00", "status": "scheduled"},
             {"id": -3, "title": "a", "text": "b", "channel": "c", "fire_time": "2030-01-01T19:00:00Z", "status": "scheduled"},
             {"id": 5, "title": "a", "text": "b", "channel": "c", "fire_time": "soon", "status": "scheduled"}]})";
    engine::LogCapture log;
    DesktopNotificationService sdk(dir.path, P::Granted);
    // Bad entries are dropped one by one: the negative id and the unreadable time cost a warning
    // each, and the valid entry survives. Its 19:00 at +01:00 is 18:00 UTC.
    ASSERT_EQ(sdk.Entries().size(), 1u);
    EXPECT_EQ(walltime::UtcText(sdk.Entries()[0].notification.fireTime), "2030-01-01T18:00:00.000Z");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
  }
  {
    TempDir dir, elsewhere;
    std::ofstream(elsewhere.path / "victim") << "keep";
    // The schedule path is a link to a file outside the directory. Posting must neither follow it
    // nor write through it, so the status is Unavailable and the target keeps its text.
    fs::create_symlink(elsewhere.path / "victim", dir.path / "notifications.json");
    auto sdk = std::make_shared<DesktopNotificationService>(dir.path, P::Granted);
    TarnNotification::SetService(sdk);
    TarnNotification::SendNotification("x", "y", 1.f, 1, true, true);
    TarnNotification::SetService(nullptr);
    EXPECT_EQ(sdk->CheckScheduledNotificationStatus(1), NotificationStatus::Unavailable);
    std::ifstream in(elsewhere.path / "victim");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep");
  }
}

// The event name is built from the opened id. Id 3 has no name of its own, which leaves just the
// suffix, and -1 means that no notification was opened, so nothing is sent.
TEST(NotificationsTest, OpenEventNamesTheNotification) {
  struct Case {
    int opened;
    std::vector<std::string> sent;
  } cases[] = {{5, {"inactive_7_days_notification_open"}},
               {12, {"daily_reward_7_day_notification_open"}},
               {3, {"_notification_open"}},
               {-1, {}}};
  for (const Case& c : cases) {
    TempDir analyticsDir;
    auto analytics = std::make_shared<DesktopAnalyticsService>(analyticsDir.path, "t");
    TarnFirebaseAnalytics::SetService(analytics);
    // This flag is static and limits the event to one per run. Each case resets it to act as a new
    // run, and the second Open below must not send again.
    MenuFirebaseManager::NotificationOpenSent = false;
    Service s(P::Granted, c.opened);
    Menu menu;
    menu.withAnalytics = true;
    menu.Open(3);
    menu.Open(4);  // the menu again in the same run
    std::vector<std::string> sent;
    std::ifstream in(analytics->RecordFile());
    for (std::string line; std::getline(in, line);) sent.push_back(nlohmann::json::parse(line)["event"]);
    EXPECT_EQ(sent, c.sent) << c.opened;
    TarnFirebaseAnalytics::SetService(nullptr);
  }
  MenuFirebaseManager::NotificationOpenSent = false;
}
}  // namespace

namespace {
TEST(MenuAnalyticsTest, SlidersAreCrossedAndReportEveryChangeBelowOne) {
  TempDir dir;
  auto analytics = std::make_shared<DesktopAnalyticsService>(dir.path, "t");
  TarnFirebaseAnalytics::SetService(analytics);
  fixture::Progress progress;
  engine::World w;
  engine::ui::RectTransform* canvas = engine::ui::CreateCanvas(w, "Menu");
  engine::ui::Slider* music = engine::ui::CreateSlider(w, "MusicSlider", *canvas, {400, 40}, engine::Vec4(1));
  engine::ui::Slider* sounds = engine::ui::CreateSlider(w, "SfxSlider", *canvas, {400, 40}, engine::Vec4(1));
  for (auto* s : {music, sounds}) {
    s->SetMaxValue(3);
    // Set without notifying, and above one, so the sliders start in a state that reports nothing.
    s->SetValueWithoutNotify(1.5f);
  }
  engine::SceneObject* o = w.CreateObject("MenuFirebaseManager");
  o->SetActive(false);
  auto* m = o->AddComponent<MenuFirebaseManager>();
  m->musicSlider = music;
  m->soundsSlider = sounds;
  o->SetActive(true);
  for (float v : {2.f, 0.9f, 0.5f, 0.f}) music->SetValue(v);
  sounds->SetValue(0.99f);
  sounds->SetValue(1.f);
  std::vector<std::string> sent;
  std::ifstream in(analytics->RecordFile());
  for (std::string line; std::getline(in, line);) sent.push_back(nlohmann::json::parse(line)["event"]);
  EXPECT_EQ(sent, (std::vector<std::string>{"sound_disabled", "sound_disabled", "sound_disabled", "music_disabled"}));
  TarnFirebaseAnalytics::SetService(nullptr);
}
}  // namespace
// The schedule is read under the same rules as every file: duplicate fields and absurd nesting are
// refused in one line, never silently taken or recursed into.
TEST(DesktopNotificationScheduleTest, StrictJsonRulesApply) {
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      {"duplicate field", R"({"notifications": [], "notifications": [{"id": 1}]})", "notifications: duplicate field"},
      {"deep nesting", "{\"notifications\": " + std::string(100000, '['), "nested deeper than 64 levels"},
      {"not an object", "[]", "expected an object with a \"notifications\" array"},
  };
  // Found by fuzzing: a fire time in year 1015 overflowed the clock; now that entry is skipped.
  {
    engine::LogCapture log;
    std::vector<DesktopNotificationService::Entry> out;
    std::string error;
    // An entry with an unusable time does not fail the parse: the call returns true, leaves the
    // entry out and logs one warning. The cases further down are faults of the document as a whole
    // and make it return false.
    EXPECT_TRUE(DesktopNotificationService::ParseSchedule(
        R"({"notifications": [{"id": 4, "title": "a", "text": "b", "channel": "c",
            "fire_time": "1015-01-01T19:00:00+01:00", "status": "scheduled"}]})",
        "notifications.json", out, error))
        << error;
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  }
  for (const auto& c : cases) {
    std::vector<DesktopNotificationService::Entry> out;
    std::string error;
    EXPECT_FALSE(DesktopNotificationService::ParseSchedule(c.text, "notifications.json", out, error)) << c.what;
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the message begins with the file name.
    EXPECT_EQ(error.rfind("notifications.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}
