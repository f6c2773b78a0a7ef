// The armory screen through the real binary: a finger drags weapons, the store and the next
// level follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>

#include "RunBinary.h"

namespace {
using Json = nlohmann::json;

// Object path of the armory panel, ending in a slash so that tests can append a child's path; the
// same paths serve the script steps and the keys of a UI dump.
const std::string kPanel = "ArmoryCanvas/SafeArea/ArmoryPanel/";
// From level 9 the daily rewards come up first: a player closes them, then opens the armory.
const std::string kOpen =
    "click MenuCanvas/SafeArea/DailyRewardsWindow/CloseButton\nwait 0.3\nclick MenuCanvas/SafeArea/ArmoryButton";

// Each test gets its own data directory, seeded as a player at level 10 with one bomb and one gun.
// Tests adjust that store with Set before the binary starts, run a script of UI steps against it,
// and read the store back through Prefs once the process has ended.
class ArmoryScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("armory");
    Set("current_level", 10);
    Set("Bomb_1_count", 1);  // the first bomb, fitted to plane 1 by the one-time reset
    Set("Gun_1_count", 1);   // gun 1 in the inventory, place 1
    SeedCalendarClaimedLongAgo(dir);  // the calendar still pops up, with no guidance over it
    Set("first_armory_purchase_status", 1);  // a weapon bought before: no shop guidance over the panel
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Set(const std::string& key, int value) { SetPref(dir, key, value); }
  // Runs the menu with the steps; returns the event names in order.
  std::vector<std::string> Run(const std::vector<std::string>& steps) {
    // The script must be closed, and so flushed, before the binary is started to read it.
    std::ofstream out(dir + "/steps.txt");
    for (const auto& s : steps) out << s << "\n";
    out.close();
    RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--scene", "2", "--events", "--ui-script",
                               dir + "/steps.txt", "--frames", "1200"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> events;
    for (const auto& line : Lines(r.out)) {
      // With exceptions switched off, a line that is not JSON comes back as discarded, so ordinary
      // log output between the events is skipped.
      Json j = Json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.contains("event")) events.push_back(j["event"]);
    }
    return events;
  }
  // Starts the binary a second time just to print the store, so it shows what the game really
  // saved, not what it held in memory.
  Json Prefs() { return Json::parse(RunPropwash({"prefs", "dump", "--data-dir", dir}).out, nullptr, false); }
  static int Count(const std::vector<std::string>& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }
  std::string dir;
};
}  // namespace

TEST_F(ArmoryScenario, ADraggedGunIsStoredFittedAndTheNextLevelFitsIt) {
  const auto events = Run({"wait 0.5", kOpen, "wait 0.3",
                           "drag " + kPanel + "Inventory/Content/Place1/Button " + kPanel + "Slots/Slot2/Button", "wait 0.3",
                           "click " + kPanel + "BackButton", "wait 0.3", "click MenuCanvas/SafeArea/PlayButton",
                           "wait 3", "quit"});
  const Json p = Prefs();
  // Keys read type, id, copy, then plane for the slot: Gun_1_1_1_slot_id is the slot of the first
  // copy of gun 1 on plane 1.
  EXPECT_EQ(p["Gun_1_1_plane_id"], 1);
  EXPECT_EQ(p["Gun_1_1_1_slot_id"], 2);
  // The events come from the level started by PlayButton: one gun and one bomb are fitted, the
  // dragged gun and the bomb that was there already.
  EXPECT_EQ(Count(events, "ArmoryBuilder.OnGunSet"), 1);
  EXPECT_EQ(Count(events, "ArmoryBuilder.OnBomberSet"), 1);
}

