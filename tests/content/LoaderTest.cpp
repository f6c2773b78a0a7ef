/*
 * Feeds JSON text to the content loaders and checks that valid input lands in the right fields and
 * that broken input is refused with one predictable line. The level and strict-JSON tests parse
 * strings directly. The table tests build valid records with the helper functions, change one
 * value, and compare the whole message. The fixture at the end writes a complete assets folder to
 * disk, so the checks that span several files run too. Messages share one shape, file, then field
 * path, then what was expected and what was found, so a change of wording in a loader has to be
 * matched here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/AuthoredData.h"
#include "foundation/JsonDocument.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The level tests pass the layout as a string and this path beside it. The path comes back at the
// front of each message, so the expected texts are built from it too.
const std::string kLevelFile = "assets/levels/level_07.json";
// The vehicle names in the order the messages print them. The list stops before Bunker and Tower,
// which the expected texts append themselves. Messages are compared as whole strings, so a new or
// reordered vehicle must be changed here, and also in the challenge test, which spells out its own
// list.
const std::string kVehicles =
    "None, NormalTruck, MissileLauncherTank, HomingMissileLauncherTank, FuelTruck, GunnerTank, TankerNormal, "
    "NormalJeep, SpecialMissileLauncherTank, SpecialGunnerTank";

// Turns a parse into one comparable string. A layout that loads by mistake gives "(loaded)", which
// shows up as a clear mismatch instead of an empty message. The parsed level is dropped, so this
// suits the cases that expect a refusal.
std::string LevelError(const std::string& text, bool ship = false) {
  LevelData level;
  std::string error;
  if (ParseLevelData(text, kLevelFile, ship, level, error)) return "(loaded)";
  return error;
}

}  // namespace

TEST(ParseLevelData, ReadsCellsInBothFormsAndRenumbersThem) {
  // Mixes bare names with cell objects. The cell at [0][1] states its own RowIndex and
  // ColumnIndex, which must agree with its position. The cell at [1][2] has launchers but no
  // PlatformType, so it counts as a gap, and its five launcher entries are all empty, since a
  // terrain level may not arm a ship.
  const std::string text = R"({
    "rows": 2, "columns": 3,
    "terrainGrid": [
      ["None", {"PlatformType": "Platform", "VehicleType": "Bunker", "TroopCount": 2, "Plane": true,
                "DodgeCount": 1, "RowIndex": 0, "ColumnIndex": 1}, "None"],
      ["Platform", "Underground", {"ShipLauncherTypes": [{"Type": "None"}, {}, {}, {}, {}]}]
    ]})";
  LevelData level;
  std::string error;
  ASSERT_TRUE(ParseLevelData(text, kLevelFile, false, level, error)) << error;
  EXPECT_EQ(level.rows, 2);
  EXPECT_EQ(level.columns, 3);
  const TerrainData& bunker = level.terrainGrid[0][1];
  EXPECT_EQ(bunker.PlatformType, PlatformType::Platform);
  EXPECT_EQ(bunker.VehicleType, GroundVehicleType::Bunker);
  EXPECT_EQ(bunker.TroopCount, 2);
  EXPECT_TRUE(bunker.Plane);
  EXPECT_EQ(bunker.DodgeCount, 1);
  // The text gives this cell no indices, so 1 and 2 can only come from its place in the grid:
  // second row, third column.
  EXPECT_EQ(level.terrainGrid[1][2].RowIndex, 1);
  EXPECT_EQ(level.terrainGrid[1][2].ColumnIndex, 2);
  // A bare string is short for a cell object that sets just PlatformType.
  EXPECT_EQ(level.terrainGrid[1][1].PlatformType, PlatformType::Underground);
  // Column 0 stands on its bottom row, column 1 on its top row, column 2 is a gap.
  EXPECT_EQ(ChosenCell(level, 0), &level.terrainGrid[1][0]);
  // These checks compare addresses, so they prove which cell was picked and not merely that an
  // equal one was. Column 1 has its Platform in row 0 above Underground, so row 0 wins. Column 2
  // has no Platform, so the bottom cell, row 1, is returned.
  EXPECT_EQ(ChosenCell(level, 1), &level.terrainGrid[0][1]);
  EXPECT_EQ(ChosenCell(level, 2), &level.terrainGrid[1][2]);
}

TEST(ParseLevelData, LeftOutFieldsTakeTheirDefaults) {
  // 5 rows of 10 cells, the default size; only the bottom row stands, with one truck on it.
  Json grid = Json::array();
  // The rows must exist before the next loop fills them, because that loop walks the columns and
  // appends one cell to each row in turn.
  for (int r = 0; r < 5; ++r) grid.push_back(Json::array());
  for (int c = 0; c < 10; ++c) {
    for (int r = 0; r < 4; ++r) grid[r].push_back("None");
    // Both branches are wrapped in Json because the conditional operator needs a single type. The
    // truck stands in column 3, which also gives the level the enemy it needs to load. Column 0
    // stays a plain Platform, as the start requires.
    grid[4].push_back(c == 3 ? Json{{"PlatformType", "Platform"}, {"VehicleType", "NormalTruck"}} : Json("Platform"));
  }
  LevelData level;
  std::string error;
  // The object holds terrainGrid alone. The grid therefore has to match the default 5 by 10
  // exactly, or it would be refused for its row or cell count.
  ASSERT_TRUE(ParseLevelData(Json{{"terrainGrid", grid}}.dump(), kLevelFile, false, level, error)) << error;
  EXPECT_EQ(level.rows, 5);
  EXPECT_EQ(level.columns, 10);
  // ASSERT stops the test here if the size is wrong, so the lines below don't index past the end
  // of the grid.
  ASSERT_EQ(level.terrainGrid.size(), 5u);
  // Compares the whole cell against one with just its indices set. That way a "None" cell is shown
  // to leave its other compared fields at their defaults, without naming them one by one.
  EXPECT_EQ(level.terrainGrid[0][9], (TerrainData{0, 9}));
  EXPECT_EQ(level.terrainGrid[4][3].TroopCount, 0);
  EXPECT_FALSE(level.terrainGrid[4][3].Plane);
}

// A value nested about 90,000 deep, placed before the other fields, used to overflow the stack while
// its parent grew. Now it is refused in one line at the depth limit, in every loader.
TEST(StrictJson, DeepNestingIsRefusedInOneLine) {
  // The field path in the middle of the message grows with the depth, so the test pins the start
  // and the end of the message and not the full text.
  const std::string suffix = ": nested deeper than 64 levels; expected at most 64";
  // Runs once with arrays and once with objects as the nested value, because both kinds of
  // container count towards the depth.
  for (const char* open : {"[", "{\"a\": "}) {
    SCOPED_TRACE(open);
    std::string deep;
    // The openers are never closed, so the text is also broken JSON. The depth message still has
    // to be the one reported, because the limit of 64 is reached long before the parser gets to
    // the end of the 90,000 levels.
    for (int i = 0; i < 90000; ++i) deep += open;
    const std::string level = "{\"terrainGrid\": " + deep + ", \"rows\": 1}";
    const std::string error = LevelError(level);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // the message begins with the file and the field that holds the deep value.
    EXPECT_EQ(error.rfind(kLevelFile + ": terrainGrid", 0), 0u) << error;
    EXPECT_TRUE(error.ends_with(suffix)) << error;
    // The input contains no line break, and neither may the message, since a problem is meant to
    // be reported as a single line.
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // The same value goes through the gun table as well, inside upgradeDatas, to show that the
    // limit isn't special to the level parser.
    std::vector<GunData> guns;
    std::string gunError;
    EXPECT_FALSE(ParseGunTable("[{\"id\": 1, \"upgradeDatas\": " + deep, "guns.json", guns, gunError));
    EXPECT_TRUE(gunError.ends_with(suffix)) << gunError;
  }
}

TEST(StrictJson, NestingUpToTheLimitParses) {
  // Builds arrays inside arrays: nested(3) gives "[[[]]]". The text is well formed at any depth,
  // so depth is the one thing that can make it fail.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  JsonDoc doc;
  std::string error;
  EXPECT_TRUE(ParseStrictJson(nested(64), doc, error)) << error;
  // One level more than the line above, which pins the limit exactly: 64 is still accepted and 65
  // is refused.
  EXPECT_FALSE(ParseStrictJson(nested(65), doc, error));
  EXPECT_EQ(error, "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"
                   "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]"
                   "[0]: nested deeper than 64 levels; expected at most 64");
  // Objects keep file order and are built without losing a member.
  ASSERT_TRUE(ParseStrictJson(R"({"b": [1, {"x": 2}], "a": {"c": [3]}, "z": null})", doc, error)) << error;
  // The dump must match character for character. This shows that b stays before a although it
  // sorts after it, that nested values keep their place, and that z is kept even though its value
  // is null.
  EXPECT_EQ(doc.dump(), R"({"b":[1,{"x":2}],"a":{"c":[3]},"z":null})");
}

TEST(ParseLevelData, ShipLayoutReadsItsLaunchers) {
  // Column 0 has a gap in row 0 and its Platform in row 1, so the ship is armed from [1][0]. All
  // five launcher entries are given because a shorter list is refused. The second column holds a
  // bare Platform, since a ship layout may place nothing but its ship.
  const std::string text = R"({"rows": 2, "columns": 2, "terrainGrid": [
      ["None", "None"],
      [{"PlatformType": "Platform", "DodgeCount": 1, "ShipLauncherTypes": [
          {"Type": "Gunner"}, {"Type": "None"}, {"Type": "MissileLauncher"}, {"Type": "HomingMissileLauncher"},
          {"Type": "Gunner"}]}, "Platform"]]})";
  LevelData level;
  std::string error;
  // Passing true makes the parser apply the rules for ship layouts. With false, the same text
  // would be refused, because a terrain level must not arm a launcher.
  ASSERT_TRUE(ParseLevelData(text, kLevelFile, true, level, error)) << error;
  // Slots keep the order of the list in the text: entry 0 is a Gunner, entry 1 stays empty, and
  // entries 2 and 3 are the two missile launchers.
  const auto& slots = level.terrainGrid[1][0].ShipLauncherTypes;
  EXPECT_EQ(slots[0].Type, ShipLauncherType::Gunner);
  EXPECT_EQ(slots[1].Type, ShipLauncherType::None);
  EXPECT_EQ(slots[2].Type, ShipLauncherType::MissileLauncher);
  EXPECT_EQ(slots[3].Type, ShipLauncherType::HomingMissileLauncher);
}

// Each broken layout gives exactly this line.
TEST(ParseLevelData, BrokenLayoutsNameFileFieldAndExpectation) {
  const std::string f = kLevelFile + ": ";
  // One broken layout with the full message it must give. Where a text breaks several rules, the
  // message also pins which check speaks first. For example, {"TroopCount": -2} sits in a gap at
  // column 0, yet the range 0 to 20 is reported and not the gap.
  struct Case {
    const char* what;
    std::string text;
    // Whether the text is parsed as a ship layout. The same field can be right in one mode and
    // wrong in the other: launchers are required in the first column of a ship layout and refused
    // on a terrain level.
    bool ship;
    std::string error;
  } cases[] = {
      {"misspelt vehicle", R"({"rows": 1, "columns": 2, "terrainGrid": [["Platform", {"VehicleType": "Tnk"}]]})", false,
       f + "terrainGrid[0][1].VehicleType: expected one of " + kVehicles + ", Bunker, Tower; got \"Tnk\""},
      {"vehicle by number", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"VehicleType": 1}]]})", false,
       f + "terrainGrid[0][0].VehicleType: expected one of " + kVehicles + ", Bunker, Tower; got 1"},
      {"boss ship in a cell",
       R"({"rows": 1, "columns": 1, "terrainGrid": [[{"PlatformType": "Platform", "VehicleType": "BossShip"}]]})",
       false,
       f + "terrainGrid[0][0].VehicleType: expected one of " + kVehicles +
           ", Bunker, Tower (a ship level places its ship by rule, never from a cell); got \"BossShip\""},
      {"unknown cell field", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"PlatformType": "None", "Troops": 2}]]})",
       false,
       f + "terrainGrid[0][0].Troops: unknown field; expected one of RowIndex, ColumnIndex, PlatformType, "
           "VehicleType, ShipLauncherTypes, TroopCount, Plane, DodgeCount, Building"},
      {"misspelt building",
       R"({"rows": 1, "columns": 1, "terrainGrid": [[{"PlatformType": "Platform", "Building": "Barn"}]]})", false,
       f + "terrainGrid[0][0].Building: expected one of None, Farmhouse, Factory, Hangar; got \"Barn\""},
      {"tower on a roof",
       R"({"rows": 1, "columns": 1, "terrainGrid": [[{"PlatformType": "Platform", "Building": "Factory",
           "VehicleType": "Tower"}]]})",
       false,
       f + "terrainGrid[0][0].VehicleType: expected a vehicle that can stand on the roof of the cell's building; "
           "got \"Tower\""},
      {"dodging on a roof",
       R"({"rows": 1, "columns": 1, "terrainGrid": [[{"PlatformType": "Platform", "Building": "Hangar",
           "VehicleType": "GunnerTank", "DodgeCount": 2}]]})",
       false,
       f + "terrainGrid[0][0].DodgeCount: expected 0 (the vehicle stands on the roof of the cell's building); got 2"},
      {"building in a gap", R"({"rows": 1, "columns": 2, "terrainGrid": [["Platform", {"Building": "Farmhouse"}]]})",
       false, f + "terrainGrid[0][1].Building: expected None (column 1 is a gap); got \"Farmhouse\""},
      {"unknown top field", R"({"row": 5})", false,
       f + "row: unknown field; expected one of rows, columns, terrainGrid"},
      {"misspelt platform", R"({"rows": 1, "columns": 1, "terrainGrid": [["Platfrom"]]})", false,
       f + "terrainGrid[0][0]: expected a cell object or one of None, Platform, Underground; got \"Platfrom\""},
      {"too few rows", R"({"rows": 2, "columns": 1, "terrainGrid": [["None"]]})", false,
       f + "terrainGrid: expected an array of 2 rows (rows is 2); got an array of 1 entry"},
      {"row too long", R"({"rows": 1, "columns": 2, "terrainGrid": [["None", "None", "None"]]})", false,
       f + "terrainGrid[0]: expected an array of 2 cells (columns is 2); got an array of 3 entries"},
      {"grid left at default size", R"({"columns": 1, "terrainGrid": [["None"]]})", false,
       f + "terrainGrid: expected an array of 5 rows (rows is 5); got an array of 1 entry"},
      {"column without a cell",
       R"({"rows": 2, "columns": 2, "terrainGrid": [["Platform", "None"], ["Underground", "Underground"]]})", false,
       f + "terrainGrid[1][1].PlatformType: expected None: column 1 has no Platform, so its bottom cell must be a "
           "gap; got \"Underground\""},
      {"misplaced cell", R"({"rows": 2, "columns": 1, "terrainGrid": [["None"], [{"RowIndex": 0}]]})", false,
       f + "terrainGrid[1][0].RowIndex: expected 1 (the cell's row); got 0"},
      {"misplaced column", R"({"rows": 1, "columns": 2, "terrainGrid": [["None", {"ColumnIndex": 3}]]})", false,
       f + "terrainGrid[0][1].ColumnIndex: expected 1 (the cell's column); got 3"},
      {"negative troops", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"TroopCount": -2}]]})", false,
       f + "terrainGrid[0][0].TroopCount: expected an integer from 0 to 20; got -2"},
      {"fractional troops", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"TroopCount": 1.5}]]})", false,
       f + "terrainGrid[0][0].TroopCount: expected an integer from 0 to 20; got 1.5"},
      {"plane as number", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"Plane": 1}]]})", false,
       f + "terrainGrid[0][0].Plane: expected true or false; got 1"},
      {"four launchers", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"ShipLauncherTypes": [{}, {}, {}, {}]}]]})",
       false,
       f + "terrainGrid[0][0].ShipLauncherTypes: expected an array of 5 launcher entries; got an array of 4 entries"},
      {"misspelt launcher",
       R"({"rows": 1, "columns": 1, "terrainGrid": [[{"ShipLauncherTypes": [
           {"Type": "None"}, {"Type": "None"}, {"Type": "Missile"}, {"Type": "None"}, {"Type": "None"}]}]]})",
       false,
       f + "terrainGrid[0][0].ShipLauncherTypes[2].Type: expected one of None, MissileLauncher, "
           "HomingMissileLauncher, Gunner; got \"Missile\""},
      {"launcher without its record",
       R"({"rows": 1, "columns": 1, "terrainGrid": [[{"ShipLauncherTypes": ["Gunner", {}, {}, {}, {}]}]]})", false,
       f + "terrainGrid[0][0].ShipLauncherTypes[0]: expected a launcher entry such as {\"Type\": \"Gunner\"}; "
           "got \"Gunner\""},
      {"no rows", R"({"rows": 0})", false, f + "rows: expected an integer from 1 to 50; got 0"},
      {"columns as text", R"({"columns": "10"})", false, f + "columns: expected an integer from 1 to 200; got \"10\""},
      {"huge columns", R"({"columns": 10000000000})", false,
       f + "columns: expected an integer from 1 to 200; got 10000000000"},
      {"not an object", "[]", false, f + "expected an object with rows, columns and terrainGrid; got an empty array"},
      {"duplicate field", R"({"rows": 1, "rows": 2})", false, f + "rows: duplicate field; expected each field once"},
      {"duplicate field deep inside",
       R"({"rows": 1, "columns": 2, "terrainGrid": [["None", {"PlatformType": "None", "PlatformType": "Platform"}]]})",
       false, f + "terrainGrid[0][1].PlatformType: duplicate field; expected each field once"},
      {"trailing comma", "{\"rows\": 5,\n}", false,
       f + "not valid JSON: parse error at line 2, column 1: syntax error while parsing object key - unexpected '}'; "
           "expected string literal"},
      {"empty file", "", false,
       f + "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of "
           "input; expected '[', '{', or a literal"},
      {"unarmed ship", R"({"rows": 2, "columns": 1, "terrainGrid": [["None"], ["Platform"]]})", true,
       f + "terrainGrid[1][0].ShipLauncherTypes: expected five launcher entries (the ship of a ship layout is armed "
           "from this cell); got none"},
      {"vehicle under the ground",
       R"({"rows": 2, "columns": 1, "terrainGrid": [["Platform"], [{"PlatformType": "Underground",
           "VehicleType": "Bunker"}]]})",
       false,
       f + "terrainGrid[1][0].VehicleType: expected None (column 0 is built from terrainGrid[0][0]); got \"Bunker\""},
      {"troops in a gap", R"({"rows": 1, "columns": 2, "terrainGrid": [["Platform", {"TroopCount": 3}]]})", false,
       f + "terrainGrid[0][1].TroopCount: expected 0 (column 1 is a gap); got 3"},
      {"plane over a ship level",
       R"({"rows": 1, "columns": 2, "terrainGrid": [[{"ShipLauncherTypes": [{"Type": "Gunner"}, {}, {}, {}, {}]},
           {"PlatformType": "Platform", "Plane": true}]]})",
       true, f + "terrainGrid[0][1].Plane: expected false (a ship layout places nothing but its ship); got true"},
      {"launcher on a terrain level",
       R"({"rows": 1, "columns": 1, "terrainGrid": [[{"PlatformType": "Platform",
           "ShipLauncherTypes": [{}, {"Type": "Gunner"}, {}, {}, {}]}]]})",
       false,
       f + "terrainGrid[0][0].ShipLauncherTypes[1].Type: expected None (only a ship layout arms a ship, from its "
           "first column); got \"Gunner\""},
      {"second armed cell on a ship level",
       R"({"rows": 1, "columns": 2, "terrainGrid": [[{"ShipLauncherTypes": [{"Type": "Gunner"}, {}, {}, {}, {}]},
           {"ShipLauncherTypes": [{"Type": "MissileLauncher"}, {}, {}, {}, {}]}]]})",
       true,
       f + "terrainGrid[0][1].ShipLauncherTypes[0].Type: expected None (the ship is armed from terrainGrid[0][0]); "
           "got \"MissileLauncher\""},
      {"a million troops", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"PlatformType": "Platform",
           "TroopCount": 1000000}]]})",
       false, f + "terrainGrid[0][0].TroopCount: expected an integer from 0 to 20; got 1000000"},
      {"troops past int32", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"TroopCount": 4294967296}]]})", false,
       f + "terrainGrid[0][0].TroopCount: expected an integer from 0 to 20; got 4294967296"},
      {"troops over the level limit", R"({"rows": 1, "columns": 11, "terrainGrid": [[
           {"PlatformType": "Platform", "TroopCount": 20}, {"PlatformType": "Platform", "TroopCount": 20},
           {"PlatformType": "Platform", "TroopCount": 20}, {"PlatformType": "Platform", "TroopCount": 20},
           {"PlatformType": "Platform", "TroopCount": 20}, {"PlatformType": "Platform", "TroopCount": 20},
           {"PlatformType": "Platform", "TroopCount": 20}, {"PlatformType": "Platform", "TroopCount": 20},
           {"PlatformType": "Platform", "TroopCount": 20}, {"PlatformType": "Platform", "TroopCount": 20},
           {"PlatformType": "Platform", "TroopCount": 1}]]})",
       false, f + "terrainGrid: expected at most 200 troops in a level; got 201"},
      {"dodge count huge", R"({"rows": 1, "columns": 1, "terrainGrid": [[{"DodgeCount": 2147483647}]]})", false,
       f + "terrainGrid[0][0].DodgeCount: expected an integer from 0 to 100; got 2147483647"},
      {"empty level", "{}", false, f + "terrainGrid: expected a Platform in column 0 (the plane starts over it); got a gap"},
      {"start over a gap", R"({"rows": 1, "columns": 2, "terrainGrid": [["None",
           {"PlatformType": "Platform", "VehicleType": "Bunker"}]]})",
       false, f + "terrainGrid: expected a Platform in column 0 (the plane starts over it); got a gap"},
      {"ground but no enemy", R"({"rows": 1, "columns": 2, "terrainGrid": [["Platform", "Platform"]]})", false,
       f + "terrainGrid: expected at least one enemy (a vehicle, troops or a plane) on a platform; got none"},
      {"ship armed from a cell the ship never reads",
       R"({"rows": 2, "columns": 1, "terrainGrid": [["Platform"], [{"PlatformType": "Underground",
           "ShipLauncherTypes": [{"Type": "Gunner"}, {}, {}, {}, {}]}]]})",
       true,
       f + "terrainGrid[0][0].ShipLauncherTypes: expected five launcher entries (the ship of a ship layout is armed "
           "from this cell); got none"},
  };
  // Some cases rest on a sum or a default. Ten cells of 20 troops each pass the limit per cell and
  // together make exactly 200, so the eleventh cell's single trooper brings the total to 201 and
  // fails. A grid of one row without "rows" is measured against the default of 5. An empty object
  // loads no cells at all, so it fails on the gap under the plane's start.
  for (const auto& k : cases) {
    // Adds the case's name to a failure, since every case runs through the same check below.
    SCOPED_TRACE(k.what);
    EXPECT_EQ(LevelError(k.text, k.ship), k.error);
  }
}

namespace {

// Builds a valid gun record with two upgrade levels. The id also goes into the name, so records
// can be told apart. Callers must number them 1, 2, 3 in table order, or the table is refused. The
// values 6.5 and 4.5 have an exact float form, so tests can compare them with ==.
Json Gun(int id) {
  return Json{
      {"id", id},
      {"displayName", "Gun " + std::to_string(id)},
      {"unlockCost", 10},
      {"upgradeDatas", Json::array({Json{{"NextUpgradeCost", 50}, {"FireDamageValue", 5}, {"FireRateValue", 4}},
                                    Json{{"NextUpgradeCost", 0}, {"FireDamageValue", 6.5}, {"FireRateValue", 4.5}}})}};
}
// A bomb record is a gun record plus bombType. The reverse doesn't hold: fields are checked
// strictly, so a gun record with an extra field is refused.
Json Bomb(int id) {
  Json bomb = Gun(id);
  bomb["bombType"] = "Cluster";
  return bomb;
}
Json Plane(int id) {
  // Makes a list of two levels, the second one higher than the first: upgrades(16) gives 16 and
  // then 17. The same helper serves speed, pitch and health, because their entries have the same
  // shape.
  auto upgrades = [](float base) {
    return Json::array({Json{{"UpgradeValue", base}, {"NextUpgradeCost", 100}},
                        Json{{"UpgradeValue", base + 1}, {"NextUpgradeCost", 0}}});
  };
  // The slots matter beyond this record. The folder loader wants plane 1 to have a slot with id 1
  // that takes bombs, so slot 1 is a Bomb slot here, and slot 2 takes guns.
  return Json{
      {"id", id},
      {"displayName", "Plane " + std::to_string(id)},
      {"unlockCost", 0},
      {"unlockLevel", 0},
      {"speedUpgradeDatas", upgrades(16)},
      {"pitchUpgradeDatas", upgrades(100)},
      {"healthUpgradeDatas", upgrades(100)},
      {"slotConfigDatas",
       Json::array({Json{{"id", 1}, {"armoryAttachPositionToPlane", {0, -0.5, 0}}, {"armorySlotType", "Bomb"}},
                    Json{{"id", 2}, {"armoryAttachPositionToPlane", {1.5, -0.2, 0.3}}, {"armorySlotType", "Gun"}}})}};
}

// A valid table with one change: `pointer` replaced by `value`, or removed when value is discarded.
std::string Changed(Json table, const char* pointer, Json value) {
  // The pointer is a path into the table: "/0/upgradeDatas/1/FireRateValue" means record 0, second
  // upgrade level, that field. The table comes in by value, so the shared valid tables stay as
  // they were for the next case.
  const Json::json_pointer p(pointer);
  if (value.is_discarded()) {
    // Erasing needs the parent, so "/0/unlockCost" is split into the record at "/0" and the key
    // "unlockCost". The key must name a member of an object, because erasing by name throws on an
    // array. A key that isn't there removes nothing and would leave the table valid.
    table.at(p.parent_pointer()).erase(p.back());
  } else {
    // Assigning through a pointer creates the member if it is absent. The unknown-field cases
    // depend on this: "/1/gunType" adds a field that the record never had.
    table[p] = std::move(value);
  }
  return table.dump();
}
// Marks "remove this field". Null would not do, because null is an ordinary JSON value that a case
// could want to write, while the discarded state can't be written as JSON text.
const Json kRemove = Json(Json::value_t::discarded);

}  // namespace

TEST(ParseTables, ValidTablesLoad) {
  std::string error;
  std::vector<PlaneData> planes;
  ASSERT_TRUE(ParsePlaneTable(Json::array({Plane(1), Plane(2)}).dump(), "planes.json", planes, error)) << error;
  // Must hold before the records are indexed below.
  ASSERT_EQ(planes.size(), 2u);
  EXPECT_EQ(planes[1].id, 2);
  EXPECT_EQ(planes[0].displayName, "Plane 1");
  // Upgrade levels count from 1, so level 2 is the second entry of the list: pitch starts at 100
  // and the next level is 101.
  EXPECT_EQ(planes[0].GetUpgradeDataByLevel(PlaneUpgradeType::Pitch, 2)->UpgradeValue, 101.f);
  // The slot is found by its id and not by its position in the list, so 2 means the slot whose id
  // is 2. The three numbers of the array become x, y and z.
  EXPECT_EQ(planes[0].GetSlotConfigDataBySlotId(2)->armoryAttachPositionToPlane, engine::Vec3(1.5f, -0.2f, 0.3f));
  EXPECT_EQ(planes[0].GetSlotConfigDataBySlotId(2)->armorySlotType, ArmorySlotType::Gun);

  std::vector<BombData> bombs;
  ASSERT_TRUE(ParseBombTable(Json::array({Bomb(1)}).dump(), "bombs.json", bombs, error)) << error;
  EXPECT_EQ(bombs[0].bombType, BombType::Cluster);
  // Levels count from 1 for bombs as well: level 2 holds the damage of 6.5, while the cost of 50
  // belongs to level 1.
  EXPECT_EQ(bombs[0].GetUpgradeData(2)->FireDamageValue, 6.5f);
  EXPECT_EQ(bombs[0].GetUpgradeData(1)->NextUpgradeCost, 50);
}

TEST(ParseTables, BrokenRecordsNameFileFieldAndExpectation) {
  // Valid tables that the cases below start from. Each has as many records as its cases need: two
  // guns, for instance, so that changing the second id from 2 to 3 makes a gap in the numbering.
  const Json guns = Json::array({Gun(1), Gun(2)});
  const Json bombs = Json::array({Bomb(1)});
  const Json planes = Json::array({Plane(1), Plane(2)});
  // Picks the parser for a case. The three parsers fill vectors of different types, so one
  // function pointer in the table wouldn't fit them all.
  enum Kind { Guns, Bombs, Planes };
  struct Case {
    const char* what;
    Kind kind;
    std::string text;
    std::string error;
  } cases[] = {
      {"id gap", Guns, Changed(guns, "/1/id", 3),
       "guns.json: [1].id: expected 2 (ids run 1, 2, 3… in table order); got 3"},
      {"ids from zero", Bombs, Changed(bombs, "/0/id", 0),
       "bombs.json: [0].id: expected 1 (ids run 1, 2, 3… in table order); got 0"},
      {"missing cost", Guns, Changed(guns, "/0/unlockCost", kRemove),
       "guns.json: [0].unlockCost: required field missing; expected an integer from 0 to 100000"},
      {"unknown field", Guns, Changed(guns, "/1/gunType", "Cannon"),
       "guns.json: [1].gunType: unknown field; expected one of id, displayName, unlockCost, upgradeDatas"},
      {"no upgrade levels", Guns, Changed(guns, "/0/upgradeDatas", Json::array()),
       "guns.json: [0].upgradeDatas: expected a non-empty array of at most 100 upgrade levels; got an empty array"},
      {"zero fire rate", Guns, Changed(guns, "/0/upgradeDatas/1/FireRateValue", 0),
       "guns.json: [0].upgradeDatas[1].FireRateValue: expected a number greater than 0 and at most 100; got 0"},
      {"damage as text", Bombs, Changed(bombs, "/0/upgradeDatas/0/FireDamageValue", "80"),
       "bombs.json: [0].upgradeDatas[0].FireDamageValue: expected a number greater than 0 and at most 100000; got \"80\""},
      {"misspelt upgrade field", Guns, Changed(guns, "/0/upgradeDatas/0/NextUpgradCost", 1),
       "guns.json: [0].upgradeDatas[0].NextUpgradCost: unknown field; expected one of NextUpgradeCost, "
       "FireDamageValue, FireRateValue"},
      {"empty name", Guns, Changed(guns, "/0/displayName", ""),
       "guns.json: [0].displayName: expected a non-empty string; got \"\""},
      {"bomb kind not in the list", Bombs, Changed(bombs, "/0/bombType", "Heavy"),
       "bombs.json: [0].bombType: expected one of Normal, Mine, Cluster; got \"Heavy\""},
      {"bomb kind left out", Bombs, Changed(bombs, "/0/bombType", kRemove),
       "bombs.json: [0].bombType: required field missing; expected one of Normal, Mine, Cluster"},
      {"not a table", Guns, "{}", "guns.json: expected a non-empty array of at most 64 gun records; got an empty object"},
      {"empty table", Planes, "[]", "planes.json: expected a non-empty array of at most 64 plane records; got an empty array"},
      {"record not an object", Planes, "[1]", "planes.json: [0]: expected a plane record object; got 1"},
      {"unlock level left out", Planes, Changed(planes, "/1/unlockLevel", kRemove),
       "planes.json: [1].unlockLevel: required field missing; expected an integer from 0 to 10000"},
      {"negative unlock level", Planes, Changed(planes, "/1/unlockLevel", -1),
       "planes.json: [1].unlockLevel: expected an integer from 0 to 10000; got -1"},
      {"zero speed", Planes, Changed(planes, "/0/speedUpgradeDatas/1/UpgradeValue", 0.0),
       "planes.json: [0].speedUpgradeDatas[1].UpgradeValue: expected a number greater than 0 and at most 10000; got 0.0"},
      {"health list missing", Planes, Changed(planes, "/0/healthUpgradeDatas", kRemove),
       "planes.json: [0].healthUpgradeDatas: required field missing; expected a non-empty array of at most 100 upgrade levels"},
      {"slot id twice", Planes, Changed(planes, "/1/slotConfigDatas/1/id", 1),
       "planes.json: [1].slotConfigDatas[1].id: expected a slot id not used by another slot of this plane; got 1"},
      {"slot id zero", Planes, Changed(planes, "/0/slotConfigDatas/0/id", 0),
       "planes.json: [0].slotConfigDatas[0].id: expected an integer from 1 to 100; got 0"},
      {"flat position", Planes, Changed(planes, "/0/slotConfigDatas/0/armoryAttachPositionToPlane", {0, 1}),
       "planes.json: [0].slotConfigDatas[0].armoryAttachPositionToPlane: expected an array of 3 numbers [x, y, z]; "
       "got an array of 2 entries"},
      {"misspelt slot type", Planes, Changed(planes, "/0/slotConfigDatas/1/armorySlotType", "Wing"),
       "planes.json: [0].slotConfigDatas[1].armorySlotType: expected one of Common, Gun, Bomb; got \"Wing\""},
      {"cost past the gem limit", Guns, Changed(guns, "/0/unlockCost", 2147483647),
       "guns.json: [0].unlockCost: expected an integer from 0 to 100000; got 2147483647"},
      {"upgrade cost past the coin limit", Bombs, Changed(bombs, "/0/upgradeDatas/0/NextUpgradeCost", 10000001),
       "bombs.json: [0].upgradeDatas[0].NextUpgradeCost: expected an integer from 0 to 10000000; got 10000001"},
      {"damage past the limit", Guns, Changed(guns, "/0/upgradeDatas/0/FireDamageValue", 1e30),
       "guns.json: [0].upgradeDatas[0].FireDamageValue: expected a number greater than 0 and at most 100000; got "
       "1e+30"},
      {"fire rate past the limit", Guns, Changed(guns, "/1/upgradeDatas/0/FireRateValue", 1000),
       "guns.json: [1].upgradeDatas[0].FireRateValue: expected a number greater than 0 and at most 100; got 1000"},
      {"health past the limit", Planes, Changed(planes, "/0/healthUpgradeDatas/0/UpgradeValue", 3.4e38),
       "planes.json: [0].healthUpgradeDatas[0].UpgradeValue: expected a number greater than 0 and at most 10000; got "
       "3.4e+38"},
      {"unlock level past the limit", Planes, Changed(planes, "/1/unlockLevel", 2147483647),
       "planes.json: [1].unlockLevel: expected an integer from 0 to 10000; got 2147483647"},
      {"slot id past the limit", Planes, Changed(planes, "/0/slotConfigDatas/1/id", 101),
       "planes.json: [0].slotConfigDatas[1].id: expected an integer from 1 to 100; got 101"},
      {"slot far off the plane", Planes, Changed(planes, "/0/slotConfigDatas/1/armoryAttachPositionToPlane/2", -1e9),
       "planes.json: [0].slotConfigDatas[1].armoryAttachPositionToPlane[2]: expected a number from -100 to 100; got "
       "-1000000000.0"},
      {"too many upgrade levels", Guns,
       Changed(guns, "/0/upgradeDatas", Json(std::vector<Json>(101, guns[0]["upgradeDatas"][0]))),
       "guns.json: [0].upgradeDatas: expected a non-empty array of at most 100 upgrade levels; got an array of 101 "
       "entries"},
      {"too many records", Bombs,
       [] {
         Json t = Json::array();
         // Numbers the bombs from 1 without gaps, so that all 65 records are valid by themselves
         // and the limit of 64 is the one rule broken.
         for (int i = 1; i <= 65; ++i) t.push_back(Bomb(i));
         return t.dump();
       }(),
       "bombs.json: expected a non-empty array of at most 64 bomb records; got an array of 65 entries"},
      {"no slots", Planes, Changed(planes, "/0/slotConfigDatas", Json::array()),
       "planes.json: [0].slotConfigDatas: expected a non-empty array of at most 16 weapon slots; got an empty array"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string error;
    // Starts as false and is set by whichever parser runs in the switch.
    bool ok = false;
    switch (k.kind) {
      case Guns: {
        std::vector<GunData> out;
        ok = ParseGunTable(k.text, "guns.json", out, error);
        break;
      }
      case Bombs: {
        std::vector<BombData> out;
        ok = ParseBombTable(k.text, "bombs.json", out, error);
        break;
      }
      case Planes: {
        std::vector<PlaneData> out;
        ok = ParsePlaneTable(k.text, "planes.json", out, error);
        break;
      }
    }
    // The message alone wouldn't prove a refusal, since a parser could fill in the error and still
    // report success. Both are checked.
    EXPECT_FALSE(ok);
    // The value found is printed in JSON form, so its type shows: a fire rate of integer 0 reads
    // "got 0", while a speed of 0.0 reads "got 0.0". Text keeps its quotes, which is how "80" is
    // told from 80.
    EXPECT_EQ(error, k.error);
  }
}

namespace {

// A small but complete assets folder in a temporary directory; each test breaks one thing.
class LoadAuthoredDataTest : public ::testing::Test {
 protected:
  // Writes a folder in which every check passes, so a test that breaks one thing gets the message
  // for that thing. It can be called again within a test, and then starts over from an empty
  // folder.
  void SetUp() override {
    // The process id and the test name keep tests apart when several run at the same time. Both
    // stay the same for the length of a test, so calling SetUp again gives the same path, and
    // messages built from it earlier still match.
    dir = fs::temp_directory_path() / ("propwash_content_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed run may have left under the same name. A stray file would matter,
    // because the loader refuses files it doesn't expect.
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    // Ten layouts is the least the loader accepts. Level 10 is read as a ship layout and needs an
    // armed cell, so it gets the ship text and the other nine get terrain.
    for (int n = 1; n <= 10; ++n) WriteLevel(n, n == 10 ? kShip : kTerrain);
    Write("planes.json", Json::array({Plane(1), Plane(2)}).dump(2));
    // Two guns are the minimum, because guns 1 and 2 are given as rewards. With two planes and one
    // bomb, the tables also set the highest ids that a daily reward may name.
    Write("guns.json", Json::array({Gun(1), Gun(2)}).dump(2));
    Write("bombs.json", Json::array({Bomb(1)}).dump(2));
    fs::create_directories(dir / "challenges");
    Write("challenges/challenge_01.json", kChallenge);
    Write("challenges/challenge_02.json", kChallenge);
    // One unlock level for each of the two challenge files above. A list of another length is
    // refused.
    Write("challenges/unlock_levels.json", R"({"challengesUnlockLevelInOrder": [5, 7]})");
    // Each maximum has to be at least as high as every matching upgrade value of the planes. The
    // largest value the plane records use is 101, so 1000 leaves room.
    Write("hangar.json", R"({"maxSpeedValue": 1000, "maxPitchValue": 1000, "maxHealthValue": 1000})");
    Write("localization.csv", "English,Español,Русский,日本語\nPLAY,JUGAR,ИГРАТЬ,プレイ\n");
    Write("daily_rewards.json", kDaily);
  }
  // Also called in the middle of a test, before SetUp builds the folder again.
  void TearDown() override { fs::remove_all(dir); }

  // The stream is a temporary, so the file is written out and closed when the statement ends,
  // before a later Load reads it. An existing file is replaced. The parent folder must exist
  // already: a failed open throws nothing and simply leaves no file.
  void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  void WriteLevel(int n, const std::string& text) { Write(fs::path("levels") / LevelFileName(n), text); }

  // Loads the whole folder into the fixture's data and gives either the message or "(loaded)", so
  // success and failure can be compared in the same way.
  std::string Load() {
    std::string error;
    if (!LoadAuthoredData(dir, data, error)) return error;
    return "(loaded)";
  }
  // Gives the path with forward slashes, as the expected messages spell it.
  std::string At(const std::string& rel) const { return (dir / rel).generic_string(); }

  // The smallest terrain that covers the column kinds: column 0 has a Platform with a jeep on its
  // bottom row, column 1 has a Platform above Underground, and column 2 is a gap. The jeep is the
  // enemy that a terrain level must have, and column 0 gives the plane its ground to start over.
  static inline const std::string kTerrain = R"({"rows": 2, "columns": 3, "terrainGrid": [
      ["None", "Platform", "None"], [{"PlatformType": "Platform", "VehicleType": "NormalJeep"}, "Underground", "None"]]})";
  // Arms the ship from column 0, in the first and last slot. The empty objects between them are
  // empty slots, which must still be written to make five entries.
  static inline const std::string kShip = R"({"rows": 1, "columns": 2, "terrainGrid": [[
      {"PlatformType": "Platform", "ShipLauncherTypes": [{"Type": "Gunner"}, {}, {}, {}, {"Type": "Gunner"}]},
      "Platform"]]})";

  // Column 6 is far enough from the start to hold the target, where column 2 would be refused. The
  // ten ground columns reach past the escape line set by maxDistanceToPassForWin. The last ground
  // entry differs from the others so that a test can tell that column apart.
  static inline const std::string kChallenge = R"({"challengeGoalType": "Destroy", "maxDistanceToPassForWin": 20,
      "maxHeightToPassForWin": 40, "ground": [2, 2, 2, 2, 2, 2, 2, 2, 2, 3],
      "objects": [{"kind": "NormalTruck", "role": "Target", "column": 6}]})";

  // Days must run 1, 2, 3 in list order. The gun and the plane both use id 2, the highest id their
  // tables have, so removing a record from either table would make this file fail as well.
  static inline const std::string kDaily = R"([{"day": 1, "rewardType": "Coin", "count": 200},
      {"day": 2, "rewardType": "Armory", "armoryType": "Gun", "id": 2, "count": 1},
      {"day": 3, "rewardType": "Plane", "id": 2, "count": 1}])";

  fs::path dir;
  // Kept between Load calls of the same test. A failed load doesn't change it, so a test that
  // wants a clean start has to reset it.
  AuthoredData data;
};

}  // namespace

TEST_F(LoadAuthoredDataTest, DailyRewardsAreCheckedAgainstTheTablesTheyGrantFrom) {
  // Shows first that the untouched folder loads, so the refusals below can be put down to the
  // rewards file.
  ASSERT_EQ(Load(), "(loaded)");
  ASSERT_EQ(data.dailyRewards.size(), 3u);
  EXPECT_EQ(data.dailyRewards[1].armoryType, ArmoryType::Gun);
  EXPECT_EQ(data.dailyRewards[2].itemName, data.planes[1].displayName) << "a plane reward is named after its plane";
  const std::string file = At("daily_rewards.json");
  // The upper bound in a message comes from the table the reward points to: one bomb gives "from 1
  // to 1" for bomb 2, and two planes give "from 1 to 2" for plane 3. For a day, the range is the
  // one number expected at that place.
  struct Case {
    std::string text, error;
  } cases[] = {
      {R"([{"day": 2, "rewardType": "Coin", "count": 1}])", "[0].day: expected an integer from 1 to 1; got 2"},
      {R"([{"day": 1, "rewardType": "Coin", "count": 0}])", "[0].count: expected an integer from 1 to 100000; got 0"},
      {R"([{"day": 1, "rewardType": "Candy", "count": 1}])",
       "[0].rewardType: expected one of Coin, Gem, Armory, Plane; got \"Candy\""},
      {R"([{"day": 1, "rewardType": "Armory", "armoryType": "Bomb", "id": 2, "count": 1}])",
       "[0].id: expected an integer from 1 to 1; got 2"},
      {R"([{"day": 1, "rewardType": "Plane", "id": 3, "count": 1}])", "[0].id: expected an integer from 1 to 2; got 3"},
      {R"([{"day": 1, "rewardType": "Gem", "count": 5, "gems": 5}])",
       "[0].gems: unknown field; expected one of day, rewardType, count, armoryType, id, itemName"},
      {"[]", "expected a non-empty array of at most 31 daily reward records; got an empty array"},
  };
  for (const auto& c : cases) {
    // Replaces the previous case's text. The other files stay valid, so nothing needs to be built
    // again between cases.
    Write("daily_rewards.json", c.text);
    EXPECT_EQ(Load(), file + ": " + c.error) << c.text;
  }
  fs::remove(dir / "daily_rewards.json");
  EXPECT_EQ(Load(), file + ": missing file; expected a JSON array of daily reward records");
}

TEST_F(LoadAuthoredDataTest, LoadsEveryTable) {
  Write("levels/.level_01.json.swp", "editor leftovers");  // hidden files are not layouts
  ASSERT_EQ(Load(), "(loaded)");
  ASSERT_EQ(data.levels.size(), 10u);
  // Level numbers start at 1 and the vector at 0, so index 9 is level_10.json, the ship layout.
  const auto& ship = data.levels[9].terrainGrid[0][0].ShipLauncherTypes;
  EXPECT_EQ(ship[0].Type, ShipLauncherType::Gunner);
  EXPECT_EQ(ship[1].Type, ShipLauncherType::None) << "{} is an empty slot";
  EXPECT_EQ(ship[4].Type, ShipLauncherType::Gunner);
  EXPECT_EQ(data.levels[0].columns, 3);
  EXPECT_EQ(data.planes.size(), 2u);
  EXPECT_EQ(data.guns.size(), 2u);
  EXPECT_EQ(data.bombs.size(), 1u);
  ASSERT_EQ(data.challenges.size(), 2u);
  EXPECT_EQ(data.challengesUnlockLevelInOrder, (std::vector<int>{5, 7}));
  EXPECT_EQ(data.challenges[0].challengeGoalType, ChallengeGoalType::Destroy);
  // Column 9 holds the 3 among the 2s. The expected height is 15 and not 3, so ground entries are
  // converted and are not heights themselves.
  EXPECT_EQ(data.challenges[0].GroundHeight(9), 15.f);
  EXPECT_EQ(data.challenges[0].objects[0].role, ChallengeRole::Target);
}

TEST_F(LoadAuthoredDataTest, ChallengesAreCheckedForAWinnableGoalAndOneUnlockLevelEach) {
  const std::string file = At("challenges/challenge_02.json");
  // Puts a goal and a list of objects into a text that is otherwise valid: ten ground columns,
  // enough for the escape line at 20. The objects string may hold several objects, separated by
  // commas, or be changed to break a single rule.
  auto challenge = [](const std::string& goal, const std::string& objects) {
    return R"({"challengeGoalType": ")" + goal + R"(", "maxDistanceToPassForWin": 20, "maxHeightToPassForWin": 40,
        "ground": [2, 2, 2, 2, 2, 2, 2, 2, 2, 2], "objects": [)" + objects + "]}";
  };
  // An object without a role counts as an enemy. That is why a lone Tower gives "0 Target" in a
  // Destroy challenge and a lone GunnerTank gives "1 Enemy vehicles" in a Save challenge. A
  // vehicle on top of a building counts as well, which lets the roof case load.
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // empty: loads
  } cases[] = {
      {"destroy without a target", challenge("Destroy", R"({"kind": "Tower", "column": 6})"),
       file + ": objects: a Destroy challenge expects at least one object with role Target and none with role "
              "Protect; got 0 Target, 0 Protect"},
      {"save without an enemy vehicle",
       challenge("Save", R"({"kind": "Building", "role": "Protect", "column": 6}, {"kind": "Troops", "column": 7})"),
       file + ": objects: a Save challenge expects at least one object with role Protect, at least one Enemy vehicle "
              "and none with role Target; got 1 Protect, 0 Enemy vehicles, 0 Target"},
      {"save without a protected target", challenge("Save", R"({"kind": "GunnerTank", "column": 6})"),
       file + ": objects: a Save challenge expects at least one object with role Protect, at least one Enemy vehicle "
              "and none with role Target; got 0 Protect, 1 Enemy vehicles, 0 Target"},
      {"save with a roof enemy",
       challenge("Save", R"({"kind": "Building", "role": "Protect", "column": 6},
                            {"kind": "Building", "column": 8, "onTop": [{"vehicle": "Tower"}]})"),
       ""},
      {"unknown kind", challenge("Destroy", R"({"kind": "Tnk", "role": "Target", "column": 6})"),
       file + ": objects[0].kind: expected Building, Troops, EnemyPlane or a vehicle (NormalTruck, MissileLauncherTank, "
              "HomingMissileLauncherTank, FuelTruck, GunnerTank, TankerNormal, NormalJeep, SpecialMissileLauncherTank, "
              "SpecialGunnerTank, BossShip, Bunker, Tower but BossShip); got \"Tnk\""},
      {"off the ground", challenge("Destroy", R"({"kind": "Tower", "role": "Target", "column": 10})"),
       file + ": objects[0].column: expected a column of the ground, 0 to 9; got 10"},
      {"in the start's way", challenge("Destroy", R"({"kind": "Tower", "role": "Target", "column": 2})"),
       file + ": objects[0].column: expected a column at z -60 or later, clear of the start"},
      {"protected troops", challenge("Save", R"({"kind": "Troops", "role": "Protect", "column": 6})"),
       file + ": objects[0].role: expected Enemy for troops and enemy planes"},
      {"ground short of the escape line",
       R"({"challengeGoalType": "Destroy", "maxDistanceToPassForWin": 200, "maxHeightToPassForWin": 40,
           "ground": [2, 2, 2, 2, 2, 2, 2], "objects": [{"kind": "Tower", "role": "Target", "column": 6}]})",
       file + ": ground: expected ground up to the escape line at z 200 (7 columns end at z -30)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Write("challenges/challenge_02.json", k.text);
    // An empty message can't come from a failed load here, so it is free to stand for the case
    // that must succeed.
    EXPECT_EQ(Load(), k.error.empty() ? "(loaded)" : k.error);
  }
  // Puts the valid challenge back. The loop left its last broken text in the file, which could
  // otherwise be reported in place of the list that is too short.
  Write("challenges/challenge_02.json", kChallenge);
  Write("challenges/unlock_levels.json", R"({"challengesUnlockLevelInOrder": [5]})");
  EXPECT_EQ(Load(), At("challenges/unlock_levels.json") +
                        ": challengesUnlockLevelInOrder: expected an array of 2 campaign levels, one per challenge; got "
                        "an array of 1 entry");
  // A file after a gap in the numbers would never be played.
  Write("challenges/unlock_levels.json", R"({"challengesUnlockLevelInOrder": [5, 7]})");
  // Number 3 is missing, so the run of challenges ends at 2 and file 4 is the one named as
  // unexpected. The unlock list has been restored to two entries first, so it can't be the cause.
  Write("challenges/challenge_04.json", kChallenge);
  EXPECT_EQ(Load(), At("challenges/challenge_04.json") +
                        ": unexpected file; expected challenges challenge_01.json to challenge_02.json without gaps");
  // Takes the unlock list away along with the challenges. The folder itself is reported, in one
  // line, and not each file that is gone.
  fs::remove_all(dir / "challenges");
  EXPECT_EQ(Load(), At("challenges") + ": missing folder; expected challenge_01.json, … and unlock_levels.json");
}

TEST_F(LoadAuthoredDataTest, EachProblemGivesOneLine) {
  struct Case {
    const char* what;
    // The damage is stored as a function and not done at once, because the folder is rebuilt
    // before each case and the change has to come after that. The functions capture by reference
    // and must run while this test is active.
    std::function<void()> breakIt;
    std::string error;
  } cases[] = {
      {"missing plane table", [&] { fs::remove(dir / "planes.json"); },
       At("planes.json") + ": missing file; expected a JSON array of plane records"},
      {"missing gun table", [&] { fs::remove(dir / "guns.json"); },
       At("guns.json") + ": missing file; expected a JSON array of gun records"},
      {"table is a folder",
       [&] {
         // The file has to go first, since a folder can't be created under a name that is taken.
         // The loader must then tell a path of the wrong kind from a path that is missing.
         fs::remove(dir / "bombs.json");
         fs::create_directory(dir / "bombs.json");
       },
       At("bombs.json") + ": not a regular file; expected a JSON array of bomb records"},
      {"no levels folder", [&] { fs::remove_all(dir / "levels"); },
       At("levels") + ": missing folder; expected the layouts level_01.json, level_02.json, …"},
      {"gap in the layouts", [&] { fs::remove(dir / "levels/level_03.json"); },
       At("levels/level_03.json") +
           ": missing file; expected layouts level_01.json, level_02.json, … without gaps (level_04.json exists)"},
      {"layouts starting late", [&] { fs::remove(dir / "levels/level_01.json"); },
       At("levels/level_01.json") +
           ": missing file; expected layouts level_01.json, level_02.json, … without gaps (level_02.json exists)"},
      {"unpadded name", [&] { Write("levels/level_3.json", kTerrain); },
       At("levels/level_3.json") + ": unexpected file in the levels folder; expected names like level_01.json"},
      {"stray file", [&] { Write("levels/notes.txt", "todo"); },
       At("levels/notes.txt") + ": unexpected file in the levels folder; expected names like level_01.json"},
      {"too few layouts", [&] { fs::remove(dir / "levels/level_10.json"); },
       At("levels") + ": expected at least 10 layouts (level_01.json to level_10.json); got 9"},
      {"unarmed ship level", [&] { WriteLevel(10, kTerrain); },
       At("levels/level_10.json") +
           ": terrainGrid[1][0].ShipLauncherTypes: expected five launcher entries (the ship of a ship layout is "
           "armed from this cell); got none"},
      {"bad layout", [&] { WriteLevel(7, R"({"rows": 1, "columns": 1, "terrainGrid": [[{"VehicleType": "Tnk"}]]})"); },
       At("levels/level_07.json") + ": terrainGrid[0][0].VehicleType: expected one of " + kVehicles +
           ", Bunker, Tower; got \"Tnk\""},
      {"bad plane table", [&] { Write("planes.json", "[{\"id\": 1}"); },
       At("planes.json") +
           ": not valid JSON: parse error at line 1, column 11: syntax error while parsing array - unexpected end of "
           "input; expected ']'"},
      {"one gun", [&] { Write("guns.json", Json::array({Gun(1)}).dump()); },
       At("guns.json") + ": expected at least 2 gun records (guns 1 and 2 are given as rewards); got 1"},
      {"first slot of plane 1 takes guns",
       [&] { Write("planes.json", Changed(Json::array({Plane(1)}), "/0/slotConfigDatas/0/armorySlotType", "Gun")); },
       At("planes.json") +
           ": [0].slotConfigDatas: expected a slot with id 1 of type Bomb or Common (the first level fits bomb 1 "
           "there); got slot 1 of type Gun"},
      {"hangar bar below a plane's value",
       [&] { Write("hangar.json", R"({"maxSpeedValue": 1, "maxPitchValue": 1000, "maxHealthValue": 1000})"); },
       At("hangar.json") + ": maxSpeedValue: expected at least every value of planes.json's speedUpgradeDatas (plane 1 "
                           "level 1 has " + Json(Plane(1)["speedUpgradeDatas"][0]["UpgradeValue"].get<float>()).dump() +
           "); got 1"},
      {"hangar without health", [&] { Write("hangar.json", R"({"maxSpeedValue": 1000, "maxPitchValue": 1000})"); },
       At("hangar.json") + ": maxHealthValue: required field missing; expected a number greater than 0"},
      {"hangar with an unknown field",
       [&] { Write("hangar.json", R"({"maxSpeedValue": 1000, "maxPitchValue": 1000, "maxHealthValue": 1000, "x": 1})"); },
       At("hangar.json") + ": x: unknown field; expected maxSpeedValue, maxPitchValue or maxHealthValue"},
      {"plane 1 without slot 1",
       [&] { Write("planes.json", Changed(Json::array({Plane(1)}), "/0/slotConfigDatas/0/id", 3)); },
       At("planes.json") +
           ": [0].slotConfigDatas: expected a slot with id 1 of type Bomb or Common (the first level fits bomb 1 "
           "there); got no slot 1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Undoes the damage of the case before, so that each message has one cause. The expected texts
    // were built before the loop and stay right, because the folder gets the same path again.
    TearDown();
    SetUp();
    k.breakIt();
    // Clears what an earlier case may have left, so the checks after the load speak for this case
    // alone.
    data = {};
    data.guns.resize(7);  // a failed load leaves what the caller had
    EXPECT_EQ(Load(), k.error);
    // Seven is a count that none of the gun tables written here has, so finding it afterwards
    // proves that the failed load neither replaced nor cleared the caller's guns.
    EXPECT_EQ(data.guns.size(), 7u);
    // Many cases break a table while all ten layouts are still valid. Levels must stay empty even
    // then, so a load hands over everything or nothing.
    EXPECT_TRUE(data.levels.empty());
  }
}
