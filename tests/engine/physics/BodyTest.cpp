/*
 * Checks how rigid bodies move: gravity, forces, constraints, sleep, transforms written from
 * outside, and colliders that change owner. Each test builds objects with the fixture's helpers,
 * advances fixed steps of 0.02 s, then compares the transform and the Rigidbody's velocity with
 * hand-computed motion. Transforms carry data both ways: a test writes one to teleport or drive a
 * body, and physics writes back the pose of bodies it moves. Tolerances are exact where physics
 * must not touch a pose and loose where stepwise integration differs from the formula.
 */
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, GravityIsReadableAndDrivesFreeFall) {
  EXPECT_EQ(physics.Gravity(), Vec3(0, -9.81f, 0));
  SceneObject* box = Body("Box", Kind::Dynamic, Vec3(0, 100, 0), true);
  Steps(50);  // 1 s
  auto* rb = box->GetComponent<Rigidbody>();
  EXPECT_NEAR(rb->Velocity().y, -9.81f, 1e-3);
  // The formula gives 95.095. Adding velocity before position in each of the 50 steps would give a
  // fall of about 5.0 m instead of 4.905, which the tolerance of 0.15 allows.
  EXPECT_NEAR(box->GetTransform().Position().y, 100 - 0.5f * 9.81f, 0.15f);

  physics.SetGravity(Vec3(0, 0, 5));
  EXPECT_EQ(physics.Gravity(), Vec3(0, 0, 5));
  Steps(50);
  EXPECT_NEAR(rb->Velocity().z, 5, 1e-3);
  // The new gravity has no y part, so the falling speed already gained must remain unchanged.
  EXPECT_NEAR(rb->Velocity().y, -9.81f, 1e-3);
}

// The plane losing control: gravity on, constraints released, velocity along its nose.
TEST_F(BodyTest, ReleasedFrozenBodyFallsWithTheVelocitySet) {
  // Both orders of writing the velocity and lifting the constraints must give the same flight, so
  // callers need not care which comes first.
  for (bool velocityFirst : {false, true}) {
    SCOPED_TRACE(velocityFirst ? "velocity written while frozen" : "velocity written after release");
    world.CreateEmptyScene("again");
    SceneObject* plane = Body("Plane", Kind::Frozen, Vec3(0, 50, 0));
    auto* rb = plane->GetComponent<Rigidbody>();
    rb->SetVelocity(Vec3(0, 0, 3));  // ignored while frozen
    Steps(10);
    EXPECT_EQ(plane->GetTransform().Position(), Vec3(0, 50, 0));

    const Vec3 v(0, 2, 20);
    // This write differs from the one above in that no step runs before the release, so the
    // velocity has to be kept for it.
    if (velocityFirst) rb->SetVelocity(v);
    rb->SetUseGravity(true);
    rb->SetConstraints(RigidbodyConstraints::None);
    if (!velocityFirst) rb->SetVelocity(v);
    Steps(25);  // 0.5 s
    EXPECT_NEAR(rb->Velocity().z, 20, 1e-3);
    EXPECT_NEAR(rb->Velocity().y, 2 - 9.81f * 0.5f, 1e-3);
    Vec3 p = plane->GetTransform().Position();
    EXPECT_NEAR(p.z, 10, 1e-2);
    // About 49.77: up 1 m from the starting speed, down 1.23 m from gravity over 0.5 s.
    EXPECT_NEAR(p.y, 50 + 2 * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);

    // Regaining control freezes it where it is.
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    Vec3 held = plane->GetTransform().Position();
    Steps(10);
    // Compared exactly, because a frozen body's pose must not be rewritten even with a rounding
    // error. The 20 m/s it had must not carry it on either.
    EXPECT_EQ(plane->GetTransform().Position(), held);
  }
}