TEST_F(ArmoryScenario, AGunDroppedOnTheBombSlotChangesNothing) {
  Run({"wait 0.5", kOpen, "wait 0.3", "drag " + kPanel + "Inventory/Content/Place1/Button " + kPanel + "Slots/Slot1/Button",
       "wait 0.3", "quit"});
  const Json p = Prefs();
  // Plane 0 stands for the inventory, and the slot stored under plane 0 is then the number of the
  // inventory place.
  EXPECT_EQ(p["Gun_1_1_plane_id"], 0);
  EXPECT_EQ(p["Gun_1_1_0_slot_id"], 1);
  EXPECT_EQ(p["Bomb_1_1_plane_id"], 1);
  EXPECT_EQ(p["Bomb_1_1_1_slot_id"], 1);
}

namespace {
// One run's output, in order: event names, --ui-dump objects, store dumps.
struct ScriptRun {
  int exitCode = -1;
  std::string err;
  // Each "dump" step adds to uis and each "prefs" step to prefs. A script that issues them in
  // pairs can therefore compare uis[i] with prefs[i] as one moment.
  std::vector<Json> events, uis, prefs;
};

// Does what the fixture's Run does but keeps the UI and store dumps too, and lets a long script
// ask for more frames.
ScriptRun RunSteps(const std::string& dir, const std::vector<std::string>& steps, int frames = 1200) {
  std::ofstream out(dir + "/steps.txt");
  for (const auto& s : steps) out << s << "\n";
  out.close();
  RunOutput r = RunPropwash({"--headless", "--data-dir", dir, "--scene", "2", "--events", "--ui-script",
                             dir + "/steps.txt", "--frames", std::to_string(frames)});
  ScriptRun run{r.exitCode, r.err, {}, {}, {}};
  for (const auto& line : Lines(r.out)) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) continue;
    if (j.contains("event")) run.events.push_back(j);
    if (j.contains("ui")) run.uis.push_back(j["ui"]);
    if (j.contains("prefs")) run.prefs.push_back(j["prefs"]);
  }
  return run;
}

// Indexing a const Json needs the key to exist; RunSteps only files objects under events when they
// have an "event" key.
int CountEvents(const ScriptRun& run, const std::string& name) {
  return static_cast<int>(std::count_if(run.events.begin(), run.events.end(),
                                        [&](const Json& e) { return e["event"] == name; }));
}

// A key that is absent or not an integer gives the default, so a copy with no stored plane reads
// as plane 0, the inventory.
int IntAt(const Json& prefs, const std::string& key, int def = 0) {
  return prefs.contains(key) && prefs[key].is_number_integer() ? prefs[key].get<int>() : def;
}

// Looks before it indexes, since operator[] on a const object requires the key to be present; an
// absent path gives a null Json.
Json Ui(const Json& ui, const std::string& path) { return ui.contains(path) ? ui[path] : Json(); }
bool Active(const Json& ui, const std::string& path) { return Ui(ui, path).value("active", false); }
std::string TextOf(const Json& ui, const std::string& path) { return Ui(ui, path).value("text", std::string()); }

// The stored items: (type, id, order) -> (plane, slot).
struct StoredItem {
  std::string type;
  // Copies of one weapon are told apart by order, counted from 1. When plane is 0, slot holds the
  // inventory place.
  int id = 0, order = 0, plane = 0, slot = 0;
  // Spelled like the icon objects on screen, for example "Gun1_2" for the second copy of gun 1, so
  // an item can be looked up directly in the result of IconsOnScreen.
  std::string Name() const { return type + std::to_string(id) + "_" + std::to_string(order); }
};
// Rebuilds the list of owned items from the flat keys. Ids run to 4, which covers the four bombs
// in the table; ids without a count key contribute nothing. A fifth weapon of either type would
// need a higher limit here.
std::vector<StoredItem> StoredItems(const Json& prefs) {
  std::vector<StoredItem> items;
  for (const std::string type : {"Gun", "Bomb"})
    for (int id = 1; id <= 4; ++id) {
      const std::string base = type + "_" + std::to_string(id) + "_";
      for (int order = 1; order <= IntAt(prefs, base + "count"); ++order) {
        StoredItem it{type, id, order, 0, 0};
        const std::string copy = base + std::to_string(order) + "_";
        it.plane = IntAt(prefs, copy + "plane_id");
        // The slot key contains the plane, so the plane has to be read first. With plane 1 the
        // first copy of gun 1 is read from Gun_1_1_1_slot_id, and a slot kept under another plane
        // is not looked at.
        it.slot = IntAt(prefs, copy + std::to_string(it.plane) + "_slot_id");
        items.push_back(it);
      }
    }
  return items;
}

