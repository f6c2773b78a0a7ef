#include <gtest/gtest.h>

#include "PlaneFixture.h"
#include "app/Autopilot.h"
#include "engine/core/Layers.h"
#include "plane/FixedJoystick.h"
#include "weapons/Gunner.h"

using namespace engine;

namespace {
struct Sky : fixture::PlaneScene {
  Sky() {
    Layers::Define(12, "Enemy");
    Layers::Define(8, "Ground");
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

TEST(AutopilotTest, NeverDivesAtATargetWhenFlyingLow) {
  Sky s;
  s.plane->GetTransform().SetPosition({0, 5, 0});  // well under its safe height over flat ground
  const float cruise = s.Climb();
  ASSERT_GT(cruise, 0);
  s.TargetAt({0, 0, 30});
  EXPECT_NEAR(s.Climb(), cruise, 0.02f);
}

TEST(AutopilotTest, TurnsBackForATargetItPassedAndOutOnceAllAreDown) {
  Sky s;
  s.Frames(1);
  EXPECT_GT(s.stick->input.x, 0);
  fixture::Target* t = s.TargetAt({0, 30, -40});
  s.Frames(1);
  EXPECT_LT(s.stick->input.x, 0);  // heads back along the strip
  t->Explode();
  s.Frames(1);
  EXPECT_GT(s.stick->input.x, 0);  // nothing left: out forward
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