// One row per force mode, with the input chosen so that the resulting velocity is a round number.
struct ForceCase {
  const char* name;
  ForceMode mode;
  Vec3 input;
  Vec3 velocityAfterOneStep;  // mass 2, one 0.02 s step
};

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
  // Force divides by mass and multiplies by time: 100 / 2 * 0.02 = 1. Acceleration skips the mass:
  // 50 * 0.02 = 1. Impulse skips the time: 4 / 2 = 2. Velocity change skips both.
  const ForceCase cases[] = {
      {"force", ForceMode::Force, Vec3(100, 0, 0), Vec3(1, 0, 0)},
      {"acceleration", ForceMode::Acceleration, Vec3(50, 0, 0), Vec3(1, 0, 0)},
      {"impulse", ForceMode::Impulse, Vec3(0, 4, 0), Vec3(0, 2, 0)},
      {"velocity change", ForceMode::VelocityChange, Vec3(0, 0, 3), Vec3(0, 0, 3)},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Body(c.name, Kind::Dynamic, Vec3(0, 0, 0));
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetMass(2);
    rb->AddForce(c.input, c.mode);
    Steps(1);
    Vec3 v = rb->Velocity();
    EXPECT_NEAR(v.x, c.velocityAfterOneStep.x, 1e-4);
    EXPECT_NEAR(v.y, c.velocityAfterOneStep.y, 1e-4);
    EXPECT_NEAR(v.z, c.velocityAfterOneStep.z, 1e-4);
    Steps(1);  // a force lasts one step only; impulses and velocity changes stay
    EXPECT_NEAR(glm::length(rb->Velocity() - v), 0, 1e-4);
    // Removed at once, since the next case puts its body at the same place and the two would
    // collide.
    world.DestroyImmediate(o);
  }
}

// Gravity is switched on as well, so the unchanged position covers gravity, an impulse and a plain
// force together.
TEST_F(BodyTest, KinematicAndFrozenBodiesIgnoreForces) {
  for (Kind kind : {Kind::Kinematic, Kind::Frozen}) {
    SceneObject* o = Body("Body", kind, Vec3(0, 5, 0), true);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->AddForce(Vec3(0, 1000, 0), ForceMode::Impulse);
    rb->AddForce(Vec3(1000, 0, 0));
    Steps(5);
    EXPECT_EQ(o->GetTransform().Position(), Vec3(0, 5, 0));
    world.DestroyImmediate(o);
  }
}

TEST_F(BodyTest, FrozenAxesStayPut) {
  SceneObject* o = Body("Slider", Kind::Dynamic, Vec3(0, 5, 0), true);
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  // The y part of 3 must be suppressed while z keeps its 4 m/s, which makes 2 m in the 0.5 s
  // below.
  rb->SetVelocity(Vec3(0, 3, 4));
  rb->AddTorque(Vec3(5, 5, 5), ForceMode::Impulse);
  Steps(25);
  Vec3 p = o->GetTransform().Position();
  EXPECT_NEAR(p.y, 5, 1e-5);
  EXPECT_NEAR(p.z, 2, 1e-3);
  EXPECT_NEAR(math::Angle(o->GetTransform().Rotation(), math::Identity()), 0, 1e-3);
}

TEST_F(BodyTest, SleepingBodyHoldsStillUntilWoken) {
  SceneObject* o = Body("Coin", Kind::Dynamic, Vec3(0, 5, 0), true);
  auto* rb = o->GetComponent<Rigidbody>();
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  // Gravity is on for this body, so only sleep can hold it up during these steps.
  Steps(20);
  EXPECT_EQ(o->GetTransform().Position(), Vec3(0, 5, 0));
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  Steps(20);
  EXPECT_LT(o->GetTransform().Position().y, 4.5f);  // 0.4 s of free fall: 0.78 m
}