// Where the screen shows an icon: "Slot" or "Place", the view's number, shown or not.
struct IconAt {
  std::string view;
  int number = 0;
  bool shown = false;
};
// Maps an item's name to the icons found for it. The value is a list, so that an item drawn twice
// can be noticed instead of one icon hiding the other.
std::map<std::string, std::vector<IconAt>> IconsOnScreen(const Json& ui) {
  // Place2/Button/Gun1_2 under the panel yields view "Place", number 2 and name "Gun1_2".
  // regex_match has to cover the whole path, so children of an icon, such as its LevelText, do not
  // count as icons.
  static const std::regex icon(
      "ArmoryCanvas/SafeArea/ArmoryPanel/.*(Slot|Place)([0-9]+)/Button/((Gun|Bomb)[0-9]+_[0-9]+)");
  std::map<std::string, std::vector<IconAt>> out;
  for (auto it = ui.begin(); it != ui.end(); ++it) {
    std::smatch m;
    if (std::regex_match(it.key(), m, icon))
      out[m[3]].push_back({m[1], std::stoi(m[2]), it.value().value("active", false)});
  }
  return out;
}

// The armory screen's promise after every move: the store matches the screen, inventory places
// run 1..n without gaps (and only they are shown), no two items share a (plane, slot).
// `shownPlane` is the plane the hangar shows. Empty when it holds.
std::string ArmoryInvariantFault(const Json& ui, const Json& prefs, int shownPlane) {
  const std::vector<StoredItem> items = StoredItems(prefs);
  const auto icons = IconsOnScreen(ui);
  std::set<std::pair<int, int>> taken;
  std::set<int> places;
  size_t iconCount = 0;
  // Totals are compared first because the loop below starts from stored items and would never come
  // across an icon that belongs to none of them.
  for (const auto& [name, at] : icons) iconCount += at.size();
  if (iconCount != items.size())
    return std::to_string(iconCount) + " icons for " + std::to_string(items.size()) + " stored items";
  for (const StoredItem& it : items) {
    const std::string where = it.Name() + " stored at plane " + std::to_string(it.plane) + " slot " + std::to_string(it.slot);
    // Inventory items go into the same set under plane 0, so two items in one inventory place are
    // caught as well as two in one plane slot.
    if (!taken.insert({it.plane, it.slot}).second) return where + ", which another item holds too";
    auto found = icons.find(it.Name());
    if (found == icons.end() || found->second.size() != 1) return where + " has no single icon";
    const IconAt& at = found->second.front();
    // An inventory item must be visible on the place it is stored at. A fitted item must sit on
    // its slot number, visible only while the hangar shows its plane: with plane 1 shown, a gun on
    // plane 2 has to have a hidden icon.
    if (it.plane == 0) {
      places.insert(it.slot);
      if (at.view != "Place" || at.number != it.slot || !at.shown)
        return where + " but its icon is on " + at.view + std::to_string(at.number) + (at.shown ? "" : " hidden");
    } else if (at.view != "Slot" || at.number != it.slot || at.shown != (it.plane == shownPlane)) {
      return where + " but its icon is on " + at.view + std::to_string(at.number) + (at.shown ? " shown" : " hidden");
    }
  }
  // The set holds distinct numbers, so finding each of 1 up to its size proves there is no gap.
  // Places {1, 3} fail at 2.
  for (int k = 1; k <= static_cast<int>(places.size()); ++k)
    if (!places.count(k)) return "inventory place " + std::to_string(k) + " is empty below a held one";
  // Walks the places by number until the dump has no such object, so the screen may have more
  // places than are in use as long as the spare ones are hidden.
  for (int k = 1;; ++k) {
    const std::string place = kPanel + "Inventory/Content/Place" + std::to_string(k);
    if (!ui.contains(place)) break;
    if (Active(ui, place) != (k <= static_cast<int>(places.size())))
      return place + (Active(ui, place) ? " is shown empty" : " holds an item but is hidden");
  }
  return "";
}
}  // namespace

