// The real binary's analytics record and crash reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "RunBinary.h"

namespace {
namespace fs = std::filesystem;

// Every line valid JSON with a safe name; returns the names in order.
std::vector<std::string> Events(const std::string& dataDir) {
  std::vector<std::string> names;
  // If the file does not exist the loop never runs and the result is empty, the same as for a run
  // without events.
  std::ifstream in(dataDir + "/analytics.jsonl");
  const std::regex safe("^[a-z0-9_]{1,40}$");
  for (std::string line; std::getline(in, line);) {
    // With false as the last argument a bad line gives a discarded value instead of an exception,
    // so the line can be reported and the rest still read.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    if (j.is_discarded()) continue;
    // A missing event field becomes "", which fails the pattern below because that needs at least
    // one character.
    const std::string name = j.value("event", "");
    EXPECT_TRUE(std::regex_match(name, safe)) << line;
    names.push_back(name);
  }
  return names;
}

// Takes the result from the first stdout line that is a JSON object with a summary. Other output
// is skipped, and "" means that no such line, or no result in it, was found.
std::string ResultOf(const RunOutput& r) {
  for (const auto& l : Lines(r.out)) {
    auto j = nlohmann::json::parse(l, nullptr, false);
    if (j.is_object() && j.contains("summary")) return j["summary"].value("result", "");
  }
  return "";
}

TEST(AnalyticsAppTest, CampaignLevelFiveWonAndLost) {
  const std::string data = MakeTempDir("analytics");
  // A crash dive loses the level; the autopilot takes the revive and loses again.
  RunOutput lost = RunPropwash({"--headless", "--level", "5", "--autopilot=dive", "--seed", "3", "--data-dir", data});
  ASSERT_EQ(lost.exitCode, 0) << lost.err;
  EXPECT_EQ(Events(data), (std::vector<std::string>{"fail_level_5", "revive_level_5", "fail_level_5"}));

  // Clears the first flight's events so that the record read below holds the second flight only.
  fs::remove(data + "/analytics.jsonl");
  // The bomb level 1 hands out, fitted: level 5 is won with it.
  for (const char* key : {"Bomb_1_count", "Bomb_1_1_plane_id", "Bomb_1_1_1_slot_id"})
    ASSERT_EQ(RunPropwash({"prefs", "set", key, "1", "--int", "--data-dir", data}).exitCode, 0);
  RunOutput flown = RunPropwash({"--headless", "--level", "5", "--autopilot", "--seed", "1", "--seconds", "600",
                                 "--data-dir", data});
  ASSERT_EQ(flown.exitCode, 0) << flown.err;
  // The test does not insist on a win. It checks that the last recorded event agrees with the
  // result the binary printed, and any result other than "win" needs the fail event.
  const std::string result = ResultOf(flown);
  const auto events = Events(data);
  // back() on an empty vector is undefined, so an empty record has to stop the test here.
  ASSERT_FALSE(events.empty()) << flown.out;
  if (result == "win") {
    EXPECT_EQ(events.back(), "win_level_5");
  } else {
    EXPECT_EQ(events.back(), "fail_level_5") << result;
  }
  fs::remove_all(data);
}

TEST(AnalyticsAppTest, ChallengeOneLost) {
  const std::string data = MakeTempDir("analytics-challenge");
  // The challenge number comes from the scene, not the level: scene 3 less two gives challenge 1,
  // and the 10 does not show up in the event name.
  RunOutput lost = RunPropwash({"--headless", "--scene", "3", "--level", "10", "--autopilot=dive", "--seed", "1", "--data-dir", data});
  ASSERT_EQ(lost.exitCode, 0) << lost.err;
  EXPECT_EQ(Events(data), std::vector<std::string>{"fail_challenge_1"});
  fs::remove_all(data);
}

TEST(AnalyticsAppTest, CrashLeavesAReportTheNextStartNames) {
  for (const char* how : {"signal", "exception"}) {
    const std::string data = MakeTempDir("crash");
    RunOutput crashed = RunPropwash({"--headless", "--frames", "600", "--crash", how, "--data-dir", data});
    EXPECT_GE(crashed.exitCode, 128) << how;  // died of a signal
    std::vector<fs::path> reports;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test.
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().rfind("crash-", 0) == 0) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u) << how;
    std::ifstream in(reports[0]);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("version: 0."), std::string::npos) << text;
    EXPECT_NE(text.find("Crashing on purpose"), std::string::npos) << text;

    // All three runs share one data directory, which is what ties them together: the first leaves
    // the report, the second names its full path, the third must stay silent about it.
    RunOutput next = RunPropwash({"--headless", "--frames", "5", "--data-dir", data});
    EXPECT_NE(next.err.find("The last run crashed; its crash report is " + reports[0].string()), std::string::npos)
        << next.err;
    RunOutput after = RunPropwash({"--headless", "--frames", "5", "--data-dir", data});
    EXPECT_EQ(after.err.find("The last run crashed"), std::string::npos) << "said once only";
    fs::remove_all(data);
  }
}
}  // namespace
