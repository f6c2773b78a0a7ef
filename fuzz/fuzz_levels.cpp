/*
 * Parses each input as a level twice, once with the ship flag off and once with it on, and checks
 * the grid that comes out. The two passes are independent: one may refuse the text while the other
 * accepts it.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/AuthoredData.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool ship : {false, true}) {
    // Declared inside the loop so that the second pass starts without the first one's level or
    // error.
    LevelData level;
    std::string error;
    if (!ParseLevelData(text, "level_01.json", ship, level, error)) {
      FuzzCheckErrorLine(error, "level_01.json");
      continue;
    }
    FuzzCheck(level.rows >= 1 && level.rows <= 50 && level.columns >= 1 && level.columns <= 200, "grid size");
    FuzzCheck(level.terrainGrid.size() == static_cast<size_t>(level.rows), "row count");
    int troops = 0;
    for (const auto& row : level.terrainGrid) {
      FuzzCheck(row.size() == static_cast<size_t>(level.columns), "column count");
      for (const TerrainData& cell : row) {
        FuzzCheck(cell.TroopCount >= 0 && cell.TroopCount <= 20, "troops per cell");
        FuzzCheck(cell.DodgeCount >= 0 && cell.DodgeCount <= 100, "dodge count");
        FuzzCheck(cell.VehicleType != GroundVehicleType::BossShip, "boss ship in a cell");
        if (cell.Building != BuildingType::None)
          FuzzCheck(cell.DodgeCount == 0 && cell.VehicleType != GroundVehicleType::Bunker &&
                        cell.VehicleType != GroundVehicleType::Tower,
                    "a roof vehicle that dodges or is a bunker or tower");
        troops += cell.TroopCount;
      }
    }
    // A limit of its own, not implied by the cell limit: eleven cells of 20 troops each pass
    // above, yet total 220.
    FuzzCheck(troops <= 200, "troops per level");
    for (int c = 0; c < level.columns; ++c) FuzzCheck(ChosenCell(level, c) != nullptr, "column without a cell");
    // Column 0 has to be a platform in the non-ship pass; the ship pass has no such rule.
    if (!ship) FuzzCheck(ChosenCell(level, 0)->PlatformType == PlatformType::Platform, "no ground under the start");
  }
  return 0;
}