TEST_F(ArmoryScenario, BuyingWithExactlyThePriceStoresALevelOneItemAndOneGemShortRaisesLowGem) {
  struct Case {
    int gems;
    bool bought;
  } cases[] = {{15, true}, {14, false}};  // guns.json: the machine gun costs 15 gems
  for (const Case& c : cases) {
    SCOPED_TRACE("gems " + std::to_string(c.gems));
    Set("gem_count", c.gems);
    const ScriptRun run = RunSteps(dir, {"wait 0.5", kOpen, "wait 0.3", "click " + kPanel + "Shop/Content/ShopGun1/BuyButton",
                                         "wait 0.3", "dump", "quit"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.uis.size(), 1u);
    const Json p = Prefs();
    const Json& ui = run.uis[0];
    // The seeded gun already holds place 1, so the bought one goes to place 2 and, as the second
    // copy, is named Gun1_2.
    const std::string placed = kPanel + "Inventory/Content/Place2/Button/Gun1_2";
    if (c.bought) {
      EXPECT_EQ(p["gem_count"], 0);
      EXPECT_EQ(p["Gun_1_count"], 2);
      EXPECT_EQ(IntAt(p, "Gun_1_2_plane_id"), 0);
      EXPECT_EQ(p["Gun_1_2_0_slot_id"], 2) << "the next inventory place";
      // A missing level key counts as level 1, so the check holds whether or not the purchase
      // writes one.
      EXPECT_EQ(IntAt(p, "Gun_1_2_level", 1), 1);
      EXPECT_TRUE(Active(ui, placed));
      EXPECT_EQ(TextOf(ui, placed + "/LevelText"), "Lvl.1");
      EXPECT_EQ(CountEvents(run, "CurrencyManager.OnLowGem"), 0);
    } else {
      EXPECT_EQ(p["gem_count"], 14);
      EXPECT_EQ(p["Gun_1_count"], 1);
      EXPECT_FALSE(p.contains("Gun_1_2_plane_id"));
      EXPECT_FALSE(ui.contains(placed));
      EXPECT_EQ(CountEvents(run, "CurrencyManager.OnLowGem"), 1);
    }
    // Starts the next case from a new seeded directory, since the purchase has changed this one.
    // The directory made after the last case is removed by TearDown.
    std::filesystem::remove_all(dir);
    SetUp();
  }
}

TEST_F(ArmoryScenario, UpgradingTheBombTakesItsCostFromTheTableAndStopsAtMax) {
  std::ifstream table(std::string(PROPWASH_SOURCE_DIR) + "/assets/bombs.json");
  const Json bombs = Json::parse(table);
  // Cost and top level come from the game's own table, so the test survives a rebalancing; the
  // number of upgrade entries is taken as the highest level.
  const int cost = bombs[0]["upgradeDatas"][0]["NextUpgradeCost"];
  const int top = static_cast<int>(bombs[0]["upgradeDatas"].size());
  const std::string up = kPanel + "UpgradePanel/";
  struct Case {
    const char* name;
    int coins, level;
    int storedLevel, coinsAfter;
  } cases[] = {{"exactly the cost", cost, 1, 2, 0},
               {"one coin short", cost - 1, 1, 1, cost - 1},
               {"at the top level", 100000, top, top, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("coin_count", c.coins);
    // Level 1 is left unwritten, as in the store of a player who has never upgraded.
    if (c.level > 1) Set("Bomb_1_1_level", c.level);
    // With the coins for the first upgrade the menu tutorial would take over the bomb slot.
    if (c.coins >= cost) Set("Bomb_first_upgrade_status", 1);
    // Tapping slot 1, where the bomb is fitted, brings up its upgrade panel. The first dump and
    // store are taken before the upgrade click, the second pair after it.
    std::vector<std::string> steps = {"wait 0.5", kOpen, "wait 0.3", "click " + kPanel + "Slots/Slot1/Button", "wait 0.3",
                                      "dump", "prefs"};
    // At the top level there is no click, because the button is expected to be disabled; the two
    // snapshots then show the same panel.
    if (c.level < top) steps.push_back("click " + up + "UpgradeButton");
    steps.insert(steps.end(), {"wait 0.3", "dump", "prefs", "quit"});
    const ScriptRun run = RunSteps(dir, steps);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.uis.size(), 2u);
    ASSERT_EQ(run.prefs.size(), 2u);
    const Json& p = run.prefs[1];
    EXPECT_EQ(IntAt(p, "Bomb_1_1_level", 1), c.storedLevel);
    EXPECT_EQ(p["coin_count"], c.coinsAfter);
    // Despite the similar name this is a different key from Bomb_first_upgrade_status: it is
    // expected only after an upgrade went through, while the other is set by a refused attempt
    // too.
    EXPECT_EQ(IntAt(p, "first_bomb_upgrade_status"), c.storedLevel > c.level ? 1 : 0);
    if (c.level < top && c.storedLevel == c.level) {
      // Refused: only the type's first-upgrade flag is new.
      Json before = run.prefs[0], after = p;
      EXPECT_EQ(IntAt(after, "Bomb_first_upgrade_status"), 1);
      before.erase("Bomb_first_upgrade_status");
      after.erase("Bomb_first_upgrade_status");
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(TextOf(run.uis[1], up + "LevelText"), "Lvl." + std::to_string(c.storedLevel));
    if (c.level == top) {
      EXPECT_EQ(TextOf(run.uis[0], up + "UpgradeButton/CostText"), "MAX");
      EXPECT_EQ(TextOf(run.uis[0], up + "NextDamageText"), "MAX");
      EXPECT_FALSE(Ui(run.uis[0], up + "UpgradeButton").value("interactable", true));
    } else {
      // The button stays enabled even one coin short; the refusal comes from the click, not from a
      // greyed button.
      EXPECT_TRUE(Ui(run.uis[0], up + "UpgradeButton").value("interactable", false));
      EXPECT_EQ(TextOf(run.uis[0], up + "UpgradeButton/CostText"), std::to_string(cost));
    }
    std::filesystem::remove_all(dir);
    SetUp();
  }
}

TEST_F(ArmoryScenario, SevenItemsShowSevenPlacesAndTheShopFollowsTheWidthRule) {
  // Seven owned: the first bomb fitted by the one-time reset, six in the inventory.
  Set("Gun_1_count", 3);
  // With three of gun 1 and the bomb from SetUp, these make 3 + 1 + 1 + 1 + 1 = 7 items.
  Set("Gun_2_count", 1);
  Set("Bomb_2_count", 1);
  Set("Bomb_3_count", 1);
  const ScriptRun run = RunSteps(dir, {"wait 0.5", kOpen, "wait 0.3", "dump", "quit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.uis.size(), 1u);
  const Json& ui = run.uis[0];
  int places = 0, shown = 0;
  // Counts consecutive places until a number is missing, and adds 1 to shown for each active one.
  while (ui.contains(kPanel + "Inventory/Content/Place" + std::to_string(places + 1))) {
    ++places;
    shown += Active(ui, kPanel + "Inventory/Content/Place" + std::to_string(places));
  }
  EXPECT_EQ(places, 7);
  EXPECT_EQ(shown, 6) << "the six inventory items, and no empty place shown";
  EXPECT_EQ(ArmoryInvariantFault(ui, Prefs(), 1), "");

  // Entries w wide, n records: w n + 400 + (n - 1) 125, the first at 200, each next w + 125 on.
  const Json guns = Json::parse(std::ifstream(std::string(PROPWASH_SOURCE_DIR) + "/assets/guns.json"));
  const Json bombs = Json::parse(std::ifstream(std::string(PROPWASH_SOURCE_DIR) + "/assets/bombs.json"));
  const int n = static_cast<int>(guns.size() + bombs.size());
  const std::string shop = kPanel + "Shop/Content";
  // The width is read from the first entry on screen, so the checks below test how the entries
  // relate and do not fix a width. For six records the content must be 6w + 1025 wide.
  const float w = Ui(ui, shop + "/ShopGun1")["sizeDelta"][0];
  EXPECT_GT(w, 0.f);
  EXPECT_FLOAT_EQ(Ui(ui, shop)["sizeDelta"][0].get<float>(), w * n + 400 + (n - 1) * 125);
  // Guns come before bombs in the shop, each in table order. The second entry is therefore due at
  // 200 + w + 125.
  std::vector<std::string> order;
  for (size_t i = 1; i <= guns.size(); ++i) order.push_back("ShopGun" + std::to_string(i));
  for (size_t i = 1; i <= bombs.size(); ++i) order.push_back("ShopBomb" + std::to_string(i));
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_FLOAT_EQ(Ui(ui, shop + "/" + order[i])["anchoredPosition"][0].get<float>(), 200 + i * (w + 125)) << order[i];
}

TEST_F(ArmoryScenario, ADragCutShortByClosingThePanelLeavesLaterDragsWorking) {
  const std::string gun = kPanel + "Inventory/Content/Place1/Button";
  // The finger goes down on the gun and moves 120 in all without lifting; Escape closes the panel
  // in the middle of the drag, and the release arrives only after that. The three dumps show the
  // drag, the reopened panel, and the panel after a complete drag.
  ScriptRun run = RunSteps(
      dir, {"wait 0.5", kOpen, "wait 0.3", "down " + gun, "move 40 0", "move 40 0", "move 40 0", "wait 0.1",
            "dump", "key Escape", "wait 0.2", "up", "wait 0.2", "click MenuCanvas/SafeArea/ArmoryButton",
            "wait 0.3", "dump", "drag " + gun + " " + kPanel + "Slots/Slot2/Button", "wait 0.3", "dump", "quit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.uis.size(), 3u);
  // The panel's own buttons are dead while the icon is dragged (a phone's back key still closes it).
  EXPECT_FALSE(Ui(run.uis[0], kPanel + "BackButton").value("interactable", true));
  EXPECT_FALSE(Ui(run.uis[0], kPanel + "Shop/Content/ShopGun1/BuyButton").value("interactable", true));
  // With the dump taken during the drag gone, index 0 is the reopened panel and index 1 the state
  // after the second drag.
  run.uis.erase(run.uis.begin());
  EXPECT_TRUE(Active(run.uis[0], gun + "/Gun1_1")) << "the cut drag put the icon back";
  EXPECT_TRUE(Ui(run.uis[0], kPanel + "BackButton").value("interactable", false)) << "and its guards let go";
  const Json p = Prefs();
  EXPECT_EQ(p["Gun_1_1_plane_id"], 1);
  EXPECT_EQ(p["Gun_1_1_1_slot_id"], 2);
  EXPECT_TRUE(Active(run.uis[1], kPanel + "Slots/Slot2/Button/Gun1_1"));
  EXPECT_EQ(ArmoryInvariantFault(run.uis[1], p, 1), "");
}

// A seeded finger taps and drags at random between the plane slots, the inventory places that
// are sure to hold an item, the shop, closing and reopening, and the hangar's plane arrows; after
// every step the screen and the store are read back.
TEST_F(ArmoryScenario, RandomTapsAndDragsKeepTheStoreTheScreenAndTheNextLevelInStep) {
  // Three and two guns, three bombs here and the one from SetUp: the nine that items starts with.
  Set("Gun_1_count", 3);
  Set("Gun_2_count", 2);
  for (int id = 2; id <= 4; ++id) Set("Bomb_" + std::to_string(id) + "_count", 1);
  Set("2_plane_unlock_status", 1);  // Sparrow (2 slots) and Kestrel (3) owned, the others only shown
  Set("gem_count", 1000);
  // Slots per plane, indexed from 0 while stored plane ids start at 1. The two owned planes have 2
  // + 3 = 5 slots, which is the 5 taken off items below.
  const int slotsOf[] = {2, 3, 4, 5};
  const bool owned[] = {true, true, false, false};
  int items = 9, plane = 0;  // the hangar starts on the stored current plane, Sparrow
  // A fixed seed repeats the walk, though uniform_int_distribution may draw differently under
  // another standard library, so a failing step number belongs to one toolchain.
  std::mt19937 rng(16);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<std::string> steps = {"wait 0.5", kOpen, "wait 0.3"};
  // The whole script is written before the game runs, so items and plane are a model of what the
  // game should do; this list keeps the plane expected on screen for the checks afterwards.
  std::vector<int> planeAfterStep;
  const int kSteps = 300;
  for (int i = 0; i < kSteps; ++i) {
    // Places 1..sure hold an item whatever was fitted (at most every owned slot).
    const int sure = items - 5;
    // Spots a drag may start from come first, then any others. On an unowned plane with 4 slots
    // and 9 items that gives 4 sources out of 8 views, so its slots can be dropped on but not
    // picked up from.
    std::vector<std::string> views;
    for (int k = 1; k <= sure; ++k) views.push_back(kPanel + "Inventory/Content/Place" + std::to_string(k) + "/Button");
    const size_t sources = views.size() + (owned[plane] ? slotsOf[plane] : 0);
    for (int k = 1; k <= slotsOf[plane]; ++k) views.push_back(kPanel + "Slots/Slot" + std::to_string(k) + "/Button");
    // Out of 100: 35 taps, 50 drags, 4 purchases, 4 reopenings and 7 plane changes. Once 13 items
    // are owned, the purchase rolls fall through to reopening.
    const int roll = pick(100);
    if (roll < 35) {
      steps.push_back("click " + views[static_cast<size_t>(pick(static_cast<int>(sources)))]);
    } else if (roll < 85) {
      steps.push_back("drag " + views[static_cast<size_t>(pick(static_cast<int>(sources)))] + " " +
                      views[static_cast<size_t>(pick(static_cast<int>(views.size())))]);
      steps.push_back("wait 0.1");
    } else if (roll < 89 && items < 13) {
      // A purchase with the upgrade panel open closes the armory: bought from a fresh opening.
      const char* entries[] = {"ShopGun1", "ShopGun2", "ShopBomb1"};
      steps.insert(steps.end(), {"click " + kPanel + "BackButton", "wait 0.2", "click MenuCanvas/SafeArea/ArmoryButton",
                                 "wait 0.1", "click " + kPanel + "Shop/Content/" + entries[pick(3)] + "/BuyButton"});
      ++items;
    } else if (roll < 93) {
      steps.insert(steps.end(), {"click " + kPanel + "BackButton", "wait 0.2", "click MenuCanvas/SafeArea/ArmoryButton"});
    } else {
      // Right from the first plane, left from the last, otherwise an even choice, which keeps
      // plane within 0 to 3.
      const bool right = plane == 0 || (plane < 3 && pick(2) == 0);
      plane += right ? 1 : -1;
      steps.insert(steps.end(), {"click " + kPanel + "BackButton", "wait 0.2",
                                 std::string("click MenuCanvas/SafeArea/PlaneSwitch/") + (right ? "RightArrow" : "LeftArrow"),
                                 "wait 0.6", "click MenuCanvas/SafeArea/ArmoryButton"});
    }
    // Exactly one dump and one store per step, whatever the step was, keeps both lists aligned
    // with planeAfterStep.
    steps.insert(steps.end(), {"wait 0.05", "dump", "prefs"});
    planeAfterStep.push_back(plane + 1);
  }
  // Back to an owned plane to fly.
  steps.insert(steps.end(), {"click " + kPanel + "BackButton", "wait 0.2"});
  // Ends at the latest on plane 0, which is owned.
  for (; !owned[plane]; --plane) steps.insert(steps.end(), {"click MenuCanvas/SafeArea/PlaneSwitch/LeftArrow", "wait 0.6"});
  // This extra store dump, taken just before the level starts, is the one beyond kSteps and the
  // one the fitted weapons are compared with.
  steps.insert(steps.end(), {"prefs", "click MenuCanvas/SafeArea/PlayButton", "wait 3", "quit"});
  const ScriptRun run = RunSteps(dir, steps, 40000);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.uis.size(), static_cast<size_t>(kSteps));
  ASSERT_EQ(run.prefs.size(), static_cast<size_t>(kSteps) + 1);
  for (int i = 0; i < kSteps; ++i) {
    const std::string fault = ArmoryInvariantFault(run.uis[i], run.prefs[i], planeAfterStep[i]);
    ASSERT_EQ(fault, "") << "after step " << i + 1;
  }
  EXPECT_EQ(StoredItems(run.prefs.back()).size(), static_cast<size_t>(items)) << "every purchase went through";

  // The level fits exactly what the store holds for the current plane.
  const Json& last = run.prefs.back();
  const int current = IntAt(last, "current_plane_id", 1);
  // Both sides use strings such as "Gun1_2@3", name then slot. Multisets keep repeats, so a weapon
  // fitted twice does not pass as one.
  std::multiset<std::string> stored, fitted;
  for (const StoredItem& it : StoredItems(last))
    if (it.plane == current) stored.insert(it.Name() + "@" + std::to_string(it.slot));
  for (const Json& e : run.events)
    if (e["event"] == "ArmoryBuilder.OnGunSet" || e["event"] == "ArmoryBuilder.OnBomberSet") {
      const Json& a = e["args"][0];
      fitted.insert(a["armoryType"].get<std::string>() + std::to_string(a["id"].get<int>()) + "_" +
                    std::to_string(a["order"].get<int>()) + "@" + std::to_string(a["slotId"].get<int>()));
    }
  EXPECT_EQ(fitted, stored);
  // Two empty sets would be equal too, so the comparison only means something if the walk left a
  // weapon on the current plane.
  EXPECT_FALSE(stored.empty());
}

// A weapon record the armory has no picture or description for stops the game at start, naming it.
TEST(ArmoryRecords, AWeaponTheArmoryCannotShowStopsTheStartNamingTheRecord) {
  struct Case {
    const char* file;
    const char* expected;
  } cases[] = {{"guns.json", "guns.json: gun 3 \"Rocket Pod\": no armory"},
               {"bombs.json", "bombs.json: bomb 5 \"Rocket Pod\": no armory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string assets = MakeTempDir("armory-assets"), data = MakeTempDir("armory-data");
    // The record is added to a copy, so the project's own assets stay untouched.
    std::filesystem::copy(std::string(PROPWASH_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    const std::string file = assets + "/" + c.file;
    Json table = Json::parse(std::ifstream(file));
    // Cloning the last record leaves the new id and name as the only differences. Two guns make
    // the new one gun 3, four bombs make it bomb 5, as the expected messages say.
    Json extra = table.back();
    extra["id"] = static_cast<int>(table.size()) + 1;
    extra["displayName"] = "Rocket Pod";
    table.push_back(extra);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // binary reads it.
    std::ofstream(file) << table.dump(2);
    const RunOutput r = RunPropwash({"--headless", "--frames", "1", "--assets", assets, "--data-dir", data});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    std::filesystem::remove_all(assets);
    std::filesystem::remove_all(data);
  }
}
