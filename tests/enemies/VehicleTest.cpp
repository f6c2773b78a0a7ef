/*
 * Checks how vehicles, their loose parts and ships take damage, die and pass it on to whatever
 * rides on them or stands near. Tunables are set while an object is being built, frames are then
 * run, and most damage and contacts arrive as direct calls to TakeDamage, Explode or
 * OnCollisionBegin. The first frame matters for vehicles, because their level scaling shows only
 * after it. Event counters and the EnemyManager totals then prove that a death is booked once,
 * even when a second blow follows.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "enemies/Ship.h"
#include "enemies/VehiclePart.h"
#include "engine/core/Log.h"

using namespace engine;
using fixture::EnemyScene;

// The expected values follow base + growth * (level - 1) ^ exponent. At level 3 health is 100 + 10
// * 2^2 = 140, the area 12 + 0.5 * 2 = 13 and the inner damage 40 + 4 * 2 = 48. At level 1 the
// growth term is zero, so the base values stay.
TEST(VehicleTest, LevelScalingOnTheFirstFrameAfterRegistration) {
  struct Case {
    int level;
    float health, area, inner;
  } cases[] = {{1, 100, 12, 40}, {3, 140, 13, 48}};
  for (const auto& c : cases) {
    EnemyScene s(c.level);
    Vehicle* v = s.MakeVehicle({0, 0, 0}, [](Vehicle& v) {
      v.healthGrowthScaleFactor = 10;
      v.healthExponentialGrowthFactor = 2;
      v.damageArea = 12;
      v.damageAreaGrowthScaleFactor = 0.5f;
      v.damageAreaExponentialGrowthFactor = 1;
      v.innerAreaDamage = 40;
      v.innerAreaGrowthScaleFactor = 4;
      v.innerAreaExponentialGrowthFactor = 1;
    });
    EXPECT_FLOAT_EQ(v->MaxHealth(), 100);  // what the registry reads right after placement
    s.Frames(1);
    EXPECT_FLOAT_EQ(v->MaxHealth(), c.health) << c.level;
    EXPECT_FLOAT_EQ(v->CurrentHealth(), c.health);
    EXPECT_FLOAT_EQ(v->damageArea, c.area);
    EXPECT_FLOAT_EQ(v->innerAreaDamage, c.inner);
  }
}

TEST(VehicleTest, AnyHitKillsTheRidersOnce) {
  EnemyScene s;
  s.Player({0, 30, 80});
  Character* a = s.Troop({0, 2, 0});
  Character* b = s.Troop({0, 2, 1});
  Vehicle* v = s.MakeVehicle({0, 0, 0}, [&](Vehicle& v) { v.charactersOnTop = {a, b}; });
  int deaths = 0;
  a->OnExplode().Add([&] { ++deaths; });
  b->OnExplode().Add([&] { ++deaths; });
  s.Frames(1);
  EXPECT_TRUE(a->DamageByGunOrPlane());  // riders are pushed, not flung
  // A hit of 10 leaves the vehicle alive, yet both riders must already be dead. The killing blow
  // below must not raise their explode events again, so the count stays at 2.
  v->TakeDamage(10);
  EXPECT_GT(v->CurrentHealth(), 0);
  EXPECT_TRUE(a->IsExploded() && b->IsExploded());
  v->TakeDamage(200);
  EXPECT_TRUE(v->IsExploded());
  EXPECT_EQ(deaths, 2);
}

// The neighbours stand 4 and 8 units away inside an area of 12. With distance-based damage the
// near one loses the full inner 40 and the far one 20; without it both lose the same 50, whatever
// the inner value, and the camera does not shake. An area of 0 means no blast at all.
TEST(VehicleTest, BlastDamageByDistanceAndShake) {
  struct Case {
    bool distanceBased;
    float area, nearDamage, farDamage;
    bool shake;
  } cases[] = {{true, 12, 40, 20, true}, {false, 12, 50, 50, false}, {true, 0, 0, 0, false}};
  for (const auto& c : cases) {
    EnemyScene s;
    Vehicle* v = s.MakeVehicle({0, 0, 0}, [&](Vehicle& v) {
      v.damageArea = c.area;
      v.distanceBasedDamage = c.distanceBased;
      v.innerAreaDamage = 40;
    });
    // With 1000 health the neighbours survive each blast, so the drop in their health is exactly
    // the damage dealt.
    auto big = [](Vehicle& v) { v.maxHealth = 1000; };
    Vehicle* nearBy = s.MakeVehicle({0, 0, 4}, big);
    Vehicle* farAway = s.MakeVehicle({0, 0, -8}, big);
    s.Frames(1);
    v->TakeDamage(100);
    EXPECT_FLOAT_EQ(1000 - nearBy->CurrentHealth(), c.nearDamage) << c.distanceBased << c.area;
    EXPECT_FLOAT_EQ(1000 - farAway->CurrentHealth(), c.farDamage) << c.distanceBased << c.area;
    EXPECT_EQ(s.Shaken(), c.shake) << c.distanceBased << c.area;
  }
}

// The troop is 3 units from a vehicle with a blast area of 6, so it is within reach when the
// vehicle goes up. It has exploded before that, and the blast must neither raise its event a
// second time nor take it off the troop count twice.
TEST(VehicleTest, ABlastLeavesTroopsAlreadyDownAlone) {
  EnemyScene s(4);
  auto* em = s.world.CreateObject("enemies")->AddComponent<EnemyManager>();
  Character* t = s.Troop({0, 0, 3});
  // The troop has to be announced before generation is declared complete, so that the manager's
  // count includes it when the deaths start.
  LevelGenerator::OnEnemyAdded.Raise(&t->GetObject());
  LevelGenerator::OnLevelGenerationComplete.Raise();
  Vehicle* v = s.MakeVehicle({0, 0, 0}, [](Vehicle& v) { v.damageArea = 6; });
  int troopDeaths = 0;
  t->OnExplode().Add([&] { ++troopDeaths; });
  s.Frames(1);
  t->Explode();
  v->TakeDamage(100);
  EXPECT_EQ(troopDeaths, 1);
  EXPECT_EQ(em->troopsCount, 0);
}

// The bomb heads along +Z, so the preferred dodge is 10 units back to z = -10. A wall behind turns
// it into +10, a wall ahead changes nothing, and walls on both sides keep the vehicle at 0. The
// last case forbids dodging for three frames first, to show that a later permission still takes
// effect.
TEST(VehicleTest, DodgesAgainstTheThreatUnlessBlocked) {
  struct Case {
    bool blockBehind, blockAhead;
    float dz;
    bool allowedLater = false;  // idle first, as one that may not dodge yet
  } cases[] = {{false, false, -10}, {true, false, 10}, {false, true, -10}, {true, true, 0}, {false, false, -10, true}};
  for (const auto& c : cases) {
    EnemyScene s;
    Vehicle* v = s.MakeVehicle({0, 0, 0}, [&](Vehicle& v) {
      v.dodgeObjectLayer = Layers::Bit(fixture::kThreatLayer);
      v.blockObjectLayer = Layers::Bit(fixture::kBlockerLayer);
      v.dodgeDistance = 10;
      v.dodgeCheckRadius = 8;
      v.SetCanDodge(!c.allowedLater);
    });
    if (c.allowedLater) {
      s.Frames(3);
      v->SetCanDodge(true);
    }
    // The walls are 1 deep and centred at 12, so their near faces lie at 11.5, just past the end
    // of a 10 unit dodge.
    auto wall = [&](float z) {
      SceneObject* b = s.world.CreateObject("blocker");
      b->SetLayer(fixture::kBlockerLayer);
      b->GetTransform().SetPosition({0, 2.5f, z});
      b->AddComponent<BoxCollider>()->SetSize({4, 3, 1});
    };
    if (c.blockBehind) wall(-12);
    if (c.blockAhead) wall(12);
    SceneObject* bomb = s.world.CreateObject("bomb");
    bomb->SetLayer(fixture::kThreatLayer);
    // The distance to the vehicle is sqrt(5^2 + 2^2), about 5.4, which is inside the check radius
    // of 8.
    bomb->GetTransform().SetPosition({0, 5, -2});  // heading +Z
    bomb->AddComponent<SphereCollider>()->SetRadius(0.5f);
    s.Frames(2);
    // Once the dodge has been triggered the threat disappears, so the move must run to its end
    // without it.
    bomb->SetActive(false);
    s.Frames(150);
    EXPECT_NEAR(v->GetTransform().Position().z, c.dz, 0.3f) << c.blockBehind << c.blockAhead << c.allowedLater;
    EXPECT_FALSE(v->isDodging);
  }
}

namespace {
VehiclePart* AddPart(EnemyScene& s, Vehicle* v) {
  SceneObject* o = s.world.CreateObject("turret", &v->GetObject());
  // The object stays inactive until its body, collider and tuning are assigned, so the part never
  // becomes active half wired.
  o->SetActive(false);
  o->GetTransform().SetLocalPosition({0, 3, 0});
  auto* rb = o->AddComponent<Rigidbody>();
  auto* box = o->AddComponent<BoxCollider>();
  auto* part = o->AddComponent<VehiclePart>();
  part->rigidBody = rb;
  part->collider = box;
  part->hitDamage = 10;
  part->launchVelocity = {0, 15, 5};
  o->SetActive(true);
  return part;
}
// Only the other object is filled in; contacts are handed straight to OnCollisionBegin, without
// waiting for physics to produce them.
Collision ContactWith(SceneObject& o) {
  Collision c;
  c.object = &o;
  return c;
}
}  // namespace

TEST(VehicleTest, PartsRideUntilTheKillThenFlyAndKnockThePlaneOnce) {
  EnemyScene s;
  Plane* p = s.Player({0, 30, 0});
  s.Start();
  Vehicle* v = s.MakeVehicle({0, 0, 0});
  Vehicle* other = s.MakeVehicle({0, 0, 20});
  VehiclePart* part = AddPart(s, v);
  s.Frames(1);
  EXPECT_FALSE(part->collider->Enabled());
  EXPECT_TRUE(part->rigidBody->IsKinematic());
  part->OnCollisionBegin(ContactWith(p->GetObject()));  // still riding: nothing
  // A hit the vehicle survives must leave its parts in place; only the kill on the next hit
  // launches them.
  v->TakeDamage(40);
  EXPECT_FALSE(part->isLaunched);
  v->TakeDamage(100);
  ASSERT_TRUE(part->isLaunched);
  EXPECT_TRUE(part->IsExploded());
  EXPECT_NE(part->GetTransform().LocalScale().x, 0.f);  // exploded but still visible
  EXPECT_FALSE(part->rigidBody->IsKinematic());
  EXPECT_TRUE(part->collider->Enabled());
  EXPECT_FLOAT_EQ(p->CurrentHealth(), 100);
  SceneObject* ground = s.Ground({0, -1, 0}, {50, 2, 50});
  // Ground and other vehicles are ignored and do not use up the part's single hit, which is still
  // there for the plane.
  part->OnCollisionBegin(ContactWith(*ground));
  part->OnCollisionBegin(ContactWith(other->GetObject()));
  EXPECT_FALSE(part->HasHit());
  EXPECT_FLOAT_EQ(other->CurrentHealth(), 100);
  part->OnCollisionBegin(ContactWith(p->GetObject()));
  // The repeated contact must cost nothing: 100 - 10 = 90, not 80.
  part->OnCollisionBegin(ContactWith(p->GetObject()));
  EXPECT_FLOAT_EQ(p->CurrentHealth(), 90);
  EXPECT_TRUE(p->IsCollided);
  EXPECT_TRUE(s.Shaken());
}

TEST(ShipTest, DeathDestroysOnlyTheLaunchersStillStandingAndIsBookedOnce) {
  EnemyScene s(10);
  auto* em = s.world.CreateObject("enemies")->AddComponent<EnemyManager>();
  SceneObject* o = s.world.CreateObject("ship");
  // Health and slots are set before activation, because the ship scales its health there without
  // waiting for a frame: 500 + 10 * 9 = 590 at level 10.
  o->SetActive(false);
  auto* ship = o->AddComponent<Ship>();
  ship->maxHealth = 500;
  ship->healthGrowthScaleFactor = 10;
  ship->healthExponentialGrowthFactor = 1;
  for (int i = 0; i < 5; ++i) {
    SceneObject* slot = s.world.CreateObject("slot", o);
    slot->GetTransform().SetLocalPosition({0, 6, 10.f * i});
    ship->launcherSlotTransforms.emplace_back(slot);
  }
  o->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Ship;
  o->SetActive(true);
  EXPECT_FLOAT_EQ(ship->MaxHealth(), 590);  // scaled at creation: counted scaled
  LevelGenerator::OnEnemyAdded.Raise(o);
  LevelGenerator::OnLevelGenerationComplete.Raise();
  EXPECT_FLOAT_EQ(em->TotalEnemyHealth(), 590);
  std::vector<Vehicle*> launchers;
  std::vector<int> hits(5, 0);
  for (int i = 0; i < 5; ++i) {
    Vehicle* v = s.MakeVehicle({0, 0, 0});
    ship->AddLauncher(v, i);
    v->OnDamageTaken().Add([&hits, i] { ++hits[i]; });
    launchers.push_back(v);
  }
  EXPECT_EQ(launchers[3]->GetTransform().Position(), Vec3(0, 6, 30));
  EXPECT_EQ(launchers[3]->GetTransform().Parent(), &ship->launcherSlotTransforms[3]->GetTransform());
  LogCapture log;
  // Valid slots are 0 to 4. Index 7 must log one error and leave the launcher list at five.
  ship->AddLauncher(s.MakeVehicle({0, 0, 0}), 7);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(ship->launchers.size(), 5u);
  s.Frames(1);
  // Two launchers fall before the ship does, so each of them already has its one hit on record.
  launchers[0]->TakeDamage(500);
  launchers[4]->TakeDamage(500);
  int deaths = 0;
  em->OnEnemyCountUpdatedOnDeath.Add([&](EnemyType k) {
    EXPECT_EQ(k, EnemyType::Ship);
    ++deaths;
  });
  ship->TakeDamage(600);
  // TakeDamage(600) already exceeds the 590 health, so this second death must not be booked again.
  ship->Explode();
  // The ship's death reaches only launchers 1, 2 and 3. A 2 at either end would mean that a wreck
  // had been hit again.
  EXPECT_EQ(hits, (std::vector<int>{1, 1, 1, 1, 1}));
  for (Vehicle* v : launchers) EXPECT_TRUE(v->IsExploded());
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(em->CurrentEnemyHealth(), 0);
  EXPECT_TRUE(s.Shaken());
}

TEST(ShipTest, ARamLeavesTheShipWhole) {
  EnemyScene s;
  Plane* p = s.Player({0, 30, 0});
  SceneObject* o = s.world.CreateObject("ship");
  // Even tagged as a vehicle, the ship keeps its full health when the plane runs into it; only the
  // plane's state changes.
  o->SetTag("Vehicle");
  auto* ship = o->AddComponent<Ship>();
  Collision c;
  c.object = o;
  p->OnCollisionBegin(c);
  EXPECT_FLOAT_EQ(ship->CurrentHealth(), ship->MaxHealth());
  EXPECT_TRUE(p->IsGrounded());
}
