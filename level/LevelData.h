#pragma once
// One authored campaign layout: a grid of cells, one column per terrain segment.
// Row 0 is the top row; column 0 is the start of the strip. The generator builds each column from
// one cell (its top-most Platform, or a bottom None that becomes a gap); the other cells of a
// column mean nothing to the game.
#include <array>
#include <cstdint>
#include <vector>

#include "level/LevelEnums.h"

struct ShipLauncherData {
  ShipLauncherType Type = ShipLauncherType::None;

  bool operator==(const ShipLauncherData&) const = default;
};

struct TerrainData {
  static constexpr int kShipSlots = 5;

  int32_t RowIndex = 0;     // rewritten by LevelData::InitializeGrid
  int32_t ColumnIndex = 0;  // rewritten by LevelData::InitializeGrid
  ::PlatformType PlatformType = ::PlatformType::None;
  GroundVehicleType VehicleType = GroundVehicleType::None;
  std::array<ShipLauncherData, kShipSlots> ShipLauncherTypes{};  // ship slots 0..4, ship levels only
  int32_t TroopCount = 0;
  bool Plane = false;      // an enemy plane above this platform
  int32_t DodgeCount = 0;  // only "greater than 0" matters: what is placed here may dodge
  // A building on the platform; the cell's vehicle then stands on its roof (and cannot dodge).
  BuildingType Building = BuildingType::None;

  bool operator==(const TerrainData&) const = default;
};

class LevelData {
 public:
  int32_t rows = 5;
  int32_t columns = 10;
  std::vector<std::vector<TerrainData>> terrainGrid;  // [row][column]

  // Makes terrainGrid exactly [rows][columns] and renumbers every cell. Old and new grids are
  // aligned at their bottom rows, so changing `rows` adds or drops rows at the top; changing
  // `columns` adds or drops cells at the right end. Cells that survive keep their contents.
  void InitializeGrid();
};