TEST_F(BodyTest, RestingBodyFallsAsleepAndWakesWhenItsGroundGoes) {
  SceneObject* ground = Ground();
  // Its underside starts 0.1 above the ground, so it has a short drop and then time to settle.
  SceneObject* box = Body("Box", Kind::Dynamic, Vec3(0, 0.6f, 0), true);
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(200);  // 4 s at rest
  EXPECT_TRUE(rb->IsSleeping());
  ground->SetActive(false);
  Steps(25);
  EXPECT_FALSE(rb->IsSleeping());
  // 0.5 s of free fall takes it 1.2 m down from 0.5, to about -0.7.
  EXPECT_LT(box->GetTransform().Position().y, -0.5f);
}

TEST_F(BodyTest, WritingADynamicBodysTransformTeleportsItKeepingVelocity) {
  SceneObject* o = Body("Bomb", Kind::Dynamic, Vec3(0, 0, 0));
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetVelocity(Vec3(0, 0, 10));
  Steps(5);
  o->GetTransform().SetPosition(Vec3(0, 20, 0));
  Steps(5);
  // Five steps at 10 m/s from the new z of 0. A result near 2 would mean that the old position had
  // been kept.
  EXPECT_NEAR(o->GetTransform().Position().z, 1, 1e-3);
  EXPECT_NEAR(o->GetTransform().Position().y, 20, 1e-4);
  EXPECT_NEAR(rb->Velocity().z, 10, 1e-4);
}

TEST_F(BodyTest, KinematicBodyMovedByTransformPushesDynamicBody) {
  SceneObject* pusher = Body("Pusher", Kind::Kinematic, Vec3(0, 0, -3));
  SceneObject* crate = Body("Crate", Kind::Dynamic, Vec3(0, 0, 0));
  Vec3 p = pusher->GetTransform().Position();
  for (int i = 0; i < 50; ++i) {
    p.z += 0.1f;  // 5 m/s
    pusher->GetTransform().SetPosition(p);
    Steps(1);
  }
  EXPECT_NEAR(pusher->GetTransform().Position().z, 2, 1e-4);  // kinematic: never pushed back
  // The pusher's front face ends at 2.5, so a crate that was pushed ahead has its centre near 3.
  EXPECT_GT(crate->GetTransform().Position().z, 2.5f);
  EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->Velocity().z, 5, 0.01);  // read from its motion
}

// The platform's velocity comes from its motion each step, so friction carries what rests on it.
TEST_F(BodyTest, ACrateRidesAKinematicPlatformMovedByItsTransform) {
  // The box is 1 high, so its top lies at y = 0 and the crate starts resting on it.
  SceneObject* platform = Body("Platform", Kind::Kinematic, Vec3(0, -0.5f, 0));
  platform->GetComponent<BoxCollider>()->SetSize(Vec3(20, 1, 20));
  SceneObject* crate = Body("Crate", Kind::Dynamic, Vec3(0, 0.5f, 0), true);
  Steps(25);  // settled on it
  Vec3 p = platform->GetTransform().Position();
  for (int i = 0; i < 50; ++i) {
    p.x += 0.04f;  // 2 m/s
    platform->GetTransform().SetPosition(p);
    Steps(1);
  }
  EXPECT_GT(crate->GetTransform().Position().x, 1.2f) << "carried most of the platform's 2 m";
}

TEST_F(BodyTest, ClonesAndReenabledBodiesAreIndependentAndStartAtRest) {
  SceneObject* proto = world.CreateTemplate("Coin");
  proto->AddComponent<SphereCollider>();
  proto->AddComponent<Rigidbody>()->SetUseGravity(false);
  SceneObject* a = world.Instantiate(*proto, Vec3(0, 0, 0), math::Identity());
  SceneObject* b = world.Instantiate(*proto, Vec3(10, 0, 0), math::Identity());
  // The template has a Rigidbody too, but only the two clones count as bodies.
  EXPECT_EQ(physics.BodyCount(), 2u);
  a->GetComponent<Rigidbody>()->AddForce(Vec3(0, 0, 10), ForceMode::Impulse);
  Steps(10);
  EXPECT_GT(a->GetTransform().Position().z, 1.f);
  EXPECT_EQ(b->GetTransform().Position(), Vec3(10, 0, 0));

  // Back from the pool: at rest until thrown again.
  a->SetActive(false);
  // Moved while inactive. The velocity left from the impulse must be gone after reactivation, or
  // ten steps would carry the body away from the origin.
  a->GetTransform().SetPosition(Vec3(0, 0, 0));
  a->SetActive(true);
  Steps(10);
  EXPECT_EQ(a->GetTransform().Position(), Vec3(0, 0, 0));
}

