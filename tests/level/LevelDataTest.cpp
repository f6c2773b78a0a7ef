/*
 * Checks how a level's terrain grid is built and resized, and how the level enums convert to and
 * from their names. The grid tests change the row and column counts, call InitializeGrid and then
 * compare cells: old ones are known by a tag in their troop count, new ones by equality with a
 * default cell. The enum tests run names and numbers in both directions, because a mismatch would
 * change the meaning of stored layouts.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/LevelData.h"
#include "level/LevelEnums.h"

namespace {

// Each old cell carries its own position in TroopCount (row * 100 + column + 1), so a moved cell
// can be recognised wherever it ends up; a fresh cell has TroopCount 0.
int Tag(int row, int column) { return row * 100 + column + 1; }

// Builds a grid whose real size agrees with its row and column fields, so a test can change the
// fields afterwards and let InitializeGrid close the gap. The tag of row 1, column 2 is 103; tags
// stay unique up to 100 columns.
LevelData TaggedGrid(int rows, int columns) {
  LevelData level;
  level.rows = rows;
  level.columns = columns;
  level.terrainGrid.assign(static_cast<size_t>(rows), std::vector<TerrainData>(static_cast<size_t>(columns)));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      TerrainData& cell = level.terrainGrid[static_cast<size_t>(r)][static_cast<size_t>(c)];
      cell.TroopCount = Tag(r, c);
      cell.PlatformType = PlatformType::Underground;
      // Marking the last launcher slot shows that a kept cell brings its whole slot array along,
      // not just its plain fields.
      cell.ShipLauncherTypes[4].Type = ShipLauncherType::Gunner;
      cell.RowIndex = -7;  // wrong on purpose: every surviving cell must be renumbered
      cell.ColumnIndex = -7;
    }
  }
  return level;
}

// The expected value for a cell made by InitializeGrid: defaults everywhere except for its own
// position.
TerrainData Fresh(int row, int column) {
  TerrainData cell;
  cell.RowIndex = row;
  cell.ColumnIndex = column;
  return cell;
}

}  // namespace

TEST(TerrainData, FreshCellIsEmpty) {
  const TerrainData cell;
  EXPECT_EQ(cell.PlatformType, PlatformType::None);
  EXPECT_EQ(cell.VehicleType, GroundVehicleType::None);
  ASSERT_EQ(cell.ShipLauncherTypes.size(), 5u);
  for (const auto& slot : cell.ShipLauncherTypes) EXPECT_EQ(slot.Type, ShipLauncherType::None);
  EXPECT_EQ(cell.TroopCount, 0);
  EXPECT_FALSE(cell.Plane);
  EXPECT_EQ(cell.DodgeCount, 0);
}

TEST(LevelData, FirstInitializeBuildsTheDefaultGrid) {
  LevelData level;
  // No size is set beforehand, so the 5 by 10 result comes from the defaults of LevelData.
  level.InitializeGrid();
  ASSERT_EQ(level.terrainGrid.size(), 5u);
  for (int r = 0; r < 5; ++r) {
    ASSERT_EQ(level.terrainGrid[static_cast<size_t>(r)].size(), 10u);
    for (int c = 0; c < 10; ++c)
      EXPECT_EQ(level.terrainGrid[static_cast<size_t>(r)][static_cast<size_t>(c)], Fresh(r, c));
  }
}

// Resizing keeps the old grid aligned at the bottom row and the left column.
TEST(LevelData, InitializeGridResizesAlignedAtTheBottom) {
  struct Case {
    const char* what;
    int rows, columns;
  } cases[] = {
      {"same size only renumbers", 5, 10},
      {"one more row adds a fresh top row", 6, 10},
      {"one row fewer drops the old top row", 4, 10},
      {"more columns add fresh cells at the right", 5, 12},
      {"fewer columns drop the right end", 5, 7},
      {"taller and narrower", 8, 3},
      {"a single bottom row", 1, 10},
  };
  constexpr int kOldRows = 5, kOldColumns = 10;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    LevelData level = TaggedGrid(kOldRows, kOldColumns);
    level.rows = k.rows;
    level.columns = k.columns;
    level.InitializeGrid();
    ASSERT_EQ(level.terrainGrid.size(), static_cast<size_t>(k.rows));
    for (int r = 0; r < k.rows; ++r) {
      const auto& row = level.terrainGrid[static_cast<size_t>(r)];
      ASSERT_EQ(row.size(), static_cast<size_t>(k.columns));
      // Rows are matched from the bottom. Going from 5 rows to 6, new row 0 maps to -1 and is
      // fresh, while new row 5 maps to old row 4. Going down to 4, new row 0 maps to old row 1, so
      // old row 0 is dropped.
      const int oldRow = kOldRows - k.rows + r;
      for (int c = 0; c < k.columns; ++c) {
        const TerrainData& cell = row[static_cast<size_t>(c)];
        EXPECT_EQ(cell.RowIndex, r);
        EXPECT_EQ(cell.ColumnIndex, c);
        // Columns are matched from the left without an offset, so only columns from 10 on lack an
        // old cell. In the 8 by 3 case rows 0 to 2 are fresh and the rest keep their first three
        // cells.
        if (oldRow >= 0 && c < kOldColumns) {
          EXPECT_EQ(cell.TroopCount, Tag(oldRow, c)) << "cell " << r << "," << c;
          EXPECT_EQ(cell.ShipLauncherTypes[4].Type, ShipLauncherType::Gunner);
        } else {
          EXPECT_EQ(cell, Fresh(r, c)) << "cell " << r << "," << c;
        }
      }
    }
  }
}

TEST(LevelData, NoRowsGiveAnEmptyGrid) {
  // A negative row count must act like zero and not reach a size conversion, where it would turn
  // into a huge number.
  for (int rows : {0, -3}) {
    LevelData level = TaggedGrid(5, 10);
    level.rows = rows;
    level.InitializeGrid();
    EXPECT_TRUE(level.terrainGrid.empty()) << rows;
    // The next initialise with rows again starts from scratch.
    level.rows = 2;
    level.InitializeGrid();
    ASSERT_EQ(level.terrainGrid.size(), 2u);
    // Had the old cells been kept, this one would be old row 4, column 9 with the tag 410.
    EXPECT_EQ(level.terrainGrid[1][9], Fresh(1, 9));
  }
}

TEST(LevelData, NoColumnsGiveEmptyRows) {
  LevelData level = TaggedGrid(5, 10);
  // Only the columns vanish: the rows remain as empty lists, unlike the case without rows.
  level.columns = -1;
  level.InitializeGrid();
  ASSERT_EQ(level.terrainGrid.size(), 5u);
  for (const auto& row : level.terrainGrid) EXPECT_TRUE(row.empty());
}

TEST(LevelData, RaggedRowsKeepWhatExists) {
  LevelData level = TaggedGrid(3, 4);
  // Row 1 keeps columns 0 and 1 and must be filled up from column 2, while the full row below it
  // stays as it was.
  level.terrainGrid[1].resize(2);  // a row cut short by hand
  level.InitializeGrid();
  EXPECT_EQ(level.terrainGrid[1][1].TroopCount, Tag(1, 1));
  EXPECT_EQ(level.terrainGrid[1][2], Fresh(1, 2));
  EXPECT_EQ(level.terrainGrid[2][3].TroopCount, Tag(2, 3));
}

// The names are what layout files hold; a shifted list would load every cell as its neighbour.
TEST(LevelEnums, NamesMatchTheirFixedValues) {
  // Holds both directions for one name: the number it parses to and the text its number gives
  // back. The text is a std::string so that the comparison looks at characters and not at
  // pointers.
  struct Case {
    const char* name;
    int value;
    int parsed;
    std::string back;
  };
  auto platform = [](const char* n, int v) {
    PlatformType t{};
    const bool ok = TryParse(n, t);
    // A failed parse is recorded as -1, which no listed value uses, so it shows up as a mismatch
    // even for names whose value is 0.
    return Case{n, v, ok ? static_cast<int>(t) : -1, ToString(static_cast<PlatformType>(v))};
  };
  auto vehicle = [](const char* n, int v) {
    GroundVehicleType t{};
    const bool ok = TryParse(n, t);
    return Case{n, v, ok ? static_cast<int>(t) : -1, ToString(static_cast<GroundVehicleType>(v))};
  };
  auto enemy = [](const char* n, int v) {
    EnemyType t{};
    const bool ok = TryParse(n, t);
    return Case{n, v, ok ? static_cast<int>(t) : -1, ToString(static_cast<EnemyType>(v))};
  };
  auto launcher = [](const char* n, int v) {
    ShipLauncherType t{};
    const bool ok = TryParse(n, t);
    return Case{n, v, ok ? static_cast<int>(t) : -1, ToString(static_cast<ShipLauncherType>(v))};
  };
  auto side = [](const char* n, int v) {
    SideType t{};
    const bool ok = TryParse(n, t);
    return Case{n, v, ok ? static_cast<int>(t) : -1, ToString(static_cast<SideType>(v))};
  };
  // The list is a sample with gaps, such as vehicles 1, 3 and 7. An entry inserted into or removed
  // from an enum still shifts the later values and fails here.
  const Case cases[] = {
      platform("None", 0),
      platform("Platform", 1),
      platform("Underground", 2),
      vehicle("None", 0),
      vehicle("NormalTruck", 1),
      vehicle("HomingMissileLauncherTank", 3),
      vehicle("NormalJeep", 7),
      vehicle("SpecialGunnerTank", 9),
      vehicle("BossShip", 10),
      vehicle("Bunker", 11),
      vehicle("Tower", 12),
      enemy("NormalVehicles", 0),
      enemy("Troops", 2),
      enemy("Ship", 4),
      launcher("None", 0),
      launcher("HomingMissileLauncher", 2),
      launcher("Gunner", 3),
      side("Left", 1),
      side("Right", 2),
  };
  for (const auto& k : cases) {
    EXPECT_EQ(k.parsed, k.value) << k.name;
    EXPECT_EQ(k.back, k.name) << k.value;
  }
}

TEST(LevelEnums, UnknownNamesAndValuesAreRefused) {
  // Starting from a value other than zero reveals a parser that resets its output on failure.
  GroundVehicleType v = GroundVehicleType::Tower;
  // Matching is exact: wrong case, a trailing space, an empty name and a number written as text
  // are all refused.
  for (const char* bad : {"Tnk", "tower", "", "Tower ", "12"}) {
    EXPECT_FALSE(TryParse(bad, v)) << bad;
    EXPECT_EQ(v, GroundVehicleType::Tower) << "left untouched";
  }
  // 13 lies just past Tower at 12, and -1 lies below the first value; both must give a printable
  // placeholder.
  EXPECT_STREQ(ToString(static_cast<GroundVehicleType>(13)), "?");
  EXPECT_STREQ(ToString(static_cast<PlatformType>(-1)), "?");
}
