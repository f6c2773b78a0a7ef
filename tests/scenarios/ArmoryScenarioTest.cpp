// The armory screen through the real binary: a finger drags weapons, the store and the next
// level follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunBinary.h"

namespace {
using Json = nlohmann::json;

const std::string kPanel = "ArmoryCanvas/SafeArea/ArmoryPanel/";
// From level 9 the daily rewards come up first: a player closes them, then opens the armory.
const std::string kOpen =
    "click MenuCanvas/SafeArea/DailyRewardsWindow/CloseButton\nwait 0.3\nclick MenuCanvas/SafeArea/ArmoryButton";

class ArmoryScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("armory");
    Set("current_level", 10);
    Set("Bomb_1_count", 1);  // the first bomb, fitted to plane 1 by the one-time reset
    Set("Gun_1_count", 1);   // gun 1 in the inventory, place 1
    // Day 1 of the calendar claimed long ago (the later days still pop it up): no daily-reward tutorial.
    Set("reward_claimed_1", 1);
    ASSERT_EQ(RunPropwash({"prefs", "set", "sign_up_time", "2026-12-01T10:00:00.0000000+00:00", "--text", "--data-dir", dir})
                  .exitCode,
              0);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Set(const std::string& key, int value) {
    RunOutput r = RunPropwash({"prefs", "set", key, std::to_string(value), "--int", "--data-dir", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // Runs the menu with the steps; returns the event names in order.
  std::vector<std::string> Run(const std::vector<std::string>& steps) {
    std::ofstream out(dir + "/steps.txt");
    for (const auto& s : steps) out << s << "\n";
    out.close();
    RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--scene", "2", "--events", "--ui-script",
                               dir + "/steps.txt", "--frames", "1200"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> events;
    for (const auto& line : Lines(r.out)) {
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.contains("event")) events.push_back(j["event"]);
    }
    return events;
  }
  Json Prefs() { return Json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out, nullptr, false); }
  static int Count(const std::vector<std::string>& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }
  std::string dir;
};
}  // namespace

TEST_F(ArmoryScenario, ADraggedGunIsStoredFittedAndTheNextLevelFitsIt) {
  const auto events = Run({"wait 0.5", kOpen, "wait 0.3",
                           "drag " + kPanel + "Inventory/Place1/Button " + kPanel + "Slots/Slot2/Button", "wait 0.3",
                           "click " + kPanel + "BackButton", "wait 0.3", "click MenuCanvas/SafeArea/PlayButton",
                           "wait 3", "quit"});
  const Json p = Prefs();
  EXPECT_EQ(p["Gun_1_1_plane_id"], 1);
  EXPECT_EQ(p["Gun_1_1_1_slot_id"], 2);
  EXPECT_EQ(Count(events, "ArmoryBuilder.OnGunSet"), 1);
  EXPECT_EQ(Count(events, "ArmoryBuilder.OnBomberSet"), 1);
}

TEST_F(ArmoryScenario, AGunDroppedOnTheBombSlotChangesNothing) {
  Run({"wait 0.5", kOpen, "wait 0.3", "drag " + kPanel + "Inventory/Place1/Button " + kPanel + "Slots/Slot1/Button",
       "wait 0.3", "quit"});
  const Json p = Prefs();
  EXPECT_EQ(p["Gun_1_1_plane_id"], 0);
  EXPECT_EQ(p["Gun_1_1_0_slot_id"], 1);
  EXPECT_EQ(p["Bomb_1_1_plane_id"], 1);
  EXPECT_EQ(p["Bomb_1_1_1_slot_id"], 1);
}
