// The real binary's notification schedule, its listing command and the open event.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunBinary.h"
#include "services/WallTime.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Parses without throwing, so output that is not JSON fails the array check and is printed.
json Listing(const std::string& data) {
  RunOutput r = RunPropwash({"notifications", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const json j = json::parse(r.out, nullptr, false);
  EXPECT_TRUE(j.is_array()) << r.out;
  return j;
}

std::vector<int> Ids(const json& list) {
  std::vector<int> ids;
  for (const auto& e : list) ids.push_back(e["id"]);
  return ids;
}

// The pointer leads into the given list, so the list must outlive it: keep the result of Listing
// in a variable and do not pass it directly. An absent id gives null, and callers that dereference
// at once rely on the ids being there.
const json* Entry(const json& list, int id) {
  for (const auto& e : list)
    if (e["id"] == id) return &e;
  return nullptr;
}

// Measured against the clock at the moment of the call, some time after the game scheduled the
// entry, so callers compare with a tolerance.
double HoursFromNow(const json& e) {
  auto t = walltime::Parse(e["fire_time"].get<std::string>());
  EXPECT_TRUE(t.has_value()) << e.dump();
  return std::chrono::duration<double, std::ratio<3600>>(*t - walltime::Now()).count();
}

// Counts lines, each at most once. The closing quote in the search text keeps longer names with
// the same beginning out.
int Count(const std::string& out, const std::string& event) {
  int n = 0;
  for (const auto& l : Lines(out)) n += l.find("\"event\":\"" + event + "\"") != std::string::npos;
  return n;
}

std::vector<std::string> AnalyticsEvents(const std::string& data) {
  std::vector<std::string> out;
  std::ifstream in(data + "/analytics.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line)["event"]);
  return out;
}

TEST(NotificationsAppTest, GrantedAtLevelEightThenLevelNine) {
  const std::string data = MakeTempDir("notify");
  RunOutput r = RunPropwash({"--headless", "--scene", "2", "--level", "8", "--frames", "10", "--events", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(r.out, "NotificationManager.OnNotificationInitialized"), 1);
  const json list = Listing(data);
  ASSERT_EQ(Ids(list), (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Ids 4, 5 and 6 fall 2, 7 and 15 calendar days ahead at 19:00 local time. Since they do not
  // depend on the moment of the run, their text is compared exactly.
  const int days[] = {2, 7, 15};
  for (int k = 0; k < 3; ++k) {
    const json& e = *Entry(list, 4 + k);
    EXPECT_EQ(e["fire_time"], walltime::LocalText(walltime::LocalDayAt(walltime::Now(), days[k], 19)));
    EXPECT_EQ(e["status"], "scheduled");
  }
  EXPECT_EQ((*Entry(list, 4))["title"], "One Mission Away!");
  EXPECT_EQ((*Entry(list, 5))["text"], "Jump back into the action. New challenges and rewards are waiting for you! \U0001F396");
  EXPECT_EQ((*Entry(list, 1))["title"], "New Challenge Awaits!");
  // The tolerance of 0.05 hours is three minutes, enough for the time between the run and this
  // check.
  EXPECT_NEAR(HoursFromNow(*Entry(list, 1)), 12, 0.05);
  for (int id = 7; id <= 12; ++id) {
    EXPECT_EQ((*Entry(list, id))["title"], "Claim Your Daily Reward Now!");
    // The daily entries are a day apart: id 7 is due in 24 hours and id 12 in 144.
    EXPECT_NEAR(HoursFromNow(*Entry(list, id)), 24.0 * (id - 6), 0.05) << id;
  }
  // The flag is stored; the schedule is not in the store.
  RunOutput prefs = RunPropwash({"prefs", "dump", "--data-dir", data});
  const json stored = json::parse(prefs.out);
  // The default of 0 makes a missing key fail the comparison instead of throwing.
  EXPECT_EQ(stored.value("first_notification_permission_request_status", 0), 1);
  for (const auto& [key, value] : stored.items())  // the menu's own keys besides
    if (key.find("notification") != std::string::npos) {
      EXPECT_EQ(key, "first_notification_permission_request_status");
    }

  RunOutput again = RunPropwash({"--headless", "--scene", "2", "--level", "9", "--frames", "10", "--data-dir", data});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const json later = Listing(data);
  // Whole entries are compared, fire time included, so a second start must leave the daily
  // reminders as they were and not push them later.
  for (int id = 7; id <= 12; ++id) EXPECT_EQ(*Entry(later, id), *Entry(list, id)) << id;
  fs::remove_all(data);
}

TEST(NotificationsAppTest, ChallengeReminderWhenTheOldestRecentPlayTurnsTwelveHoursOld) {
  const std::string data = MakeTempDir("notify-challenge");
  using namespace std::chrono_literals;
  // Read once, so both stored play times count back from the same moment.
  const auto now = walltime::Now();
  // Challenges 1 and 2 unlock at levels 5 and 7: both open at level 10.
  for (auto [id, ago] : {std::pair{1, 3h}, std::pair{2, 10h}})
    ASSERT_EQ(RunPropwash({"prefs", "set", std::to_string(id) + "_played_time",
                           walltime::LocalText(now - ago), "--text", "--data-dir", data})
                  .exitCode,
              0);
  RunOutput r = RunPropwash({"--headless", "--scene", "2", "--level", "10", "--frames", "10", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json list = Listing(data);
  ASSERT_NE(Entry(list, 1), nullptr) << list.dump();
  // The play of 10 hours ago is the older one and turns twelve hours old in 12 - 10 = 2 hours. The
  // one of 3 hours ago would give 9.
  EXPECT_NEAR(HoursFromNow(*Entry(list, 1)), 2, 0.05);
  fs::remove_all(data);
}

TEST(NotificationsAppTest, DeniedSchedulesNothing) {
  const std::string data = MakeTempDir("notify-denied");
  RunOutput r = RunPropwash({"--headless", "--scene", "2", "--level", "8", "--frames", "10", "--events",
                             "--notification-permission", "denied", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(r.out, "NotificationManager.OnNotificationInitialized"), 0);
  EXPECT_TRUE(Listing(data).empty());
  // Checks that the key is absent, not that it is 0: a refusal leaves no trace in the store.
  EXPECT_EQ(json::parse(RunPropwash({"prefs", "dump", "--data-dir", data}).out).count(
                "first_notification_permission_request_status"),
            0u);
  fs::remove_all(data);
}

TEST(NotificationsAppTest, OpenedFromANotification) {
  struct Case {
    std::vector<std::string> extra;
    std::vector<std::string> sent;
  } cases[] = {
      {{"--opened-from-notification", "5"}, {"inactive_7_days_notification_open"}},
      {{"--opened-from-notification", "77"}, {"_notification_open"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so events from the case before cannot show up in this one's
    // log.
    const std::string data = MakeTempDir("notify-open");
    std::vector<std::string> args{"--headless", "--scene", "2", "--level", "3", "--frames", "10", "--data-dir", data};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    RunOutput r = RunPropwash(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(AnalyticsEvents(data), c.sent);
    fs::remove_all(data);
  }
}

TEST(NotificationsAppTest, BadOptions) {
  // One case each for an unknown word, a value that is not a number, and a surplus argument. All
  // must end with code 2 and a message on the error stream.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--notification-permission", "maybe"},
                                                                {"--opened-from-notification", "five"},
                                                                {"notifications", "extra"}}) {
    RunOutput r = RunPropwash(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_FALSE(r.err.empty());
  }
}
}  // namespace
