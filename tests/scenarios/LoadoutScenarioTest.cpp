/*
 * Checks that the guns and bombs recorded in the store are on the plane by the time play starts.
 * Each case seeds a new store or leaves it empty, runs the autopilot with --events, and reduces
 * stdout to a list of event names. Only fittings that come before GameManager.OnGameStarted are
 * counted, so a late one fails the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "RunBinary.h"

namespace {
std::vector<std::string> EventNames(const std::string& out) {
  std::vector<std::string> names;
  for (const auto& line : Lines(out)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.contains("event")) names.push_back(j["event"]);
  }
  return names;
}

// Counts matches in the first "before" entries. The second bound keeps the loop inside the list if
// before is larger.
int Count(const std::vector<std::string>& names, const std::string& name, size_t before) {
  int n = 0;
  for (size_t i = 0; i < before && i < names.size(); ++i) n += names[i] == name;
  return n;
}

// Returns the list size when the name is absent, so "less than size" means present and a missing
// event ranks after all others.
size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return names.size();
}

void Seed(const std::string& dir, const std::vector<std::pair<std::string, int>>& values) {
  for (const auto& [key, value] : values) {
    SetPref(dir, key, value);
  }
}
}  // namespace

TEST(LoadoutScenarioTest, StoredGunsAndBombsAreFittedBeforeTheLevelStarts) {
  // The seeded rows name two guns and two bombs, and all four must be fitted although both guns
  // give slot 2 and both bombs slot 1. With an empty store, level 1 still has one bomber and no
  // gun, while level 4 has neither.
  struct Case {
    int level;
    bool seeded;
    int bombers, guns;
  } cases[] = {{1, true, 2, 2}, {4, true, 2, 2}, {1, false, 1, 0}, {4, false, 0, 0}};
  for (const auto& c : cases) {
    std::string dir = MakeTempDir("loadout");
    if (c.seeded)
      Seed(dir, {{"Gun_1_count", 1},
                 {"Gun_1_1_plane_id", 1},
                 {"Gun_1_1_1_slot_id", 2},
                 {"Gun_2_count", 1},
                 {"Gun_2_1_plane_id", 1},
                 {"Gun_2_1_1_slot_id", 2},
                 {"Bomb_1_count", 1},
                 {"Bomb_1_1_plane_id", 1},
                 {"Bomb_1_1_1_slot_id", 1},
                 {"Bomb_2_count", 1},
                 {"Bomb_2_1_plane_id", 1},
                 {"Bomb_2_1_1_slot_id", 1}});
    RunOutput r = RunPropwash({"--headless", "--autopilot", "--events", "--seed", "4", "--seconds", "12", "--level",
                               std::to_string(c.level), "--data-dir", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto names = EventNames(r.out);
    const size_t started = IndexOf(names, "GameManager.OnGameStarted");
    ASSERT_LT(started, names.size()) << c.level;
    EXPECT_EQ(Count(names, "ArmoryBuilder.OnBomberSet", started), c.bombers) << c.level << " " << c.seeded;
    EXPECT_EQ(Count(names, "ArmoryBuilder.OnGunSet", started), c.guns) << c.level << " " << c.seeded;
    // The armory reports itself built once, even for the row where nothing is fitted.
    EXPECT_EQ(Count(names, "ArmoryBuilder.OnBuiltArmor", started), 1);
    EXPECT_GT(IndexOf(names, "ArmoryBuilder.OnBuiltArmor"), IndexOf(names, "PlaneBuilder.OnBuiltPlane"));
    // The level start makes the first bomber active, when there is one.
    EXPECT_EQ(IndexOf(names, "MultipleBombController.OnBomberChanged") < names.size(), c.bombers > 0);
    RunOutput dump = RunPropwash({"prefs", "dump", "--data-dir", dir});
    auto store = nlohmann::json::parse(dump.out);
    if (c.level == 1) {
      // In the unseeded row this value can only have been written by the run itself.
      EXPECT_EQ(store["Bomb_1_count"], 1);  // the first level always has its bomb
    }
    std::filesystem::remove_all(dir);
  }
}
