// The campaign's enemy force as authored: something to fight on every level, the first two
// levels winnable with the first bomb alone, and more to fight as the levels rise.
#include <gtest/gtest.h>

#include "content/AuthoredData.h"
#include "engine/core/Paths.h"

namespace {
struct Force {
  int vehicles = 0, troops = 0, planes = 0, launchers = 0;
  int Total() const { return vehicles + troops + planes; }
};

Force Count(const LevelData& d) {
  Force f;
  for (int c = 0; c < d.columns; ++c) {
    const TerrainData* cell = ChosenCell(d, c);
    if (!cell) continue;
    f.vehicles += cell->VehicleType != GroundVehicleType::None;
    f.troops += cell->TroopCount;
    f.planes += cell->Plane;
    for (const auto& l : cell->ShipLauncherTypes) f.launchers += l.Type != ShipLauncherType::None;
  }
  return f;
}
}  // namespace

TEST(LayoutsTest, EveryLevelIsAFightThatGrowsHarder) {
  AuthoredData data;
  std::string error;
  ASSERT_TRUE(LoadAuthoredData(engine::Paths::DefaultAssetsDir(), data, error)) << error;
  ASSERT_EQ(data.levels.size(), 30u);
  int early = 0, late = 0;
  for (size_t i = 0; i < data.levels.size(); ++i) {
    const Force f = Count(data.levels[i]);
    const int level = static_cast<int>(i) + 1;
    if (IsShipLayoutIndex(i)) {
      EXPECT_EQ(f.Total(), 0) << level;  // the ship is the whole force
      EXPECT_GE(f.launchers, 1) << level;
      continue;
    }
    EXPECT_GE(f.vehicles + f.planes, 1) << "level " << level << " has nothing the registry counts";
    if (level <= 2) {
      EXPECT_EQ(f.planes, 0) << level;  // flown with the first bomb only: no planes
    }
    if (level <= 9) early += f.Total();
    if (level >= 21) late += f.Total();
  }
  EXPECT_GT(late, 2 * early);
}
