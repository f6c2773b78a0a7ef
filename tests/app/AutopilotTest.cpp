#include <gtest/gtest.h>

#include "PlaneFixture.h"
#include "app/Autopilot.h"
#include "engine/core/Layers.h"
#include "plane/FixedJoystick.h"
#include "weapons/Gunner.h"
#include "weapons/Missile.h"

using namespace engine;

namespace {
struct Sky : fixture::PlaneScene {
  Sky() {
    Layers::Define(12, "Enemy");
    Layers::Define(8, "Ground");
    Layers::Define(16, "EnemyProjectile");
    plane = MakePlane("player", {0, 40, 0});
    world.CreateObject("gun", &plane->GetObject())->AddComponent<Gunner>();  // armed, so it hunts
    ServiceLocator::ForSceneOf(*plane)->Register<Plane>(plane);
    stick = world.CreateObject("stick")->AddComponent<FixedJoystick>();
    stick->limitControl = false;
    pilot = world.CreateObject("pilot")->AddComponent<Autopilot>();
  }
  fixture::Target* TargetAt(Vec3 at) {
    SceneObject* o = world.CreateObject("target");
    o->SetLayer(12);
    o->GetTransform().SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    return o->AddComponent<fixture::Target>();
  }
  // The stick's climb per unit forward after one look.
  float Climb() {
    Frames(1);
    return stick->input.y / stick->input.x;
  }
  Plane* plane = nullptr;
  FixedJoystick* stick = nullptr;
  Autopilot* pilot = nullptr;
};
}  // namespace

TEST(AutopilotTest, PointsTheNoseAtTheNearestStandingTargetAheadOnly) {
  struct Case {
    const char* name;
    Vec3 target;
    bool exploded;
    float expectedClimb;  // dy / dz towards the target, or the cruise climb without one
  } cases[] = {
      {"above ahead", {0, 52, 30}, false, 12.f / 30.f},
      {"below ahead", {0, 32, 40}, false, -8.f / 40.f},
      {"wreck", {0, 52, 30}, true, 0},
      {"out of reach", {0, 52, 90}, false, 0},
  };
  for (const auto& c : cases) {
    Sky s;
    const float cruise = s.Climb();  // no target: hold the height above the ground
    fixture::Target* t = s.TargetAt(c.target);
    if (c.exploded) t->Explode();
    const float expected = c.expectedClimb == 0 ? cruise : c.expectedClimb;
    EXPECT_NEAR(s.Climb(), expected, 0.02f) << c.name;
  }
}

// An enemy plane as its template has it: the plane's body and box on the enemy layer.
TEST(AutopilotTest, AnEnemyPlaneComesFirstAndIsFollowedCloserInThanAGroundTarget) {
  struct Case {
    const char* name;
    Vec3 at;
    bool flying;
    float expectedClimb;  // dy / dz towards it (at most 0.7), or the cruise climb when left alone
  } cases[] = {
      {"plane close in", {0, 48, 12}, true, 8.f / 12.f},
      {"ground target close in", {0, 48, 12}, false, 0},
      {"plane steeply above", {0, 52, 13}, true, 0.7f},
      {"ground target steeply above", {0, 52, 13}, false, 0},
  };
  for (const auto& c : cases) {
    Sky s;
    const float cruise = s.Climb();
    if (c.flying) s.MakePlane("enemy", c.at)->GetObject().SetLayer(12);
    else s.TargetAt(c.at);
    EXPECT_NEAR(s.Climb(), c.expectedClimb == 0 ? cruise : c.expectedClimb, 0.02f) << c.name;
  }
  Sky s;
  s.TargetAt({0, 32, 20});  // nearer, below
  s.MakePlane("enemy", {0, 55, 40})->GetObject().SetLayer(12);
  EXPECT_NEAR(s.Climb(), 15.f / 40.f, 0.02f) << "the plane before the nearer ground target";
}

TEST(AutopilotTest, NeverAimsAtATargetWearingTheAlliedFlag) {
  Sky s;
  const float cruise = s.Climb();
  fixture::Target* ally = s.TargetAt({0, 52, 30});
  s.world.CreateObject("FriendlyFlag", &ally->GetObject());
  EXPECT_NEAR(s.Climb(), cruise, 0.02f) << "the flag marks it as ours";
  s.TargetAt({0, 32, 40});
  EXPECT_NEAR(s.Climb(), -8.f / 40.f, 0.02f) << "an unflagged one is still aimed at";
}

