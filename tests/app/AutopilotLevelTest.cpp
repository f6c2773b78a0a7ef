// The autopilot in the campaign level scene as the game builds it (templates, layouts, screens).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Autopilot.h"
#include "enemies/Vehicle.h"
#include "engine/core/World.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/LevelDataHandler.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"
#include "play/CampaignGameManager.h"
#include "tests/support/GameWorld.h"
#include "weapons/Bomb.h"
#include "weapons/BombSight.h"

namespace {
using namespace engine;

class AutopilotLevel : public ::testing::Test {
 protected:
  fixture::GameWorld game;
  World& world = game.world;

  void SetUp() override { ASSERT_TRUE(game.loaded) << game.loadError; }
  void TearDown() override { CampaignGameManager::IsCompletedLevelFirstTime = false; }
  void Frames(int n) { game.Frames(n, 1.f / 120); }
  int BombsFalling() {
    int n = 0;
    for (Bomb* b : game.All<Bomb>()) n += b->GetObject().ActiveInHierarchy() && !b->IsExploded();
    return n;
  }
};

// From higher up the dotted path ends in mid-air: the bomb is dropped once the bomb sight turns gold
// over a vehicle, and never while the sight shows one wearing the allied flag.
TEST_F(AutopilotLevel, DropsABombWhenTheBombSightIsGoldFromHigherThanThePathReaches) {
  struct Case {
    const char* name;
    float above;  // over the vehicle's base
    bool behind;  // far enough behind it for the fall to end on it, else short of it
    bool allied;
    bool drops;
  } cases[] = {
      {"sight gold, path in mid-air", 35, true, false, true},
      {"sight on open ground", 35, false, false, false},
      {"sight gold on an ally", 35, true, true, false},
  };
  // Bomb 1 fitted to plane 1's bomb slot, as the armory stores it.
  ArmoryDataHandler::SetArmoryItemCountById(ArmoryType::Bomb, 1, 1);
  const BasicArmoryProperties bomb(ArmoryType::Bomb, 1, 1);
  ArmoryDataHandler::SetAssignedPlaneId(bomb, 1);
  ArmoryDataHandler::SetAssignedSlotId(bomb, 1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelDataHandler::SetCurrentLevel(2);
    world.LoadSceneNow(1);
    Frames(10);
    auto* gm = world.FindFirst<CampaignGameManager>();
    Plane* plane = world.FindFirst<Plane>();
    FixedJoystick* stick = world.FindFirst<FixedJoystick>();
    BombSight* sight = world.FindFirst<BombSight>();
    ASSERT_TRUE(gm && plane && stick && sight);
    gm->StartGame({1, 0});
    stick->SetInputDirection({1, 0});
    stick->SetLerpInputDirection({1, 0});
    Vehicle* vehicle = nullptr;
    for (Vehicle* v : game.All<Vehicle>())
      if (!vehicle || v->GetTransform().Position().z < vehicle->GetTransform().Position().z) vehicle = v;
    ASSERT_NE(vehicle, nullptr);
    if (c.allied) world.CreateObject("FriendlyFlag", &vehicle->GetObject());
    const Vec3 at = vehicle->GetTransform().Position();
    const float fall = std::sqrt(2 * c.above / 9.81f) * plane->MoveSpeed();
    plane->GetTransform().SetPosition({0, at.y + c.above, at.z - (c.behind ? fall : 2 * fall)});
    Frames(1);
    ASSERT_EQ(sight->OnTarget(), c.behind) << vehicle->GetObject().Name() << " at z " << at.z;
    ASSERT_EQ(BombsFalling(), 0);
    world.CreateObject("pilot")->AddComponent<Autopilot>();
    Frames(2);
    EXPECT_EQ(BombsFalling() > 0, c.drops);
  }
}

}  // namespace
