// Challenges played by the real binary headless, with the store of a player at the challenge's level.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "RunBinary.h"

namespace {
// Bomb 1 and gun 1 fitted to plane 1 at the upgrade level a player at `level` has.
std::string PlayerAt(int level) {
  std::string dir = MakeTempDir("challenge");
  // Integer division raises the level by one every five levels: player level 6, 8 or 10 gives 2,
  // level 13 gives 3, and from level 21 on the cap of 5 holds.
  const int upgrade = std::min(1 + (level - 1) / 5, 5);
  const std::vector<std::pair<std::string, int>> values = {
      {"Gun_1_count", 1},        {"Gun_1_1_plane_id", 1},  {"Gun_1_1_1_slot_id", 2}, {"Gun_1_1_level", upgrade},
      {"Bomb_1_count", 1},       {"Bomb_1_1_plane_id", 1}, {"Bomb_1_1_1_slot_id", 1}, {"Bomb_1_1_level", upgrade},
      {"current_level", level}};
  for (const auto& [key, value] : values) {
    SetPref(dir, key, value);
  }
  // The directory is the caller's to delete.
  return dir;
}

// Picks the first JSON line with a "summary" key out of the mixed output and skips lines that do
// not parse.
nlohmann::json Summary(const std::string& out) {
  for (const auto& line : Lines(out)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.contains("summary")) return j["summary"];
  }
  return {};
}

// Reads the saved store through a separate run of the binary. Unlike the line scanners here, this
// parse throws if the output is not JSON.
nlohmann::json Store(const std::string& dir) {
  return nlohmann::json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out);
}
}  // namespace

