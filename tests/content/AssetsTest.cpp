// The shipped data itself: loads, respects what the generator and the hangar rely on, and is
// balanced the way the campaign is meant to feel.
#include <gtest/gtest.h>

#include <string>

#include "content/AuthoredData.h"
#include "engine/core/Paths.h"

namespace {

// Loads the authored data once for the whole suite and shares it between the tests, which must
// therefore only read it.
class AssetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data = new AuthoredData;
    std::string error;
    // The result is kept rather than asserted here, so that SetUp can stop each test with the
    // loader's message before it touches half-loaded data.
    loaded = LoadAuthoredData(engine::Paths::DefaultAssetsDir(), *data, error);
    loadError = error;
  }
  static void TearDownTestSuite() { delete data; }
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }

  static inline AuthoredData* data = nullptr;
  static inline bool loaded = false;
  static inline std::string loadError;
};

// The cell must not be null; ThirtyLayoutsEveryColumnBuildable checks that every column has a
// chosen one.
bool IsGap(const TerrainData* cell) { return cell->PlatformType == PlatformType::None; }

// Steps between neighbouring platforms, gap columns and strip length: what makes a layout harder.
int Difficulty(const LevelData& level) {
  int steps = 0, gaps = 0;
  for (int c = 0; c < level.columns; ++c) {
    const TerrainData* cell = ChosenCell(level, c);
    if (IsGap(cell)) {
      ++gaps;
      // A height change across a gap adds no step, only the gap. Rows 1, 2, gap, 3 give 1 step + 1
      // gap + 4 columns = 6.
      continue;
    }
    if (c + 1 < level.columns) {
      const TerrainData* next = ChosenCell(level, c + 1);
      if (!IsGap(next) && next->RowIndex != cell->RowIndex) ++steps;
    }
  }
  return steps + gaps + level.columns;
}

// How dangerous a ship's weapons are, slot by slot.
int Firepower(const TerrainData& cell) {
  int total = 0;
  for (const auto& slot : cell.ShipLauncherTypes) {
    switch (slot.Type) {
      case ShipLauncherType::None: break;
      case ShipLauncherType::Gunner: total += 1; break;
      case ShipLauncherType::MissileLauncher: total += 2; break;
      case ShipLauncherType::HomingMissileLauncher: total += 3; break;
    }
  }
  // Dodging adds one point however high its count: a gunner and a homing launcher on a ship that
  // dodges give 1 + 3 + 1 = 5.
  return total + (cell.DodgeCount > 0 ? 1 : 0);
}

}  // namespace

TEST_F(AssetsTest, ThirtyLayoutsEveryColumnBuildable) {
  ASSERT_EQ(data->levels.size(), 30u);
  for (size_t i = 0; i < data->levels.size(); ++i) {
    const LevelData& level = data->levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    for (int c = 0; c < level.columns; ++c) {
      const TerrainData* cell = ChosenCell(level, c);
      ASSERT_NE(cell, nullptr) << "column " << c;
      // Ship layouts still need a cell in every column, but they may begin or end on a gap.
      if (IsShipLayoutIndex(i)) continue;
      // The strip starts and ends on ground, so the first rise and the last drop are built.
      if (c == 0 || c == level.columns - 1) {
        EXPECT_FALSE(IsGap(cell)) << "column " << c;
      }
    }
    // Looks at every cell of the grid, not just the chosen ones, so an alternative cell cannot
    // bring in a boss ship either. This holds for ship layouts too.
    for (const auto& row : level.terrainGrid)
      for (const auto& cell : row) EXPECT_NE(cell.VehicleType, GroundVehicleType::BossShip);
  }
}

TEST_F(AssetsTest, ShipsSailOnEveryTenthLevelOnlyAndGetTougher) {
  // Starting from 0 means that the first ship must carry some firepower, and each later one
  // strictly more than the ship before it.
  int previous = 0;
  for (size_t i = 0; i < data->levels.size(); ++i) {
    // A ship's weapons are read from the chosen cell of column 0 alone; launchers set in other
    // columns are not looked at.
    const TerrainData* first = ChosenCell(data->levels[i], 0);
    const int firepower = Firepower(*first);
    if (!IsShipLayoutIndex(i)) {
      EXPECT_EQ(firepower, 0) << "level " << i + 1 << " arms a ship it never has";
      continue;
    }
    EXPECT_GT(firepower, previous) << "level " << i + 1;
    previous = firepower;
  }
}

// Compares averages, so a single level may be easier than its neighbour as long as its block as a
// whole is harder.
TEST_F(AssetsTest, EachBlockOfTenIsHarderThanTheOneBefore) {
  double previous = 0;
  for (size_t block = 0; block < 3; ++block) {
    int total = 0;
    // Takes nine levels and leaves out the tenth, the ship level: block 1 covers indices 10 to 18,
    // which are levels 11 to 19.
    for (size_t i = block * 10; i < block * 10 + 9; ++i) total += Difficulty(data->levels[i]);
    // Dividing by 9.0 keeps the fraction, so blocks whose totals differ by only one point still
    // compare as different.
    const double average = total / 9.0;
    EXPECT_GT(average, previous) << "levels " << block * 10 + 1 << " to " << block * 10 + 9;
    previous = average;
  }
  EXPECT_EQ(data->levels[0].columns, 10);
  EXPECT_GE(data->levels[28].columns, 20);
}

