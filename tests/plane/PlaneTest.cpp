/*
 * Checks the plane's own rules: damage, movement, roll, crashes, ramming and loss of control.
 * Collisions are made by moving the plane a short step through Move and running one frame, over
 * and over, so that physics sees the contact. Those loops are bounded, so a missed contact fails
 * the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "PlaneFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using fixture::PlaneScene;

TEST(PlaneTest, DamageExplodesOnceAndThenIgnoresHits) {
  PlaneScene s;
  Plane* p = s.MakePlane();
  std::vector<float> seen;
  int explosions = 0;
  p->OnDamageTaken().Add([&] { seen.push_back(p->CurrentHealth()); });
  p->OnExplode().Add([&] { ++explosions; });
  // From 100 the hits leave 70, then 40, then 0, since 50 is more than what is left and health
  // stops at zero. The last hit of 10 raises nothing.
  for (float hit : {30.f, 30.f, 50.f, 10.f}) p->TakeDamage(hit);
  EXPECT_EQ(seen, (std::vector<float>{70, 40, 0}));
  EXPECT_EQ(explosions, 1);
  EXPECT_TRUE(p->IsCollided);  // the wreck falls
  EXPECT_TRUE(p->rigidBody->UseGravity());
}

TEST(PlaneTest, MovesOnlyOnceStartedAndInControl) {
  PlaneScene s;
  Plane* p = s.MakePlane();
  s.Frames(1);
  p->Move({0, 40, 10});
  EXPECT_EQ(p->GetTransform().Position(), Vec3(0, 30, 0));  // not started yet
  s.Start();
  p->Move({0, 40, 10});
  EXPECT_EQ(p->GetTransform().Position(), Vec3(0, 40, 10));
  // Put off the flight plane on purpose, so that Rotate has an x of 3 to bring back to 0.
  p->GetTransform().SetPosition({3, 40, 10});
  p->Rotate(math::Euler(-20, 0, 0));
  EXPECT_EQ(p->GetTransform().Position().x, 0.f);  // kept in the play plane
  p->LoseControl();
  // Without control the move is ignored, so z stays at 10 from the last accepted move.
  p->Move({0, 0, 0});
  EXPECT_EQ(p->GetTransform().Position().z, 10.f);
}

TEST(PlaneTest, RollsUprightWhenFlyingBackwards) {
  PlaneScene s;
  Plane* p = s.MakePlane();
  s.Frames(1);
  s.Start();
  auto roll = [&] { return p->RotateObject()->GetTransform().LocalEulerAngles().z; };
  for (int i = 0; i < 43; ++i) {  // 0.358 s at 250 deg/s: about 90 degrees
    p->Rotate(math::Euler(0, 180, 0));
    s.Frames(1);
  }
  EXPECT_NEAR(roll(), 43 * 250.f / 120, 0.5f);
  // 103 frames would allow about 215 degrees, so the roll must stop at 180. The way back needs 87
  // frames, which the 100 below cover.
  for (int i = 0; i < 60; ++i) {
    p->Rotate(math::Euler(0, 180, 0));
    s.Frames(1);
  }
  EXPECT_NEAR(roll(), 180.f, 1e-3f);
  for (int i = 0; i < 100; ++i) {
    p->Rotate(math::Identity());
    s.Frames(1);
  }
  // An angle just under 360 is as good as 0. Adding 1 before the wrap and taking it off after
  // turns 359.9999 into -0.0001, which passes.
  EXPECT_NEAR(std::fmod(roll() + 1.f, 360.f) - 1.f, 0.f, 1e-3f);
}

TEST(PlaneTest, CrashIntoGroundGroundsDamagesThenExplodesAndLosesTheLevel) {
  PlaneScene s;
  Plane* p = s.MakePlane("plane", {0, 10, 0}, 50);
  // The near face of the hill is at z 15 and the plane's nose reaches 1.5 ahead of its centre, so
  // contact comes after about 27 steps of 0.5.
  s.Ground({0, 10, 20}, {10, 10, 10});
  s.Frames(1);
  s.Start();
  std::vector<std::string> order;
  p->OnGrounded().Add([&] { order.push_back("grounded"); });
  p->OnDamageTaken().Add([&] { order.push_back("damage " + std::to_string(int(p->CurrentHealth()))); });
  p->OnExplode().Add([&] { order.push_back("explode"); });
  GameManager::OnGameLose.Add(&order, [&] { order.push_back("lose"); });
  s.gm->InitializePlane(p);  // the manager listens after the test, so the order reads as raised
  LogCapture log;
  for (int i = 0; i < 120 && order.empty(); ++i) {
    p->Move(p->GetTransform().Position() + Vec3(0, 0, 0.5f));  // flown into the hill by its transform
    s.Frames(1);
  }
  // Taken off before the assertions, because the static event would otherwise keep a reference to
  // the local list.
  GameManager::OnGameLose.RemoveAll(&order);
  ASSERT_FALSE(order.empty()) << "no contact with the ground";
  EXPECT_EQ(order, (std::vector<std::string>{"grounded", "damage 0", "explode", "lose"}));
  EXPECT_TRUE(p->IsGrounded());
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "ground"));  // the name of what it hit
}

TEST(PlaneTest, RammingAVehicleDestroysItAndCrashesThePlane) {
  PlaneScene s;
  Plane* p = s.MakePlane("plane", {0, 10, 0});
  SceneObject* truck = s.world.CreateObject("truck");
  truck->GetTransform().SetPosition({0, 10, 6});
  // The health sits on the parent while the tag and collider sit on the child, so the plane has to
  // find the target upwards from what it touched.
  auto* target = truck->AddComponent<fixture::Target>();
  SceneObject* body = s.world.CreateObject("body", truck);  // its collider sits on a child
  body->SetTag("Vehicle");
  body->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  s.Frames(1);
  s.Start();
  for (int i = 0; i < 60 && !p->IsGrounded(); ++i) {
    p->Move(p->GetTransform().Position() + Vec3(0, 0, 0.25f));
    s.Frames(1);
  }
  EXPECT_TRUE(target->IsExploded());  // took its whole health
  EXPECT_TRUE(p->IsGrounded());
  EXPECT_TRUE(p->IsExploded());
}

// The enemy loses 80 of its 200 health and goes out of control, while the player neither crashes
// nor takes damage.
TEST(PlaneTest, RammingAnEnemyPlaneCostsItFortyPercentAndControl) {
  PlaneScene s;
  Plane* p = s.MakePlane("player", {0, 30, 0});
  Plane* enemy = s.MakePlane("enemy", {0, 30, 5}, 200);
  enemy->GetObject().Children()[0]->SetTag("Vehicle");
  enemy->GetObject().SetTag("Vehicle");
  s.Frames(1);
  s.Start();
  for (int i = 0; i < 40 && !enemy->IsCollided; ++i) {
    p->Move(p->GetTransform().Position() + Vec3(0, 0, 0.25f));
    s.Frames(1);
  }
  EXPECT_FLOAT_EQ(enemy->CurrentHealth(), 120.f);
  EXPECT_TRUE(enemy->IsCollided);
  EXPECT_FALSE(p->IsGrounded());
  EXPECT_FLOAT_EQ(p->CurrentHealth(), 100.f);
}

TEST(PlaneTest, KnockedPlaneRegainsControlAfterOneRealSecondUnlessKilled) {
  PlaneScene s;
  Plane* p = s.MakePlane();
  s.Frames(1);
  s.Start();
  const float y0 = p->GetTransform().Position().y;
  p->LoseControl();
  // Half a second in, the plane is still falling; the next 62 frames bring it to 1.017 s, just
  // past the recovery time.
  s.Frames(60);
  EXPECT_TRUE(p->IsCollided);
  EXPECT_LT(p->GetTransform().Position().y, y0);  // falls under gravity meanwhile
  s.Frames(62);
  EXPECT_FALSE(p->IsCollided);
  EXPECT_FALSE(p->rigidBody->UseGravity());
  EXPECT_TRUE(p->jiggleSequence->IsPlaying());

  Plane* q = s.MakePlane("second");
  s.Frames(1);
  q->LoseControl();
  s.Frames(30);
  q->TakeDamage(1000);
  // With the 30 frames before the hit this makes 1.25 s, so a recovery that was still pending
  // would have shown by now.
  s.Frames(120);
  EXPECT_TRUE(q->IsCollided);  // stays out of control
}