TEST(ChallengeScenarioTest, TheFirstChallengeIsWonOnceForItsGemsAndASecondWinAddsNothing) {
  const std::string dir = PlayerAt(6);
  // Both rounds play on one data directory, so the second starts from the store the first win
  // left. The gem count must read 5 after each: the reward is paid in round 0 and not again.
  for (int round = 0; round < 2; ++round) {
    RunOutput r = RunPropwash({"--headless", "--scene", "3", "--autopilot", "--seed", "3", "--data-dir", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto s = Summary(r.out);
    EXPECT_EQ(s["challenge"], 1) << r.out;
    EXPECT_EQ(s["result"], "win") << r.out;
    const auto store = Store(dir);
    // Per-challenge keys start with the challenge's number. Scene numbers are two higher, so scene
    // 3 plays challenge 1.
    EXPECT_EQ(store["1_win_status"], 1);
    EXPECT_EQ(store["gem_count"], 5) << "round " << round;
    EXPECT_EQ(store["challenge_retry_status"], 1);
    EXPECT_FALSE(store.contains("1_played_time"));
    EXPECT_FALSE(store.contains("coin_count")) << "coins shot down in a challenge are not kept on a win";
  }
  std::filesystem::remove_all(dir);
}

TEST(ChallengeScenarioTest, ADiveLosesAndStoresTheTimeOfTheLoss) {
  const std::string dir = PlayerAt(8);
  RunOutput r = RunPropwash({"--headless", "--scene", "4", "--autopilot=dive", "--seed", "1", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto s = Summary(r.out);
  EXPECT_EQ(s["challenge"], 2);
  EXPECT_EQ(s["result"], "lose");
  const auto store = Store(dir);
  ASSERT_TRUE(store.contains("2_played_time")) << store.dump();
  const std::string played = store["2_played_time"];
  // 2026-12-25T17:10:03.1234567+01:00
  ASSERT_EQ(played.size(), 33u) << played;
  // The first 19 characters are date and time, then come the point at 19, seven digits up to 26,
  // the sign of the zone offset at 27 and its colon at 30, which adds up to 33.
  EXPECT_EQ(played[10], 'T');
  EXPECT_EQ(played[19], '.');
  EXPECT_TRUE(played[27] == '+' || played[27] == '-') << played;
  EXPECT_EQ(played[30], ':');
  EXPECT_FALSE(store.contains("2_win_status"));
  EXPECT_FALSE(store.contains("challenge_retry_status")) << "a loss elsewhere leaves the first challenge's retry";
  std::filesystem::remove_all(dir);
}

TEST(ChallengeScenarioTest, TheSaveChallengesAreWonWithoutLosingAnAlly) {
  // Scenes 4 and 6 are challenges 2 and 4, each played at its own player level, which also decides
  // the weapon upgrades PlayerAt stores.
  for (auto [scene, level] : {std::pair{4, 8}, std::pair{6, 13}}) {
    const std::string dir = PlayerAt(level);
    RunOutput r = RunPropwash({"--headless", "--scene", std::to_string(scene), "--autopilot", "--seed", "1", "--data-dir", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Summary(r.out)["result"], "win") << scene << ": " << r.out;
    std::filesystem::remove_all(dir);
  }
}

TEST(ChallengeScenarioTest, ThePlaneIsAnnouncedAtTheEscapeHeightOfTheChallengeFile) {
  const std::string dir = PlayerAt(6);
  RunOutput r = RunPropwash({"--headless", "--scene", "3", "--events", "--frames", "3", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Without this flag the test would pass if the event never came, because the position check sits
  // inside the loop.
  bool seen = false;
  for (const auto& line : Lines(r.out)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || j.value("event", "") != "PlaneBuilder.OnBuiltPlane") continue;
    seen = true;
    EXPECT_EQ(j["position"], nlohmann::json::array({0.0, 50.0, -100.0})) << line;  // challenge_01.json: height 50
  }
  EXPECT_TRUE(seen) << r.out;
  std::filesystem::remove_all(dir);
}

namespace {
// Paths inside the menu's challenge list, ending in slashes for appending; they are used both in
// script steps and as keys into a dump.
const std::string kPanel = "MenuCanvas/ChallengesPanel/Box/";
const std::string kEntries = kPanel + "Carousel/Viewport/Content/";

// Closes the file before returning its path, so the binary finds the full script. The file lives
// in the data directory and goes when the test deletes that.
std::string WriteScript(const std::string& dir, const std::string& text) {
  const std::string path = dir + "/script.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

// Collects the UI dumps in the order the script asked for them, so the first "dump" step is index
// 0.
std::vector<nlohmann::json> Dumps(const std::string& out) {
  std::vector<nlohmann::json> d;
  for (const auto& line : Lines(out)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.contains("ui")) d.push_back(j["ui"]);
  }
  return d;
}
}  // namespace

TEST(ChallengeScenarioTest, TheMenuListShowsALossLockAndStartsTheTappedChallenge) {
  const std::string dir = PlayerAt(10);
  // Challenge 1 was lost long ago; challenge 3 opens after level 9.
  RunPropwash({"prefs", "set", "1_played_time", "2020-01-01T10:00:00.0000000+00:00", "--text", "--data-dir", dir});
  const std::string script = WriteScript(dir, "wait 0.3\nclick MenuCanvas/SafeArea/ChallengesButton\nwait 0.3\ndump\n"
                                              "click " + kEntries + "Challenge3\nwait 1.5\nclick " + kPanel +
                                              "StartButton\nwait 0.5\nquit\n");
  RunOutput r = RunPropwash({"--headless", "--scene", "2", "--events", "--ui-script", script, "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = Dumps(r.out);
  ASSERT_FALSE(dumps.empty());
  // The stored time lies long before now: the entry is open again.
  EXPECT_EQ(dumps[0][kEntries + "Challenge1/Open"]["active"], true);
  // The tap on Challenge3 must report a single change, straight to index 2, which is challenge 3
  // counted from 0. A count above 1 would mean the carousel announced entries on the way.
  int indexEvents = 0, index = -1;
  int loadedChallenge = -1;
  for (const auto& line : Lines(r.out)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (j.value("event", "") == "SnappingSwipeController.OnIndexChanged") {
      ++indexEvents;
      index = j["args"][0];
    }
    // Keeps the last scene loaded, which after StartButton should be 5, the scene of challenge 3.
    if (j.value("event", "") == "SceneManager.sceneLoaded") loadedChallenge = j["args"][0];
  }
  EXPECT_EQ(indexEvents, 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(loadedChallenge, 5);
  std::filesystem::remove_all(dir);
}

TEST(ChallengeScenarioTest, TheLockCountdownFollowsTheShiftedClock) {
  struct Case {
    double offset;  // --clock-offset from the stored loss
    bool timer;
    std::string text;  // prefix of the timer text
  } cases[] = {{1200, true, "Resets in 00:39:5"}, {3660, false, ""}, {-7200, true, "Resets in 00:59:5"}};
  // The lock lasts an hour from the loss. At 1200 seconds on, 2400 remain, just under 40 minutes
  // by the time the menu is read; at 3660 it has run out. With the clock two hours before the loss
  // the timer still shows just under one hour, not three. The prefixes stop before the last digit
  // to leave room for the seconds the runs take.
  for (const auto& c : cases) {
    const std::string dir = PlayerAt(6);
    // The loss is stored as "now" by a dive, then the menu opens with the clock moved.
    RunPropwash({"--headless", "--scene", "3", "--autopilot=dive", "--seed", "1", "--data-dir", dir});
    const std::string script =
        WriteScript(dir, "wait 0.3\nclick MenuCanvas/SafeArea/ChallengesButton\nwait 0.3\ndump\nquit\n");
    RunOutput r = RunPropwash({"--headless", "--scene", "2", "--ui-script", script, "--data-dir", dir, "--clock-offset",
                               std::to_string(c.offset)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    const auto& d = dumps[0];
    EXPECT_EQ(d[kEntries + "Challenge1/Timer"]["active"], c.timer) << c.offset;
    // The start button is usable exactly when no countdown is shown.
    EXPECT_EQ(d[kPanel + "StartButton"]["interactable"], !c.timer) << c.offset;
    if (c.timer) {
      const std::string text = d[kEntries + "Challenge1/Timer/TimerText"]["text"];
      // Searching backwards from position 0 can only match at the start, so this is a prefix test.
      EXPECT_EQ(text.rfind(c.text, 0), 0u) << c.offset << ": " << text;
    }
    std::filesystem::remove_all(dir);
  }
}
