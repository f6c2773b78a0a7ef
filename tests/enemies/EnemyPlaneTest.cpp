/*
 * Checks how an enemy plane gets its health, waits out a first delay and then flies a vertical
 * loop driven by its input controller. The tests run one frame first, so that start-up has drawn
 * the random delay, and then overwrite it to make the timing exact. A frame is 1/120 s, which is
 * where the frame counts come from. Losing control or dying must freeze the loop's elapsed time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"
#include "enemies/EnemyPlane.h"
#include "weapons/Gunner.h"

using namespace engine;
using fixture::EnemyScene;

namespace {
// Bare pointers into the scene's world; they are good only as long as that scene lives.
struct EnemyPlane {
  Plane* plane;
  EnemyPlaneInputController* input;
  Gunner* gun;
};

EnemyPlane MakeEnemy(EnemyScene& s, Vec3 at = {0, 40, 50}) {
  Plane* p = s.MakePlane("enemy", at, 1);
  SceneObject& o = p->GetObject();
  // Kept inactive until the health settings, controllers and child gun are all attached, so that
  // activation meets a complete plane.
  o.SetActive(false);
  auto* init = o.AddComponent<EnemyPlaneInitializer>();
  init->maxHealth = 50;
  init->healthGrowthScaleFactor = 5;
  init->healthExponentialGrowthFactor = 1;
  auto* input = o.AddComponent<EnemyPlaneInputController>();
  o.AddComponent<EnemyGunController>();
  auto* gun = s.world.CreateObject("gun", &o)->AddComponent<Gunner>();
  o.SetActive(true);
  return {p, input, gun};
}
}  // namespace

TEST(EnemyPlaneTest, HealthGrowsWithTheLevelAtCreation) {
  struct Case {
    // With an exponent of 1 the growth is linear: level 5 is four steps past level 1, so 50 + 5 *
    // 4 = 70.
    int level;
    float health;
  } cases[] = {{1, 50}, {5, 70}};
  for (const auto& c : cases) {
    EnemyScene s(c.level);
    EnemyPlane e = MakeEnemy(s);
    EXPECT_FLOAT_EQ(e.plane->MaxHealth(), c.health);
    EXPECT_FLOAT_EQ(e.plane->CurrentHealth(), c.health);
  }
}

TEST(EnemyPlaneTest, WithNoDelayItLoopsUpwardMovingTwicePerFrame) {
  EnemyScene s;
  EnemyPlane e = MakeEnemy(s);
  s.Frames(1);
  EXPECT_FLOAT_EQ(e.plane->MoveSpeed(), 15);
  EXPECT_GE(e.input->firstTimeRandomDelay, 0.f);
  EXPECT_LE(e.input->firstTimeRandomDelay, 0.5f);
  e.input->firstTimeRandomDelay = 0;
  s.Frames(10);
  EXPECT_EQ(e.plane->GetTransform().Position(), Vec3(0, 40, 50));  // waits for the level
  s.Start();
  s.Frames(1);
  EXPECT_EQ(e.input->MoveInput(), Vec2(1, 0));
  // One frame at speed 15 covers 0.125; moving twice makes it 0.25, so z ends at 50.25.
  EXPECT_NEAR(e.plane->GetTransform().Position().z, 50 + 2 * 15.f / 120, 1e-4f);
  // A quarter loop later it climbs straight up.
  const int quarter = static_cast<int>(std::round(math::kPi / 6 * 120));
  // One frame of the loop has already run above, hence the minus one.
  s.Frames(quarter - 1);
  EXPECT_NEAR(e.input->MoveInput().y, 1, 0.01f);
  EXPECT_GT(e.plane->GetTransform().Forward().y, 0.99f);
  // A whole loop brings it back near where it began, about 10 units up and back at the top.
  s.Frames(3 * quarter);
  EXPECT_NEAR(e.plane->GetTransform().Position().y, 40, 0.6f);
}

TEST(EnemyPlaneTest, TheFirstDelayRunsOnRealTime) {
  EnemyScene s;
  EnemyPlane e = MakeEnemy(s);
  s.Frames(1);
  e.input->firstTimeRandomDelay = 0.5f;
  s.world.GetTime().timeScale = 0.1f;
  s.Start();
  // 40 frames are 0.33 s of real time, short of the 0.5 s delay; the 30 that follow make it 0.58
  // s, while game time reaches only about 0.06 s.
  s.Frames(40);
  EXPECT_FALSE(e.input->isDelayEnd);
  s.Frames(30);  // past 0.5 s of real time although hardly any game time went by
  EXPECT_TRUE(e.input->isDelayEnd);
  EXPECT_FLOAT_EQ(e.input->firstTimeRandomDelay, 0);
}

TEST(EnemyPlaneTest, ARamSuspendsTheLoopWhichResumesWhereItWas) {
  EnemyScene s;
  EnemyPlane e = MakeEnemy(s);
  s.Frames(1);
  e.input->firstTimeRandomDelay = 0;
  s.Start();
  s.Frames(30);
  e.plane->LoseControl();
  const float elapsed = e.input->elapsed;
  // Half a second, still inside the one second without control, so the loop's clock must not have
  // moved.
  s.Frames(60);
  EXPECT_FLOAT_EQ(e.input->elapsed, elapsed);
  s.Frames(70);  // control comes back after a second
  EXPECT_GT(e.input->elapsed, elapsed);
  e.plane->TakeDamage(1000);
  const float atDeath = e.input->elapsed;
  // Longer than the one-second loss of control, so a loop that merely paused at death would show
  // up here.
  s.Frames(200);
  EXPECT_FLOAT_EQ(e.input->elapsed, atDeath);
}

TEST(EnemyPlaneTest, GunsAimFromThePlaneItself) {
  EnemyScene s;
  EnemyPlane e = MakeEnemy(s);
  s.Frames(1);
  EXPECT_EQ(e.gun->rayCastOriginTransform.Get(), &e.plane->GetObject());
  EnemyPlaneEngineSoundController sound;
  EXPECT_FLOAT_EQ(sound.Pitch(), 1.f);
}