TEST(AutopilotTest, NeverDivesAtATargetWhenFlyingLow) {
  Sky s;
  s.plane->GetTransform().SetPosition({0, 5, 0});  // well under its safe height over flat ground
  const float cruise = s.Climb();
  ASSERT_GT(cruise, 0);
  s.TargetAt({0, 0, 30});
  EXPECT_NEAR(s.Climb(), cruise, 0.02f);
}

// A watchtower as narrow as the game's (3.4 across, 7.4 high) standing on the ground ahead, placed
// at each point between two looks a little apart: it is always seen and flown over.
TEST(AutopilotTest, SeesANarrowTowerStandingAheadWhereverItStands) {
  for (float z : {20.f, 21.f, 22.f, 23.f, 24.f}) {
    Sky s;
    s.plane->GetTransform().SetPosition({0, 15, 0});
    SceneObject* ground = s.Ground({0, -5, 0}, {10, 10, 400});
    ground->SetLayer(8);
    SceneObject* tower = s.world.CreateObject("tower");
    tower->SetLayer(12);
    tower->GetTransform().SetPosition({0, 0, z});
    auto* box = tower->AddComponent<BoxCollider>();
    box->SetSize({3.4f, 7.4f, 3.4f});
    box->SetCenter({0, 3.7f, 0});
    const float over = 7.4f + s.pilot->safeHeight;
    EXPECT_NEAR(s.Climb(), (over - 15.f) * 0.06f, 0.02f) << "tower at z " << z;
  }
}

TEST(AutopilotTest, TurnsBackOnlyOnceTheLastTargetIsWellBehindAndOutOnceAllAreDown) {
  struct Case {
    float behind;
    bool turns;
  } cases[] = {{-20, false}, {-40, true}};
  for (const auto& c : cases) {
    Sky s;
    s.Frames(1);
    EXPECT_GT(s.stick->input.x, 0);
    fixture::Target* t = s.TargetAt({0, 30, c.behind});
    s.Frames(1);
    EXPECT_EQ(s.stick->input.x < 0, c.turns) << c.behind;  // heads back along the strip
    t->Explode();
    s.Frames(1);
    EXPECT_GT(s.stick->input.x, 0);  // nothing left: out forward
  }
}

TEST(AutopilotTest, AimsAtTargetsAheadOnTheWayBackToo) {
  Sky s;
  s.TargetAt({0, 40, -60});
  s.Frames(1);
  ASSERT_LT(s.stick->input.x, 0);  // turning back
  s.plane->GetTransform().SetForward({0, 0, -1});  // turned
  s.TargetAt({0, 48, -30});  // 30 ahead on the way back, 8 up
  s.Frames(1);
  EXPECT_NEAR(s.stick->input.y / -s.stick->input.x, 8.f / 30.f, 0.02f);
}

TEST(AutopilotTest, DodgesAMissileFlyingAtThePlane) {
  struct Case {
    const char* name;
    Vec3 from;
    Vec3 forward;  // the missile's nose; at the plane unless it is flying off
    int dodge;     // +1 pulls up, -1 pushes down, 0 leaves the stick alone
  } cases[] = {
      {"from below", {0, 30, 10}, {0, 0, 0}, +1},
      {"from above", {0, 50, 10}, {0, 0, 0}, -1},
      {"flying away", {0, 30, 10}, {0, -1, 0}, 0},
      {"far off", {0, 10, 20}, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    Sky s;
    const float cruise = s.Climb();
    SceneObject* o = s.world.CreateObject("missile");
    o->SetLayer(16);
    o->AddComponent<SphereCollider>()->SetRadius(0.35f);
    o->GetTransform().SetPosition(c.from);
    const Vec3 nose = c.forward == Vec3(0) ? glm::normalize(Vec3(0, 40, 0) - c.from) : c.forward;
    o->GetTransform().SetForward(nose);
    auto* m = o->AddComponent<Missile>();
    m->isLaunched = true;
    m->InitializeSpeed(0);  // held where it is for the look
    const float climb = s.Climb();
    if (c.dodge == 0) EXPECT_NEAR(climb, cruise, 0.02f) << c.name;
    else EXPECT_EQ(climb > 0.9f ? 1 : climb < -0.9f ? -1 : 0, c.dodge) << c.name;
  }
}

TEST(AutopilotTest, AnUnarmedPlaneNeitherAimsNorTurnsBack) {
  Sky s;
  s.world.DestroyImmediate(s.plane->GetObject().FindChild("gun"));
  const float cruise = s.Climb();
  s.TargetAt({0, 52, 30});
  s.TargetAt({0, 30, -40});
  EXPECT_NEAR(s.Climb(), cruise, 0.02f);
  EXPECT_GT(s.stick->input.x, 0);
}
