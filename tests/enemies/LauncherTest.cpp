/*
 * Covers launchers that fire from a finite rack or from a pool, and the missiles they release. A
 * launcher tracks the plane, turns its base and holder toward it and fires on its own clock while
 * the plane is in range; a launched missile then ends by hitting, missing, a win or a revive.
 * Tests call Start to let launchers fire by themselves, or drive Fire and Launch directly to
 * isolate one step. A frame is 1/120 s.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"
#include "weapons/Launcher.h"
#include "weapons/Missile.h"
#include "weapons/ObjectPooler.h"

using namespace engine;
using fixture::EnemyScene;

namespace {
// A vehicle with a finite rack of `missiles` at the origin; the holder sits at y 2.
struct RackVehicle {
  Vehicle* vehicle = nullptr;
  FiniteLauncher* launcher = nullptr;
  // In firing order: the launcher gets the same missiles in the same sequence, so rack[0] leaves
  // first.
  std::vector<Missile*> rack;
};

// With a parent the missile is a live object on a rack; with null it becomes a template for a pool
// to copy.
Missile* MakeMissile(World& w, SceneObject* parent, const char* name, bool homing = false) {
  SceneObject* o = parent ? w.CreateObject(name, parent) : w.CreateTemplate(name);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // With gravity off and all axes frozen, physics does not move the body, so any motion seen comes
  // from the missile's own code.
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  o->AddComponent<SphereCollider>()->SetRadius(0.3f);
  Missile* m = homing ? static_cast<Missile*>(o->AddComponent<HomingMissile>()) : o->AddComponent<Missile>();
  m->rigidBody = rb;
  return m;
}

// A speed of 0 leaves launched missiles where they are, which suits tests that only count shots.
// The launcher is wired inside the callback, so its range, rate and rack are set while the vehicle
// is still being built.
RackVehicle MakeRack(EnemyScene& s, int missiles, float range, float speed = 0) {
  RackVehicle r;
  r.vehicle = s.MakeVehicle({0, 0, 0}, [&](Vehicle& v) {
    SceneObject* base = s.world.CreateObject("base", &v.GetObject());
    SceneObject* holder = s.world.CreateObject("holder", base);
    holder->GetTransform().SetLocalPosition({0, 2, 0});
    r.launcher = v.GetObject().AddComponent<FiniteLauncher>();
    r.launcher->baseTransform = base;
    r.launcher->holderTransform = holder;
    r.launcher->TrackRange = range;
    r.launcher->FireRate = 1;
    r.launcher->Speed = speed;
    for (int i = 0; i < missiles; ++i) {
      Missile* m = MakeMissile(s.world, holder, "missile");
      r.rack.push_back(m);
      r.launcher->launchables.emplace_back(m);
    }
  });
  return r;
}
}  // namespace

TEST(LauncherTest, FiresOnlyWithinRangeAndItsClockWaitsOutsideIt) {
  EnemyScene s;
  // 36 up and 60 along from the holder come to about 70 units, outside the range of 50.
  Plane* p = s.Player({0, 38, 60});  // 60 from the holder at y 2
  RackVehicle r = MakeRack(s, 3, 50);
  int shots = 0;
  r.launcher->OnFire().Add([&] { ++shots; });
  s.Start();
  // Two full fire intervals pass out of range, yet the next fire time must stay 0: waiting outside
  // does not save up shots.
  s.Frames(240);
  EXPECT_EQ(shots, 0);
  EXPECT_FLOAT_EQ(r.launcher->NextFireTime(), 0);
  const Quat heldStill = r.launcher->holderTransform->GetTransform().Rotation();
  EXPECT_EQ(heldStill, math::Identity());  // no aiming out of range
  // From the holder this is 24 up and 32 along, and 24, 32, 40 is a 3-4-5 triangle.
  p->GetTransform().SetPosition({0, 26, 32});  // 40 away
  // At one shot a second the first falls due after about 120 frames and the second after about
  // 240, so 130 frames catch exactly one.
  s.Frames(130);
  EXPECT_EQ(shots, 1);
  EXPECT_TRUE(r.rack[0]->isLaunched);
  EXPECT_EQ(r.rack[0]->GetTransform().Parent(), nullptr);  // off the rack
  EXPECT_FALSE(r.rack[1]->isLaunched);
  // The holder pitches up at the plane; the base faces +Z, the plane's side.
  EXPECT_GT(r.launcher->holderTransform->GetTransform().Forward().y, 0.5f);
  EXPECT_GT(r.launcher->baseTransform->GetTransform().Forward().z, 0.99f);
}

TEST(LauncherTest, AFiniteRackEmptiesThenFreezesAndTheVehicleCanStillDie) {
  EnemyScene s;
  s.Player({0, 20, 30});
  RackVehicle r = MakeRack(s, 3, 100);
  int shots = 0;
  r.launcher->OnFire().Add([&] { ++shots; });
  s.Start();
  // Six seconds is twice what three shots need, so a fourth shot would show up in the count.
  s.Frames(120 * 6);
  EXPECT_EQ(shots, 3);
  EXPECT_FALSE(r.launcher->allowTracking);
  // One past the last missile, so the index no longer points at anything on the rack.
  EXPECT_EQ(r.launcher->activeLaunchableIndex, 3);
  r.vehicle->TakeDamage(500);
  EXPECT_TRUE(r.vehicle->IsExploded());
}

TEST(LauncherTest, NoFiringOnceItsVehicleIsDead) {
  EnemyScene s;
  s.Player({0, 20, 30});
  RackVehicle r = MakeRack(s, 3, 100);
  int shots = 0;
  r.launcher->OnFire().Add([&] { ++shots; });
  s.Start();
  // One frame starts the launcher but comes well before its first shot at about one second; the
  // 400 frames after the kill would have room for three.
  s.Frames(1);
  r.vehicle->TakeDamage(500);
  s.Frames(400);
  EXPECT_EQ(shots, 0);
}

TEST(LauncherTest, AnEndlessLauncherSpawnsInThePlayPlaneAimedAtThePlane) {
  EnemyScene s;
  s.Player({0, 30, 40});
  Missile* tpl = MakeMissile(s.world, nullptr, "pooled");
  SceneObject* poolObject = s.world.CreateObject("pools");
  poolObject->SetActive(false);
  auto* pooler = poolObject->AddComponent<ObjectPooler>();
  LaunchablePool pool;
  pool.tag = "Missile";
  pool.size = 2;
  pool.launchableTemplate = tpl;
  pooler->launchablePools.push_back(pool);
  poolObject->SetActive(true);
  InfiniteLauncher* l = nullptr;
  // The vehicle stands at x 5 while the missile must appear at x 0, keeping its y and z. From (0,
  // 10, 20) to the plane is (0, 20, 20), hence equal y and z parts of sqrt(0.5).
  s.MakeVehicle({5, 10, 20}, [&](Vehicle& v) {
    l = v.GetObject().AddComponent<InfiniteLauncher>();
    l->launchableName = "Missile";
    l->HitDamage = 7;
    l->Speed = 0;
  });
  s.Frames(1);
  l->Fire();
  // A pooled missile goes to the back of the queue when it is handed out, so the one just fired is
  // found there.
  Launchable* spawned = (*pooler->launchablePoolDictionary)["Missile"].back().Get();
  auto* m = dynamic_cast<Missile*>(spawned);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isLaunched);
  EXPECT_EQ(m->GetTransform().Position(), Vec3(0, 10, 20));
  const Vec3 f = m->GetTransform().Forward();
  EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
  EXPECT_FLOAT_EQ(m->HitDamage, 7);
}

TEST(MissileTest, HomingBlendsTheNoseWithTheFullOffset) {
  // The result is nose * (1 - k) + offset * k with k = rotateSpeed * dt. For the first case k is
  // 0.15: 0.85 of the nose plus 0.15 * 10 gives (0, 1.5, 0.85). The offset is not normalised, so
  // neither is the result.
  struct Case {
    Vec3 toPlane;
    float rotateSpeed, dt;
    Vec3 expected;
  } cases[] = {{{0, 10, 0}, 0.15f, 1, {0, 1.5f, 0.85f}},
               {{0, 10, 0}, 2, 1, {0, 10, 0}},    // k is clamped to 1
               {{0, 100, 0}, 0.15f, 1, {0, 15, 0.85f}}};  // a distant plane pulls harder
  for (const auto& c : cases) {
    Vec3 d = HomingMissile::SteeredDirection({0, 0, 1}, c.toPlane, c.rotateSpeed, c.dt);
    EXPECT_NEAR(glm::length(d - c.expected), 0, 1e-5f);
  }
}

TEST(MissileTest, BurstsAboveThePlaneOnAWinAndLeavesOnARevive) {
  EnemyScene s;
  Plane* p = s.Player({0, 30, 200});
  RackVehicle r = MakeRack(s, 3, 1000);
  s.Frames(1);
  Missile* climbing = r.rack[0];
  // Taken off the rack by hand, because a missile still mounted does not count as having missed.
  climbing->GetTransform().SetParent(nullptr);
  climbing->GetTransform().SetPosition({0, 29, 0});
  climbing->GetTransform().SetForward({0, 1, 0});
  climbing->InitializeSpeed(20);
  climbing->Launch(Vec3(0));
  // 12 frames at speed 20 climb 2 units, from 29 to 31, just past the plane's height of 30.
  s.Frames(12);
  EXPECT_TRUE(climbing->IsExploded());  // missed: it climbed past the plane
  EXPECT_EQ(climbing->GetTransform().LocalScale().x, 0.f);

  Missile* flying = r.rack[1];
  flying->Launch(Vec3(0));
  PlaneReviveController::OnPlaneRevived.Raise();
  EXPECT_FALSE(flying->GetObject().ActiveSelf());
  EXPECT_TRUE(r.rack[2]->GetObject().ActiveSelf());  // still on the rack
  r.rack[2]->Launch(Vec3(0));
  GameManager::OnGameWin.Raise();
  EXPECT_TRUE(r.rack[2]->IsExploded());
  EXPECT_FLOAT_EQ(p->CurrentHealth(), 100);
}

// A rack on a roof or a high platform can stand above a plane flying low past it: what has not left
// its rack has missed nothing, and the launcher later fires it as a real missile.
TEST(MissileTest, ARackStandingAboveThePlaneKeepsItsMissiles) {
  EnemyScene s;
  Plane* p = s.Player({0, 5, 60});
  RackVehicle r = MakeRack(s, 2, 1000, 30);
  // Lifts the holder to y 22, well above the plane at y 5.
  r.vehicle->GetTransform().SetPosition({0, 20, 0});
  s.Frames(5);
  for (Missile* m : r.rack) EXPECT_FALSE(m->IsExploded());
  // Start is not called here, so the launcher gets its plane by hand and is fired directly. The
  // shot missile then counts as missed, while its neighbour on the rack must stay whole.
  r.launcher->SetPlane(p);
  r.launcher->Fire();
  s.Frames(2);
  EXPECT_TRUE(r.rack[0]->IsExploded()) << "once flying above the plane it has missed";
  EXPECT_FALSE(r.rack[1]->IsExploded());
}

TEST(MissileTest, FindsThePlaneOnItsTargetLayersAndHitsItOnce) {
  EnemyScene s;
  Plane* p = s.Player({0, 30, 10});
  RackVehicle r = MakeRack(s, 1, 1000);
  s.Frames(1);
  Missile* m = r.rack[0];
  m->targetLayers = Layers::Bit(fixture::kPlayerLayer);
  m->HitDamage = 12;
  // With misses ignored, the explosion checked below has to come from the hit.
  m->DestroyOnMiss = false;
  m->InitializeSpeed(0);
  m->GetTransform().SetPosition({0, 30, 9});
  m->Launch(Vec3(0));
  // The missile stays one unit from the plane for three frames; 100 - 12 = 88 shows that only the
  // first contact did damage.
  s.Frames(3);
  EXPECT_FLOAT_EQ(p->CurrentHealth(), 88);
  EXPECT_TRUE(m->IsExploded());
}
