/*
 * Checks what a level generator places for the cells of a layout: vehicles, an armed ship, and
 * buildings with or without a vehicle on the roof. The fixture sets the current level, builds a
 * scene with templates for each kind and subscribes to the event that announces new enemies. A
 * test then steps the world once, which makes the generator run, and inspects the announced
 * objects and their components.
 */
#include <gtest/gtest.h>

#include "enemies/Building.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/Ship.h"
#include "enemies/Vehicle.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "foundation/LevelDataHandler.h"
#include "level/LevelGenerator.h"
#include "tests/support/LevelFixture.h"

using namespace engine;

namespace {
using namespace fixture;

class EnemyPlacementTest : public ::testing::Test {
 protected:
  // The name matters: a placed launcher is later recognised by the name of the template it came
  // from.
  SceneObject* VehicleTemplate(const char* name) {
    SceneObject* t = world.CreateTemplate(name);
    t->AddComponent<Vehicle>();
    t->AddComponent<EnemyDeathManager>();
    return t;
  }
  // Levels count from 1 while the layouts count from 0, so level 10 reads layouts[9]. The level is
  // set before the generator exists, and nothing is placed until the test steps the world.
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
      // The five slots sit 10 apart along z, at 0 to 40, so each launcher has its own parent to be
      // checked against.
      slot->GetTransform().SetLocalPosition({0, 6, 10.f * i});
      s->launcherSlotTransforms.emplace_back(slot);
    }
    ship->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Ship;
    g->shipTemplate = ship;
    for (float height : {4.f, 6.f, 8.f}) {
      SceneObject* b = world.CreateTemplate("building");
      b->AddComponent<Building>()->maxHealth = 100;
      auto* box = b->AddComponent<BoxCollider>();
      box->SetSize({6, height, 8});
      // A centre at half the height puts the bottom of the box at the object's origin and its top
      // at the full height, for example 6 for the second template.
      box->SetCenter({0, height * 0.5f, 0});
      g->buildingTemplates.emplace_back(b);
    }
    // The event is static and the handler captures this fixture, so it must be removed in TearDown
    // or a later test would call into a destroyed object.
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
  // Enemies are announced in column order here: the truck of column 1 comes first, then the tower
  // of column 2, whose dodge count stayed 0.
  ASSERT_EQ(added.size(), 2u);
  EXPECT_TRUE(added[0]->GetComponent<Vehicle>()->CanDodge());
  EXPECT_FALSE(added[1]->GetComponent<Vehicle>()->CanDodge());
}

TEST_F(EnemyPlacementTest, TheShipIsArmedFromItsFirstColumnAndAnnouncedAlone) {
  // All ten layouts start alike and only the last is armed, so launchers can appear only if level
  // 10 picks that one.
  std::vector<LevelData> layouts(10, Layout({3, 3}));
  TerrainData& cell = layouts[9].terrainGrid[3][0];
  cell.DodgeCount = 1;
  const ShipLauncherType types[] = {ShipLauncherType::Gunner, ShipLauncherType::None, ShipLauncherType::MissileLauncher,
                                    ShipLauncherType::HomingMissileLauncher, ShipLauncherType::None};
  for (int i = 0; i < 5; ++i) cell.ShipLauncherTypes[i].Type = types[i];
  Generator(layouts, 10);
  world.Step(1.f / 120);
  // The launchers are vehicles too, but only the ship that carries them is announced.
  ASSERT_EQ(added.size(), 1u);
  auto* ship = added[0]->GetComponent<Ship>();
  ASSERT_NE(ship, nullptr);
  ASSERT_EQ(ship->launchers.size(), 3u);
  const char* names[] = {"gun", "missiles", "homing"};
  // Empty slots are skipped and not closed up: the launcher list is packed, yet its second entry
  // still hangs on slot 2. The dodge count of the one cell applies to every launcher.
  const int slots[] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    Vehicle* v = ship->launchers[i].Get();
    EXPECT_EQ(v->GetObject().Name(), names[i]);
    EXPECT_EQ(v->GetTransform().Parent(), &ship->launcherSlotTransforms[slots[i]]->GetTransform());
    EXPECT_TRUE(v->CanDodge());
  }
}

TEST_F(EnemyPlacementTest, ACellsBuildingCarriesItsVehicleOnTheRoof) {
  LevelData d = Layout({3, 3, 3});
  TerrainData& roofed = d.terrainGrid[3][1];
  roofed.Building = BuildingType::Factory;  // the second template: 6 high
  roofed.VehicleType = GroundVehicleType::NormalTruck;
  d.terrainGrid[3][2].Building = BuildingType::Farmhouse;  // a building alone
  Generator({d}, 1);
  world.Step(1.f / 120);

  ASSERT_EQ(added.size(), 1u) << "only the vehicle is an enemy of the level";
  Vehicle* truck = added[0]->GetComponent<Vehicle>();
  // A truck without a parent gives null here, so the test fails with a message instead of
  // crashing.
  SceneObject* building = truck->GetTransform().Parent() ? &truck->GetTransform().Parent()->Object() : nullptr;
  ASSERT_NE(building, nullptr);
  Building* b = building->GetComponent<Building>();
  ASSERT_NE(b, nullptr) << "the truck stands under its building";
  // The roof is the building's own height plus the 6 of its collider box.
  EXPECT_FLOAT_EQ(truck->GetTransform().Position().y, building->GetTransform().Position().y + 6.f);
  EXPECT_FLOAT_EQ(truck->GetTransform().Position().z, building->GetTransform().Position().z);
  EXPECT_FALSE(truck->CanDodge());
  ASSERT_TRUE(b->hasVehiclesOnTop);
  ASSERT_EQ(b->vehiclesOnTop.size(), 1u);
  EXPECT_EQ(b->vehiclesOnTop[0].Get(), truck);

  // Buildings are not announced as enemies, so they are gathered by searching the scene from each
  // root object.
  std::vector<Building*> buildings;
  for (SceneObject* root : world.LoadedScenes().front()->RootObjects()) {
    std::vector<Building*> found;
    root->GetComponentsInChildren<Building>(found, true);
    buildings.insert(buildings.end(), found.begin(), found.end());
  }
  EXPECT_EQ(buildings.size(), 2u) << "a building of its own stands too";

  // Damage equal to the remaining health is just enough to destroy the building, and the explosion
  // must reach the truck through the building's own list.
  b->TakeDamage(b->CurrentHealth());
  EXPECT_TRUE(truck->IsExploded()) << "the roof's vehicle falls with its building";
}