// Follows one collider through three owners: none, the truck's body, then none again. After each
// change the attached body, the body count and the motion have to agree.
TEST_F(BodyTest, ColliderBelongsToTheBodyAboveItAsTheHierarchyChanges) {
  SceneObject* truck = Body("Truck", Kind::Dynamic, Vec3(0, 0, 0));
  auto* rb = truck->GetComponent<Rigidbody>();
  rb->SetVelocity(Vec3(0, 0, 10));
  SceneObject* crate = Object("Crate", Vec3(0, 2, 0));
  BoxCollider* crateBox = AddBox(crate);
  Steps(1);
  EXPECT_EQ(crateBox->AttachedRigidbody(), nullptr);

  crate->GetTransform().SetParent(&truck->GetTransform());  // loaded onto the truck
  Steps(10);
  EXPECT_EQ(crateBox->AttachedRigidbody(), rb);
  EXPECT_EQ(physics.BodyCount(), 1u);
  EXPECT_NEAR(truck->GetTransform().Position().z, 2.2f, 1e-3);
  float crateZ = crate->GetTransform().Position().z;
  // Parenting keeps the world position. The truck had already gone 0.2 m in the first step, so the
  // crate covers only the 2 m of the ten steps after it.
  EXPECT_NEAR(crateZ, 2.f, 1e-3);  // parented 0.2 behind the truck, then carried along
  auto hit = physics.Raycast(Vec3(0, 2, -10), Vec3(0, 0, 1), 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, crateBox);
  // The ray starts at z = -10 and meets the crate's rear face, half a unit before its centre: 10 +
  // 2 - 0.5 = 11.5. This shows that the collision shape moved along with the transform.
  EXPECT_NEAR(hit->distance, 10 + crateZ - 0.5f, 1e-3);

  world.Destroy(rb);  // the truck's body goes: its colliders turn static where they are
  Steps(1);
  EXPECT_EQ(crateBox->AttachedRigidbody(), nullptr);
  EXPECT_EQ(physics.BodyCount(), 0u);
  crateZ = crate->GetTransform().Position().z;
  Steps(10);
  EXPECT_EQ(crate->GetTransform().Position().z, crateZ);
  // The collider must still be found by rays although no body is left to carry it.
  EXPECT_NEAR(physics.Raycast(Vec3(0, 2, -10), Vec3(0, 0, 1), 20)->distance, 10 + crateZ - 0.5f, 1e-3);
}

TEST_F(BodyTest, TimeScaleZeroStopsPhysicsAndShortFramesCarryOver) {
  SceneObject* o = Body("Box", Kind::Dynamic, Vec3(0, 0, 0));
  auto* rb = o->GetComponent<Rigidbody>();
  rb->SetVelocity(Vec3(0, 0, 1));
  world.GetTime().timeScale = 0;
  // Ten frames make 0.17 s, enough for eight fixed steps if time were running.
  for (int i = 0; i < 10; ++i) world.Step(1.f / 60);
  EXPECT_EQ(o->GetTransform().Position().z, 0);
  world.GetTime().timeScale = 1;
  world.Step(0.012f);  // less than one fixed step: nothing yet
  EXPECT_EQ(o->GetTransform().Position().z, 0);
  // 0.024 s have accumulated by now: one step runs, moving the box 1 * 0.02 m, and 0.004 s are
  // left over.
  world.Step(0.012f);  // the remainder completes one 0.02 s step
  EXPECT_NEAR(o->GetTransform().Position().z, 0.02f, 1e-5);
}

}  // namespace