TEST_F(AssetsTest, PlanesUnlockInOrderAndUpgradesCostMoreEachLevel) {
  ASSERT_GE(data->planes.size(), 4u);
  const PlaneData& first = data->planes[0];
  EXPECT_EQ(first.unlockCost, 0) << "the first plane is owned from the start";
  EXPECT_EQ(first.UnlockLevel(), 0);
  // Enemy planes fly at 15: the starting plane must be a little quicker.
  const float startSpeed = first.GetUpgradeDataByLevel(PlaneUpgradeType::Speed, 1)->UpgradeValue;
  EXPECT_GE(startSpeed, 15.f);
  EXPECT_LE(startSpeed, 20.f);

  for (size_t p = 0; p < data->planes.size(); ++p) {
    const PlaneData& plane = data->planes[p];
    SCOPED_TRACE(plane.displayName);
    if (p > 0) {
      // Both the level and the price must rise strictly, so no two planes may unlock together or
      // cost the same.
      EXPECT_GT(plane.UnlockLevel(), data->planes[p - 1].UnlockLevel());
      EXPECT_GT(plane.unlockCost, data->planes[p - 1].unlockCost);
    }
    EXPECT_GE(plane.slotConfigDatas.size(), 2u);
    EXPECT_LE(plane.slotConfigDatas.size(), 5u);
    for (auto type : {PlaneUpgradeType::Speed, PlaneUpgradeType::Pitch, PlaneUpgradeType::Health}) {
      const int levels = plane.GetMaxUpgradeCount(type);
      EXPECT_GE(levels, 5) << ToString(type);
      // Starts at 2 because each level is compared with the one below it.
      for (int level = 2; level <= levels; ++level) {
        const auto* below = plane.GetUpgradeDataByLevel(type, level - 1);
        const auto* here = plane.GetUpgradeDataByLevel(type, level);
        EXPECT_GT(here->UpgradeValue, below->UpgradeValue) << ToString(type) << " level " << level;
        // The top level has no further upgrade to pay for, so its cost is left out. With 5 levels,
        // values are compared up to 5 but costs only up to 4.
        if (level < levels) {
          EXPECT_GT(here->NextUpgradeCost, below->NextUpgradeCost) << ToString(type) << " level " << level;
        }
      }
    }
  }
}

TEST_F(AssetsTest, WeaponsGrowWithEveryUpgrade) {
  ASSERT_GE(data->guns.size(), 2u);
  ASSERT_EQ(data->bombs.size(), 4u);
  // Guns and bombs share ArmoryData, so one check serves both; the trace names the weapon that
  // failed.
  auto check = [](const ArmoryData& weapon) {
    SCOPED_TRACE(weapon.displayName);
    EXPECT_GE(weapon.GetMaxUpgradeLevel(), 5);
    for (int level = 2; level <= weapon.GetMaxUpgradeLevel(); ++level) {
      const auto* below = weapon.GetUpgradeData(level - 1);
      const auto* here = weapon.GetUpgradeData(level);
      EXPECT_GT(here->FireDamageValue, below->FireDamageValue) << level;
      // Fire rate may stay the same from one level to the next, but it must not drop, while damage
      // has to rise every time.
      EXPECT_GE(here->FireRateValue, below->FireRateValue) << level;
      if (level < weapon.GetMaxUpgradeLevel()) {
        EXPECT_GT(here->NextUpgradeCost, below->NextUpgradeCost) << level;
      }
    }
  };
  for (const auto& gun : data->guns) check(gun);
  for (const auto& bomb : data->bombs) check(bomb);
  // Bombs are found by position, so reordering them in the data breaks these lines even if the
  // bombs themselves are unchanged.
  EXPECT_EQ(data->bombs[1].bombType, BombType::Cluster);
  EXPECT_EQ(data->bombs[3].bombType, BombType::Mine);
}

// The first levels' trucks and bunkers (50 to 150 health) fall to one or two first bombs.
TEST_F(AssetsTest, FirstBombKillsEarlyTargetsInTwoDrops) {
  const float damage = data->bombs[0].GetUpgradeData(1)->FireDamageValue;
  EXPECT_GE(damage, 50.f);
  // This is the tighter lower bound: together the three checks allow a damage from 75 up to, but
  // not including, 150. At 80, a target with 150 health falls to the second drop (160), and one
  // with 50 to the first.
  EXPECT_GE(2 * damage, 150.f);
  EXPECT_LT(damage, 150.f) << "one drop should not flatten everything";
}
