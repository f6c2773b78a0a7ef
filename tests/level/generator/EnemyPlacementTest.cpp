#include <gtest/gtest.h>

#include "enemies/EnemyDeathManager.h"
#include "enemies/Ship.h"
#include "enemies/Vehicle.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "level/LevelGenerator.h"
#include "tests/support/LevelFixture.h"

using namespace engine;

namespace {
using namespace fixture;

class EnemyPlacementTest : public ::testing::Test {
 protected:
  SceneObject* VehicleTemplate(const char* name) {
    SceneObject* t = world.CreateTemplate(name);
    t->AddComponent<Vehicle>();
    t->AddComponent<EnemyDeathManager>();
    return t;
  }
  LevelGenerator* Generator(std::vector<LevelData> layouts, int level) {
    LevelDataHandler::SetCurrentLevel(level);
    world.CreateEmptyScene("level");
    AddSceneRegistry(world);
    auto* g = AddGenerator(world, std::move(layouts));
    g->truckTemplates = {VehicleTemplate("truck")};
    g->tower = VehicleTemplate("tower");
    g->shipMissileLauncher = VehicleTemplate("missiles");
    g->shipHomingMissileLauncher = VehicleTemplate("homing");
    g->shipGunner = VehicleTemplate("gun");
    SceneObject* ship = world.CreateTemplate("ship");
    auto* s = ship->AddComponent<Ship>();
    for (int i = 0; i < 5; ++i) {
      SceneObject* slot = world.Templates().CreateObject("slot", ship);
      slot->GetTransform().SetLocalPosition({0, 6, 10.f * i});
      s->launcherSlotTransforms.emplace_back(slot);
    }
    ship->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Ship;
    g->shipTemplate = ship;
    LevelGenerator::OnEnemyAdded.Add(this, [this](SceneObject* o) { added.push_back(o); });
    return g;
  }
  void TearDown() override { LevelGenerator::OnEnemyAdded.RemoveAll(this); }

  Progress progress;
  World world;
  std::vector<SceneObject*> added;
};
}  // namespace

TEST_F(EnemyPlacementTest, VehiclesMayDodgeWhenTheirCellHasADodgeCount) {
  LevelData d = Layout({3, 3, 3});
  d.terrainGrid[3][1].VehicleType = GroundVehicleType::NormalTruck;
  d.terrainGrid[3][1].DodgeCount = 2;
  d.terrainGrid[3][2].VehicleType = GroundVehicleType::Tower;
  Generator({d}, 1);
  world.Step(1.f / 120);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_TRUE(added[0]->GetComponent<Vehicle>()->CanDodge());
  EXPECT_FALSE(added[1]->GetComponent<Vehicle>()->CanDodge());
}

TEST_F(EnemyPlacementTest, TheShipIsArmedFromItsFirstColumnAndAnnouncedAlone) {
  std::vector<LevelData> layouts(10, Layout({3, 3}));
  TerrainData& cell = layouts[9].terrainGrid[3][0];
  cell.DodgeCount = 1;
  const ShipLauncherType types[] = {ShipLauncherType::Gunner, ShipLauncherType::None, ShipLauncherType::MissileLauncher,
                                    ShipLauncherType::HomingMissileLauncher, ShipLauncherType::None};
  for (int i = 0; i < 5; ++i) cell.ShipLauncherTypes[i].Type = types[i];
  Generator(layouts, 10);
  world.Step(1.f / 120);
  ASSERT_EQ(added.size(), 1u);
  auto* ship = added[0]->GetComponent<Ship>();
  ASSERT_NE(ship, nullptr);
  ASSERT_EQ(ship->launchers.size(), 3u);
  const char* names[] = {"gun", "missiles", "homing"};
  const int slots[] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    Vehicle* v = ship->launchers[i].Get();
    EXPECT_EQ(v->GetObject().Name(), names[i]);
    EXPECT_EQ(v->GetTransform().Parent(), &ship->launcherSlotTransforms[slots[i]]->GetTransform());
    EXPECT_TRUE(v->CanDodge());
  }
}
