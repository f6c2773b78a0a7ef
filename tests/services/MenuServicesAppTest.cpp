// The real binary's menu analytics and the permission request, driven through the menu's controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunBinary.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Leading part of the control paths used in the script steps; the paths name nested objects from
// the canvas downwards.
const std::string kSafe = "MenuCanvas/SafeArea/";

// Each test owns one data directory, and every run of the binary in that test shares it.
// Preferences are therefore set before Menu, and files written by one run are still there in the
// next.
class MenuServices : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir("menu-services"); }
  void TearDown() override { fs::remove_all(dir); }

  // Writes through the binary's own command, so the value is stored in the form the game reads.
  // The ASSERT leaves only this helper when it fails.
  void Set(const std::string& key, int value) {
    ASSERT_EQ(RunPropwash({"prefs", "set", key, std::to_string(value), "--int", "--data-dir", dir}).exitCode, 0);
  }
  RunOutput Menu(const std::vector<std::string>& steps, std::vector<std::string> extra = {}) {
    const std::string script = dir + "/steps.txt";
    std::ofstream out(script);
    for (const auto& s : steps) out << s << "\n";
    // Closed before the binary starts, since the steps could otherwise still sit in the stream's
    // buffer.
    out.close();
    std::vector<std::string> args{"--headless", "--data-dir", dir, "--scene", "2", "--frames", "600", "--ui-script", script};
    // Extra options go after the standard ones, which lets a test give an option such as --frames
    // a second time.
    args.insert(args.end(), extra.begin(), extra.end());
    return RunPropwash(args);
  }
  // Reads the event names in the order they were written. A run that sent nothing may leave no
  // file, which gives an empty list.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    std::ifstream in(dir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line)["event"]);
    return out;
  }
  std::vector<int> Scheduled() const {
    RunOutput r = RunPropwash({"notifications", "--data-dir", dir});
    std::vector<int> ids;
    for (const auto& e : json::parse(r.out)) ids.push_back(e["id"]);
    return ids;
  }
  std::string dir;
};

TEST_F(MenuServices, PlaneSpeedUpgradeToThree) {
  Set("current_level", 6);
  Set("coin_count", 1000);
  // Starts the plane at speed level 2 so that one press takes it to 3, the number expected in the
  // event's name. The coins set above pay for it.
  Set("1_plane_Speed_level", 2);
  RunOutput r = Menu({"wait 0.5", "click " + kSafe + "PlaneOffer/UpgradeButton", "wait 0.2",
                      "click " + kSafe + "UpgradePanel/SpeedRow/UpgradeButton", "wait 0.2", "quit"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Sent(), std::vector<std::string>{"upgrade_sparrow_3_speed"});
}

TEST_F(MenuServices, SlidersBelowOneSendTheOtherOnesNameEveryTime) {
  const std::string panel = kSafe + "SettingsPanel/";
  RunOutput r = Menu({"wait 0.3", "click " + kSafe + "TopBar/SettingsButton", "wait 0.1",
                      "slider " + panel + "MusicRow/MusicSlider 2", "slider " + panel + "MusicRow/MusicSlider 1.2",
                      "wait 0.1", "quit"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Both slider values, 2 and 1.2, lie above the threshold. The empty log also means that the
  // counts after the second run belong to that run alone.
  EXPECT_TRUE(Sent().empty()) << "nothing at 1 or above";

  r = Menu({"wait 0.3", "click " + kSafe + "TopBar/SettingsButton", "wait 0.1",
            "slider " + panel + "MusicRow/MusicSlider 2", "slider " + panel + "MusicRow/MusicSlider 0.9",
            "slider " + panel + "MusicRow/MusicSlider 0.5", "slider " + panel + "MusicRow/MusicSlider 0",
            "slider " + panel + "EffectsRow/SfxSlider 0.4", "wait 0.1", "quit"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A tap lands a hair off the value and the script then settles on it: one or two changes a step,
  // each below 1 reported.
  const auto sent = Sent();
  const auto music = std::count(sent.begin(), sent.end(), "music_disabled");
  const auto sound = std::count(sent.begin(), sent.end(), "sound_disabled");
  // The names are crossed: the music slider sends sound_disabled and the effects slider
  // music_disabled. The music slider has three steps below 1, at one or two changes each, which
  // makes 3 to 6 events. The effects slider has one such step, which makes 1 or 2.
  EXPECT_GE(sound, 3);
  EXPECT_LE(sound, 6);
  EXPECT_GE(music, 1);
  EXPECT_LE(music, 2);
  // The two counts must add up to the whole list, so no other event was sent.
  EXPECT_EQ(sound + music, static_cast<long>(sent.size()));
  EXPECT_EQ(sent.back(), "music_disabled");  // the effects slider came last
}

TEST_F(MenuServices, SettingsButtonAsksForThePermission) {
  Set("current_level", 8);
  struct Case {
    const char* answer;
    std::vector<int> ids;
  } cases[] = {{"ask", {1, 4, 5, 6}}, {"denied", {}}};
  for (const Case& c : cases) {
    // Without this, the schedule from the granted case would still be listed in the denied case.
    fs::remove(dir + "/notifications.json");
    RunOutput r = Menu({"wait 0.3", "click " + kSafe + "TopBar/SettingsButton", "wait 0.2", "quit"},
                       {"--notification-permission", c.answer});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The request is logged whatever the answer; only the schedule below differs.
    EXPECT_NE(r.err.find("Notifications: asking for android.permission.POST_NOTIFICATIONS"), std::string::npos)
        << c.answer;
    EXPECT_EQ(Scheduled(), c.ids) << c.answer;
  }
}
}  // namespace

namespace {
TEST_F(MenuServices, DebugNotificationButtonSixPresses) {
  // Paced to the wall clock (a loopback probe address nobody answers; level 3 never checks it), so
  // the notifications due three seconds after each press come due while the run lasts.
  std::vector<std::string> steps{"wait 0.5"};
  // The last press comes at about 0.5 + 5 x 0.2 = 1.5 seconds, so its notification is due near
  // 4.5. The script runs until about 6.2, which leaves room for it to be delivered.
  for (int i = 0; i < 6; ++i) steps.insert(steps.end(), {"click DebugCanvas/DebugPanel/NotificationButton", "wait 0.2"});
  steps.insert(steps.end(), {"wait 4.5", "quit"});
  Set("current_level", 3);
  RunOutput r = Menu(steps, {"--debug-panel", "--frames", "3000", "--probe-url", "http://127.0.0.1:9/generate_204"});
  // Exit code 2 together with the option's name means the build does not know the option. Any
  // other failure still reaches the assertion below.
  if (r.exitCode == 2 && r.err.find("--debug-panel") != std::string::npos) GTEST_SKIP() << "a build without the panels";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json list = json::parse(RunPropwash({"notifications", "--data-dir", dir}).out);
  std::vector<int> ids;
  for (const auto& e : list) {
    ids.push_back(e["id"]);
    EXPECT_EQ(e["status"], "delivered") << e.dump();
    EXPECT_NE(r.err.find("Notification " + std::to_string(e["id"].get<int>()) + ": " + e["title"].get<std::string>()),
              std::string::npos)
        << r.err;
  }
  // Six presses leave five entries, as the listing holds one entry for each id.
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5, 6}));
  EXPECT_EQ(list[1]["title"], "Time’s Ticking: Take on [challengeTitle]!");
}
}  // namespace
