/*
 * Plays the opening of the game without a window and checks its event trace: which events come, in
 * what order, and with what values. Each flight test runs the program with --events and a fixed
 * seed, turns stdout into a Trace with Parse, and compares the positions that IndexOf returns. A
 * greater index means a later event, and -1 means the event never came. The last test uses no
 * trace: it damages a copy of the assets and expects a single error line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunBinary.h"

namespace {
// Holds events in the order they were printed, so an index doubles as a point in time.
struct Trace {
  std::vector<nlohmann::json> events;
  nlohmann::json summary;
  // Returns the first match at or after from, or -1. Once an earlier event is known to be at 0 or
  // above, "greater than" also proves that the later event exists, because -1 fails the
  // comparison.
  int IndexOf(const std::string& name, int from = 0) const {
    for (int i = from; i < static_cast<int>(events.size()); ++i)
      if (events[i]["event"] == name) return i;
    return -1;
  }
};

// Skips lines that are not JSON and sorts the others by key. If several summaries came, the last
// would stay.
Trace Parse(const std::string& out) {
  Trace t;
  for (const auto& line : Lines(out)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (j.contains("summary")) {
      t.summary = j["summary"];
    } else if (j.contains("event")) {
      t.events.push_back(j);
    }
  }
  return t;
}
}  // namespace

TEST(FirstFlightTest, StartUpOpensLevelOneAndAnnouncesItInOrder) {
  std::string dir = MakeTempDir("flight");
  RunOutput r = RunPropwash({"--headless", "--autopilot", "--events", "--seed", "2", "--seconds", "8", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Trace t = Parse(r.out);
  // Starting at 1 passes over the trace's first event, so this finds a later scene load, expected
  // to be scene 1.
  const int loaded = t.IndexOf("SceneManager.sceneLoaded", 1);
  ASSERT_GE(loaded, 0);
  EXPECT_EQ(t.events[loaded]["args"][0], 1);
  EXPECT_GE(t.events[loaded]["t"].get<double>(), 4.0);  // the loader shows for 4 s first
  const int complete = t.IndexOf("LevelGenerator.OnLevelGenerationComplete");
  const int healthSet = t.IndexOf("EnemyManager.OnEnemyHealthDataSet");
  const int built = t.IndexOf("PlaneBuilder.OnBuiltPlane");
  const int move = t.IndexOf("Joystick.OnJoystickMove");
  const int started = t.IndexOf("GameManager.OnGameStarted");
  ASSERT_GE(complete, 0);
  for (int i = 0; i < complete; ++i) EXPECT_NE(t.events[i]["event"], "EnemyManager.OnEnemyHealthDataSet");
  // IndexOf gives the first match, but here the last added enemy matters, so the loop keeps
  // overwriting the index.
  int lastEnemy = -1;
  for (int i = 0; i < static_cast<int>(t.events.size()); ++i)
    if (t.events[i]["event"] == "LevelGenerator.OnEnemyAdded") lastEnemy = i;
  EXPECT_LT(lastEnemy, complete);  // every enemy is announced before completion
  EXPECT_GT(healthSet, complete);
  EXPECT_GT(built, complete);
  EXPECT_GT(move, built);
  EXPECT_GT(started, move);  // started by the first touch of the stick
  // Searching on from the event after the start proves that the game starts only once.
  EXPECT_EQ(t.IndexOf("GameManager.OnGameStarted", started + 1), -1);
  EXPECT_EQ(t.events[complete]["layout"], 0);
  EXPECT_EQ(t.events[built]["planeId"], 1);
  EXPECT_FLOAT_EQ(t.events[built]["position"][2].get<float>(), -25.f);  // level 1 starts closer
  EXPECT_EQ(t.summary["level"], 1);
  EXPECT_EQ(t.summary["result"], "running");
  std::filesystem::remove_all(dir);
}

TEST(FirstFlightTest, AutopilotFliesAMinuteWithoutHittingTheGround) {
  std::string dir = MakeTempDir("autopilot");
  // 70 seconds leave up to 10 for the start-up before the 60 seconds of flight that are measured
  // from OnGameStarted.
  RunOutput r = RunPropwash({"--headless", "--autopilot", "--level", "3", "--events", "--seed", "1", "--seconds", "70",
                             "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Trace t = Parse(r.out);
  EXPECT_EQ(t.IndexOf("Plane.OnGrounded"), -1);
  EXPECT_EQ(t.IndexOf("GameManager.OnGameLose"), -1);
  const int started = t.IndexOf("GameManager.OnGameStarted");
  ASSERT_GE(started, 0);
  EXPECT_GE(t.summary["sim_seconds"].get<double>() - t.events[started]["t"].get<double>(), 60.0);
  EXPECT_EQ(t.summary["level"], 3);
  std::filesystem::remove_all(dir);
}

TEST(FirstFlightTest, ADiveEndsInGroundingExplosionAndLoss) {
  std::string dir = MakeTempDir("dive");
  // Same level and seed as the long flight above, so the autopilot mode accounts for the different
  // ending. Neither --frames nor --seconds is passed.
  RunOutput r = RunPropwash({"--headless", "--autopilot=dive", "--level", "3", "--events", "--seed", "1", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Trace t = Parse(r.out);
  const int grounded = t.IndexOf("Plane.OnGrounded");
  const int exploded = t.IndexOf("Plane.OnExplode");
  const int lost = t.IndexOf("GameManager.OnGameLose");
  ASSERT_GE(grounded, 0);
  EXPECT_GT(exploded, grounded);
  EXPECT_GT(lost, exploded);
  EXPECT_EQ(t.summary["result"], "lose");
  // Level 3 plays the loss without a replay: the level number stays.
  RunOutput dump = RunPropwash({"prefs", "dump", "--data-dir", dir});
  EXPECT_EQ(nlohmann::json::parse(dump.out)["current_level"], 3);
  std::filesystem::remove_all(dir);
}

TEST(FirstFlightTest, BadAuthoredDataStopsWithOneLineAndExitThree) {
  std::string assets = MakeTempDir("assets");
  std::filesystem::copy(std::string(PROPWASH_SOURCE_DIR) + "/assets", assets,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  {
    // The inner scope closes the file before the program reads it.
    std::ofstream f(assets + "/guns.json");
    // This is valid JSON with one field of the wrong type, so the complaint has to come from
    // checking the field and not from the parser. That is why the message must name both the file
    // and unlockCost.
    f << "[{\"id\": 1, \"displayName\": \"Gun\", \"unlockCost\": \"cheap\", \"upgradeDatas\": []}]";
  }
  std::string dir = MakeTempDir("baddata");
  RunOutput r = RunPropwash({"--headless", "--frames", "5", "--assets", assets, "--data-dir", dir});
  EXPECT_EQ(r.exitCode, 3);
  auto lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("guns.json"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("unlockCost"), std::string::npos) << lines[0];
  std::filesystem::remove_all(assets);
  std::filesystem::remove_all(dir);
}
