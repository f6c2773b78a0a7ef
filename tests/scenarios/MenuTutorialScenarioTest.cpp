// The menu's first-time guidance through the real binary: a finger follows the spotlight, the
// dumps show what is lit and what is blocked, the store shows what was done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunBinary.h"

namespace {
using Json = nlohmann::json;

// The prefixes end in a slash so that child names can be appended directly. Where the panel object
// itself is meant, the tests cut that last character off again.
const std::string kSafe = "MenuCanvas/SafeArea/";
const std::string kPanel = "ArmoryCanvas/SafeArea/ArmoryPanel/";
const std::string kFocus = "MenuTutorialCanvas/Focus";
const std::string kHint = kFocus + "/HintPanel/HintText";
// Where the gun's icon sits while it is not fitted. Once fitted, the same Gun1_1 is found under a
// slot's Button instead, which is how the tests tell where a drag ended.
const std::string kGunHome = kPanel + "Inventory/Content/Place1/Button/Gun1_1";

struct TutorialRun {
  // Starts at -1 so that a run that was never filled in cannot pass for a clean exit.
  int exitCode = -1;
  std::string err;
  std::vector<Json> uis;
  std::vector<Json> events;
  // Each dump is one flat object keyed by full path, slashes included. A missing dump or path
  // gives the shared null, which is static so that the returned reference stays valid. Check for
  // absence with is_null(), because nlohmann throws when a const null is indexed by a key.
  const Json& Ui(size_t i, const std::string& path) const {
    static const Json none;
    return i < uis.size() && uis[i].contains(path) ? uis[i][path] : none;
  }
  // Whether the spotlight is on and catches the taps outside its hole, with this advice.
  bool Lit(size_t i, const std::string& hint) const {
    return Ui(i, kFocus)["active"] == true && Ui(i, kFocus + "/DimTop")["active"] == true &&
           Ui(i, kFocus + "/DimTop")["raycast"] == true && Ui(i, kHint)["text"] == hint;
  }
  // Looks at the spotlight alone, whatever its hint, so EXPECT_FALSE on it rules out guidance of
  // any kind, where a false Lit could also mean a different text.
  bool Dark(size_t i) const { return Ui(i, kFocus)["active"] == true; }
};

class MenuTutorialScenario : public ::testing::Test {
 protected:
  // The directory holds both the script and the store. Each test starts with an empty one, while
  // several runs inside one test share their progress.
  void SetUp() override { dir = MakeTempDir("menu-tutorial"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Set(const std::string& key, int value) { SetPref(dir, key, value); }
  void SetText(const std::string& key, const std::string& value) { SetPrefText(dir, key, value); }
  // As the first level leaves the store: the first bomb on plane 1's first slot.
  void FirstBomb() {
    // The three keys belong together: one bomb owned, the plane it hangs on and its slot there.
    // The first test reads the same pattern back for the gun, with slot 2.
    Set("Bomb_1_count", 1);
    Set("Bomb_1_1_plane_id", 1);
    Set("Bomb_1_1_1_slot_id", 1);
  }
  // No calendar pop-up: day 1 claimed, still day 1.
  void CalendarDone() { Set("reward_claimed_1", 1); }
  // Runs the binary once with the steps as its UI script and sorts its output into dumps and
  // events. The caller's arguments come first and the common flags are appended to the copy.
  TutorialRun Play(const std::vector<std::string>& steps, std::vector<std::string> args) {
    std::ofstream out(dir + "/steps.txt");
    for (const auto& s : steps) out << s << "\n";
    // Flushes the script to disk before the binary starts reading it.
    out.close();
    args.insert(args.end(), {"--headless", "--data-dir", dir, "--events", "--ui-script", dir + "/steps.txt"});
    RunOutput r = RunPropwash(args);
    TutorialRun run;
    run.exitCode = r.exitCode;
    run.err = r.err;
    for (const auto& line : Lines(r.out)) {
      // Exceptions are off, so a plain log line comes back as discarded and is skipped instead of
      // ending the test.
      Json j = Json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      // Dumps are kept in output order, so the index passed to Ui, Lit and Dark is the position of
      // the "dump" step in the script, counted from 0.
      if (j.contains("ui")) run.uis.push_back(j["ui"]);
      if (j.contains("event")) run.events.push_back(j);
    }
    return run;
  }
  TutorialRun Menu(const std::vector<std::string>& steps) { return Play(steps, {"--scene", "2", "--frames", "3000"}); }
  // Asks the binary itself for the store in a separate run, so it shows what the game run left
  // behind after exiting.
  Json Prefs() { return Json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out, nullptr, false); }
  std::string dir;
};
}  // namespace

TEST_F(MenuTutorialScenario, AfterWinningLevelTwoTheFreeGunIsFittedStepByStepAndFliesInTheNextLevel) {
  // Uses Play because the levels have to be flown and won first; nothing is put in the store
  // beforehand. The second await of the gun's home matters: after the refused drop on Slot1, the
  // icon must be back there before it can be dragged to Slot2.
  const TutorialRun run = Play(
      {"await " + kSafe + "GunUnlockPanel/Panel/EquipButton", "wait 0.5", "dump",  // 0: the announcement, no dim
       "click " + kSafe + "GunUnlockPanel/Panel/EquipButton", "wait 0.5", "dump",   // 1: upgrade lit
       "click " + kSafe + "PlaneOffer/UpgradeButton", "wait 0.2", "dump",           // 2: the armory, gun drag lit
       "await " + kGunHome, "drag " + kGunHome + " " + kPanel + "Slots/Slot1/Button", "wait 0.3", "dump",  // 3
       "await " + kGunHome, "drag " + kGunHome + " " + kPanel + "Slots/Slot2/Button", "wait 0.3", "dump",  // 4
       "click " + kPanel + "BackButton", "wait 0.3", "dump",                         // 5: Play lit
       "click " + kSafe + "PlayButton", "wait 2", "quit"},
      {"--seed", "7", "--autopilot", "--levels", "2", "--linger", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Stops the test if the script ended early, since the checks below index dumps 0 to 5.
  ASSERT_EQ(run.uis.size(), 6u);
  EXPECT_EQ(run.Ui(0, kSafe + "GunUnlockPanel")["active"], true);
  EXPECT_FALSE(run.Dark(0));

  EXPECT_TRUE(run.Lit(1, "Tap here to see your weapons"));

  EXPECT_EQ(run.Ui(2, kPanel.substr(0, kPanel.size() - 1))["active"], true);
  EXPECT_EQ(run.Ui(2, kSafe + "UpgradePanel")["active"], false) << "the plane's upgrades stay shut";
  EXPECT_TRUE(run.Lit(2, "Drag the gun into the gun slot"));
  EXPECT_EQ(run.Ui(2, kPanel + "Slots/Slot1/Button/Bomb1_1")["raycast"], false);
  EXPECT_EQ(run.Ui(2, kPanel + "Slots/Slot1/Button")["interactable"], false);
  // These buttons are shut while the drag is being guided; dump 4 finds BackButton open again once
  // the gun is fitted.
  for (const std::string b : {"BackButton", "UpgradePanel/UpgradeButton", "UpgradePanel/EquipButton",
                              "UpgradePanel/UnequipButton", "UpgradePanel/CloseButton"})
    EXPECT_EQ(run.Ui(2, kPanel + b)["interactable"], false) << b;

  // Onto the bomb slot: refused, the bomb still blocked.
  EXPECT_TRUE(run.Ui(3, kPanel + "Slots/Slot1/Button/Gun1_1").is_null()) << "not taken by the bomb slot";
  EXPECT_FALSE(run.Ui(3, kPanel + "Slots/Slot1/Button/Bomb1_1").is_null());
  EXPECT_EQ(run.Ui(3, kPanel + "Slots/Slot1/Button/Bomb1_1")["raycast"], false);
  EXPECT_EQ(run.Ui(3, kPanel + "Slots/Slot1/Button")["interactable"], false);
  EXPECT_TRUE(run.Lit(3, "Drag the gun into the gun slot"));

  // Onto the gun slot: the way back lit, the bomb and the panel's buttons free.
  EXPECT_FALSE(run.Ui(4, kPanel + "Slots/Slot2/Button/Gun1_1").is_null());
  EXPECT_TRUE(run.Lit(4, "Tap here to go back to the hangar"));
  EXPECT_EQ(run.Ui(4, kPanel + "Slots/Slot1/Button/Bomb1_1")["raycast"], true);
  EXPECT_EQ(run.Ui(4, kPanel + "Slots/Slot1/Button")["interactable"], true);
  EXPECT_EQ(run.Ui(4, kPanel + "BackButton")["interactable"], true);

  EXPECT_TRUE(run.Lit(5, "Tap PLAY to fly with your new gun"));

  // Level 3 is flown with the gun fitted.
  int menus = 0;
  bool gunAfterMenu = false;
  // Events are read in order and menus rises with each load of scene 2, so OnGunSet counts only
  // between the first load and a second. The name is compared first, so args is read only from
  // sceneLoaded events.
  for (const Json& e : run.events) {
    if (e["event"] == "SceneManager.sceneLoaded" && e["args"][0] == 2) ++menus;
    if (menus == 1 && e["event"] == "ArmoryBuilder.OnGunSet") gunAfterMenu = true;
  }
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(gunAfterMenu);
  const Json p = Prefs();
  EXPECT_EQ(p["current_level"], 3);
  EXPECT_EQ(p["Gun_1_1_plane_id"], 1);
  // Slot id 2 matches the drop on Slots/Slot2; the refused drop on Slot1 left no trace here.
  EXPECT_EQ(p["Gun_1_1_1_slot_id"], 2);
}

// The counterpart to the test above: level 3 and an unfitted gun are written straight into the
// store, which shows that these alone do not start the guidance.
TEST_F(MenuTutorialScenario, AtLevelThreeWithoutAWonLevelNothingIsLit) {
  FirstBomb();
  Set("Gun_1_count", 1);
  Set("current_level", 3);
  // The same button led to the armory under guidance; here it must open the plane's own upgrades.
  const TutorialRun run = Menu({"wait 1", "dump", "click " + kSafe + "PlaneOffer/UpgradeButton", "wait 1", "dump", "quit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.uis.size(), 2u);
  for (size_t i : {0u, 1u}) EXPECT_FALSE(run.Dark(i)) << i;
  EXPECT_EQ(run.Ui(0, kSafe + "GunUnlockPanel")["active"], false);
  EXPECT_EQ(run.Ui(1, kSafe + "UpgradePanel")["active"], true) << "the upgrade button opens the plane's upgrades";
  EXPECT_EQ(run.Ui(1, kPanel.substr(0, kPanel.size() - 1))["active"], false);
}

TEST_F(MenuTutorialScenario, AtLevelTenTheFirstBombUpgradeIsShownOnceItsCostIsCovered) {
  const std::string slot = kPanel + "Slots/Slot1/Button";
  const std::string dummy = kPanel + "Slots/TutorialSlotPlaceholder";
  struct Case {
    const char* name;
    int coins;
    bool upgradedBefore;
    bool shown;
  };
  // The first bomb's first upgrade costs 120 coins (assets/bombs.json).
  for (const Case& c : {Case{"exactly the cost", 120, false, true}, Case{"one coin short", 119, false, false},
                        Case{"upgraded before", 500, true, false}}) {
    SCOPED_TRACE(c.name);
    // SetUp ran only once for all three cases, so each one needs its own fresh store, or the coins
    // and flags of the case before would carry over. TearDown removes the last one through dir.
    std::filesystem::remove_all(dir);
    dir = MakeTempDir("menu-tutorial");
    FirstBomb();
    // Without this the calendar would pop up over the menu, as it does at the same level in the
    // last test.
    CalendarDone();
    Set("current_level", 10);
    Set("coin_count", c.coins);
    // 500 coins cover the cost of 120 easily, so only this flag can keep the spotlight off.
    if (c.upgradedBefore) Set("Bomb_first_upgrade_status", 1);
    if (!c.shown) {
      const TutorialRun run = Menu({"wait 1", "dump", "quit"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_FALSE(run.Dark(0));
      continue;
    }
    const TutorialRun run = Menu({"wait 0.5", "dump", "click " + kSafe + "ArmoryButton", "wait 1", "dump", "click " + slot,
                          "wait 0.5", "dump", "quit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.uis.size(), 3u);
    EXPECT_TRUE(run.Lit(0, "Tap here to see your weapons"));
    EXPECT_TRUE(run.Lit(1, "Tap your bomb to upgrade it"));
    EXPECT_EQ(run.Ui(1, dummy)["active"], true) << "a placeholder holds the lifted slot's place";
    EXPECT_EQ(run.Ui(1, slot + "/Bomb1_1")["raycast"], false) << "a tap on the icon reaches the slot";
    // The placeholder must be gone from the dump altogether, not merely inactive, and the icon
    // takes taps again.
    EXPECT_TRUE(run.Ui(2, dummy).is_null());
    EXPECT_EQ(run.Ui(2, slot + "/Bomb1_1")["raycast"], true);
    EXPECT_EQ(run.Ui(2, kPanel + "UpgradePanel")["active"], true);
    EXPECT_FALSE(run.Dark(2));
  }
}

TEST_F(MenuTutorialScenario, GemsCoveringTheLastShopEntryLeadToTheArmoryAndItsPurchase) {
  std::ifstream table(std::string(PROPWASH_SOURCE_DIR) + "/assets/bombs.json");
  const Json bombs = Json::parse(table);
  // Price and id come from the table itself, so the test follows changes to the last entry.
  const int cost = bombs.back()["unlockCost"];
  const std::string last = "ShopBomb" + std::to_string(bombs.back()["id"].get<int>());
  FirstBomb();
  Set("current_level", 5);
  // Exactly the price, so the 0 gems checked at the end show that it was paid in full.
  Set("gem_count", cost);
  const TutorialRun run = Menu({"wait 0.5", "dump", "click " + kSafe + "ArmoryButton", "wait 1.5", "dump",
                        "click " + kPanel + "Shop/Content/" + last + "/BuyButton", "wait 0.5", "dump", "quit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.uis.size(), 3u);
  EXPECT_TRUE(run.Lit(0, "Tap ARMORY to visit the shop"));
  EXPECT_TRUE(run.Lit(1, "Buy this weapon with your gems"));
  EXPECT_FALSE(run.Dark(2));
  const Json p = Prefs();
  EXPECT_EQ(p["gem_count"], 0);
  EXPECT_EQ(p["Bomb_" + std::to_string(bombs.back()["id"].get<int>()) + "_count"], 1);
  EXPECT_EQ(p["first_armory_purchase_status"], 1);
  // Bought once: the next visit is not guided.
  Set("gem_count", cost);
  // The gems were refilled to the full price, so a dark menu cannot be put down to too few of
  // them.
  const TutorialRun again = Menu({"wait 0.5", "dump", "quit"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_FALSE(again.Dark(0));
}

TEST_F(MenuTutorialScenario, TheCalendarClosedWithDayOneWaitingLeadsBackToItsClaim) {
  const std::string window = kSafe + "DailyRewardsWindow";
  // CalendarDone is left out on purpose: day 1 has to be still unclaimed.
  FirstBomb();
  Set("current_level", 10);
  const TutorialRun run = Menu({"wait 0.5", "dump", "click " + window + "/CloseButton", "wait 0.3", "dump",
                        "click " + kSafe + "DailyRewardsButton", "wait 0.5", "dump", "click " + window + "/ClaimAllButton",
                        "wait 0.3", "dump", "quit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.uis.size(), 4u);
  EXPECT_EQ(run.Ui(0, window)["active"], true) << "the calendar pops up as it always did";
  EXPECT_FALSE(run.Dark(0));
  EXPECT_EQ(run.Ui(1, window)["active"], false);
  EXPECT_TRUE(run.Lit(1, "Tap DAILY to see your gift"));
  EXPECT_EQ(run.Ui(2, window)["active"], true);
  EXPECT_TRUE(run.Lit(2, "Tap CLAIM ALL to collect it"));
  EXPECT_FALSE(run.Dark(3));
  // The claim leaves the same key and value that CalendarDone writes.
  EXPECT_EQ(Prefs()["reward_claimed_1"], 1);
}
