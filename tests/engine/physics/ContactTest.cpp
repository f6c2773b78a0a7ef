/*
 * Checks which touching pairs are reported, to whom, and how often. Most tests attach a ContactLog
 * to the objects, which collects collision and trigger begins, then step the world and read the
 * logs. A begin is reported once per contact and to both sides, so counts of exactly 1 after many
 * steps show that lasting contact does not repeat it. Some logs also run a callback that destroys
 * or deactivates objects while contacts are still being delivered. Logs belong to their objects,
 * so results needed after an object is destroyed are counted outside them.
 */
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, BoxFallingOntoGroundReportsOneBeginToEachSide) {
  SceneObject* ground = Ground();
  ContactLog* groundLog = Log(ground);
  // The underside starts 2.5 above the ground, which gives a fall of about 0.71 s and an impact
  // speed of 7 m/s.
  SceneObject* box = Body("Box", Kind::Dynamic, Vec3(0, 3, 0), true);
  ContactLog* boxLog = Log(box);

  Steps(150);  // about 0.7 s of fall, then resting

  ASSERT_EQ(boxLog->collisions.size(), 1u);
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  // Each side gets its own view of the same contact: the other object in the collider, object and
  // rigidbody fields, its own collider in thisCollider. Static ground has no rigidbody, hence the
  // null.
  const Collision& onBox = boxLog->collisions[0];
  EXPECT_EQ(onBox.collider, ground->GetComponent<BoxCollider>());
  EXPECT_EQ(onBox.object, ground);
  EXPECT_EQ(onBox.rigidbody, nullptr);
  EXPECT_EQ(onBox.thisCollider, box->GetComponent<BoxCollider>());
  EXPECT_NEAR(onBox.normal.y, 1, 1e-3);  // from the ground towards the box
  EXPECT_NEAR(onBox.point.y, 0, 0.1);  // a 7 m/s box sinks a little within one step
  EXPECT_GT(onBox.relativeVelocity.y, 5);  // the ground comes up at the box at ~7 m/s

  const Collision& onGround = groundLog->collisions[0];
  EXPECT_EQ(onGround.object, box);
  EXPECT_EQ(onGround.rigidbody, box->GetComponent<Rigidbody>());
  // Normal and relative velocity both change sign with the side. The normal points towards the
  // receiver, and the velocity is that of the other object relative to the receiver.
  EXPECT_NEAR(onGround.normal.y, -1, 1e-3);
  EXPECT_LT(onGround.relativeVelocity.y, -5);

  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_TRUE(groundLog->triggers.empty());
}

// More touching pairs than the world keeps ready: the extra contacts are made as they come.
TEST_F(ContactTest, MoreRestingBoxesThanThePreparedContactsStillLandAndReport) {
  Ground();
  std::vector<SceneObject*> boxes;
  std::vector<ContactLog*> logs;
  // Side by side, 2 cm apart: every neighbour's bounds overlap too, over a thousand pairs.
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 16; ++k) {
      // 320 boxes in a 20 by 16 grid, each starting half a unit above the ground.
      boxes.push_back(Body("Box", Kind::Dynamic, Vec3(i * 1.02f - 10, 1, k * 1.02f - 8), true));
      logs.push_back(Log(boxes.back()));
    }

  Steps(100);

  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_NEAR(boxes[i]->GetTransform().Position().y, 0.5f, 0.02f) << "box " << i;
    ASSERT_FALSE(logs[i]->collisions.empty()) << "box " << i;
    // The first contact must be the ground: neighbours whose bounds overlap do not actually touch,
    // so they must not be reported before it.
    EXPECT_EQ(logs[i]->collisions[0].object->Tag(), "Ground") << "box " << i;
  }
}

TEST_F(ContactTest, FrozenBodyMovedByItsTransformReportsHittingStaticGround) {
  SceneObject* ground = Ground();
  ContactLog* groundLog = Log(ground);
  SceneObject* plane = Body("Plane", Kind::Frozen, Vec3(0, 4, -10));
  ContactLog* planeLog = Log(plane);

  // The flight controller writes the pose every frame; frames and fixed steps do not line up.
  Vec3 p = plane->GetTransform().Position();
  // With frames of 1/60 s and steps of 0.02 s, some frames run no physics step, so contacts have
  // to be found from whatever pose the next step sees.
  const float dt = 1.f / 60.f;
  // Height falls by 0.05 per frame, so 0.2 is reached after about 76 frames; 120 only bounds the
  // loop. The box touches the ground from y = 0.5 down, and these further frames of overlap must
  // not add contacts.
  for (int i = 0; i < 120 && p.y > 0.2f; ++i) {
    p += Vec3(0, -3, 5) * dt;
    plane->GetTransform().SetPosition(p);
    world.Step(dt);
    EXPECT_EQ(plane->GetTransform().Position(), p);  // physics never moves it
  }
  ASSERT_LE(p.y, 0.2f);
  ASSERT_EQ(planeLog->collisions.size(), 1u);
  EXPECT_EQ(planeLog->collisions[0].object->Tag(), "Ground");
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(groundLog->collisions[0].object, plane);
}

// The one kind of report a pair should cause; a pair must not produce both.
enum class Expect { None, Collision, Trigger };

// Two bodies, whether each one's collider is a trigger, and the report they should cause.
struct PairCase {
  Kind a, b;
  bool triggerA, triggerB;
  Expect expect;
};

// Two rules cover the table. Solid pairs report a collision if at least one side is Dynamic or
// Frozen; Frozen counts because it is held by constraints and is not kinematic. Once either
// collider is a trigger, the pair reports a trigger instead, unless both sides are static.
TEST_F(ContactTest, PairMatrixDecidesWhichOverlapsReportContacts) {
  const PairCase cases[] = {
      {Kind::Static, Kind::Static, false, false, Expect::None},
      {Kind::Static, Kind::Kinematic, false, false, Expect::None},
      {Kind::Kinematic, Kind::Kinematic, false, false, Expect::None},
      {Kind::Static, Kind::Dynamic, false, false, Expect::Collision},
      {Kind::Kinematic, Kind::Dynamic, false, false, Expect::Collision},
      {Kind::Dynamic, Kind::Dynamic, false, false, Expect::Collision},
      {Kind::Frozen, Kind::Static, false, false, Expect::Collision},
      {Kind::Frozen, Kind::Kinematic, false, false, Expect::Collision},
      {Kind::Frozen, Kind::Frozen, false, false, Expect::Collision},
      {Kind::Frozen, Kind::Dynamic, false, false, Expect::Collision},
      {Kind::Static, Kind::Static, true, false, Expect::None},
      {Kind::Static, Kind::Static, true, true, Expect::None},
      {Kind::Static, Kind::Kinematic, true, false, Expect::Trigger},
      {Kind::Static, Kind::Dynamic, true, false, Expect::Trigger},
      {Kind::Kinematic, Kind::Static, true, false, Expect::Trigger},
      {Kind::Static, Kind::Frozen, false, true, Expect::Trigger},
      {Kind::Kinematic, Kind::Kinematic, true, true, Expect::Trigger},
      {Kind::Dynamic, Kind::Kinematic, false, true, Expect::Trigger},
  };
  // Keeps the logs and colliders of one pair, because all pairs are built first and stepped
  // together.
  struct Setup {
    ContactLog *a, *b;
    Collider *ca, *cb;
  };
  std::vector<Setup> setups;
  float x = 0;
  for (const PairCase& c : cases) {
    SceneObject* a = Body("A", c.a, Vec3(x, 0, 0));
    SceneObject* b = Body("B", c.b, Vec3(x, 0.6f, 0));  // overlapping by 0.4
    a->GetComponent<BoxCollider>()->SetTrigger(c.triggerA);
    b->GetComponent<BoxCollider>()->SetTrigger(c.triggerB);
    setups.push_back({Log(a), Log(b), a->GetComponent<BoxCollider>(), b->GetComponent<BoxCollider>()});
    // Pairs stand 10 apart, so boxes of different cases cannot touch.
    x += 10;
  }
  // More than one step, so a begin that was repeated for a lasting overlap would show up as a
  // count above 1.
  Steps(3);
  for (size_t i = 0; i < setups.size(); ++i) {
    const PairCase& c = cases[i];
    const Setup& s = setups[i];
    SCOPED_TRACE("case " + std::to_string(i));
    size_t wantCollisions = c.expect == Expect::Collision ? 1 : 0;
    size_t wantTriggers = c.expect == Expect::Trigger ? 1 : 0;
    EXPECT_EQ(s.a->collisions.size(), wantCollisions);
    EXPECT_EQ(s.b->collisions.size(), wantCollisions);
    EXPECT_EQ(s.a->triggers.size(), wantTriggers);
    EXPECT_EQ(s.b->triggers.size(), wantTriggers);
    if (wantCollisions) {
      // Each side must be told of the other's collider, not its own.
      EXPECT_EQ(s.a->collisions[0].collider, s.cb);
      EXPECT_EQ(s.b->collisions[0].collider, s.ca);
    }
    if (wantTriggers) {
      EXPECT_EQ(s.a->triggers[0], s.cb);
      EXPECT_EQ(s.b->triggers[0], s.ca);
    }
  }
}

TEST_F(ContactTest, TriggerReportsTriggerBeginAndLetsTheBodyThrough) {
  SceneObject* zone = Object("Zone", Vec3(0, 0, 0));
  BoxCollider* zoneCollider = AddBox(zone, Vec3(4, 1, 4));
  zoneCollider->SetTrigger(true);
  ContactLog* zoneLog = Log(zone);
  SceneObject* ball = Object("Ball", Vec3(0, 3, 0));
  auto* ballCollider = ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  ContactLog* ballLog = Log(ball);

  // 1.2 s of free fall is about 7 m, far more than needed to leave the zone, whose underside is at
  // -0.5.
  Steps(60);

  ASSERT_EQ(ballLog->triggers.size(), 1u);
  EXPECT_EQ(ballLog->triggers[0], zoneCollider);
  ASSERT_EQ(zoneLog->triggers.size(), 1u);
  EXPECT_EQ(zoneLog->triggers[0], ballCollider);
  EXPECT_TRUE(ballLog->collisions.empty());
  EXPECT_TRUE(zoneLog->collisions.empty());
  EXPECT_LT(ball->GetTransform().Position().y, -1.f);  // fell straight through
}

TEST_F(ContactTest, ChildCollidersFormOneBodyAndReportOnChildAndBody) {
  SceneObject* ground = Ground();
  ContactLog* groundLog = Log(ground);
  SceneObject* plane = Body("Plane", Kind::Frozen, Vec3(0, 3, 0));
  ContactLog* planeLog = Log(plane);
  // The position is in world space: the gun sits level with the plane's centre and 0.8 in front of
  // it.
  SceneObject* gun = Object("Gun", Vec3(0, 3, 0.8f), plane);  // overlaps the root's box
  auto* gunCollider = gun->AddComponent<SphereCollider>();
  ContactLog* gunLog = Log(gun);
  SceneObject* wing = Object("Wing", Vec3(2, 2, 0), plane);  // hangs lowest
  BoxCollider* wingCollider = AddBox(wing, Vec3(2, 0.2f, 1));
  ContactLog* wingLog = Log(wing);

  Steps(2);
  EXPECT_EQ(physics.BodyCount(), 1u);
  EXPECT_EQ(wingCollider->AttachedRigidbody(), plane->GetComponent<Rigidbody>());
  EXPECT_EQ(gunCollider->AttachedRigidbody(), plane->GetComponent<Rigidbody>());
  EXPECT_TRUE(planeLog->collisions.empty());  // its own parts never touch each other

  // Lower the plane until only the wing (at y - 1) dips into the ground.
  plane->GetTransform().SetPosition(Vec3(0, 0.95f, 0));
  Steps(2);
  ASSERT_EQ(wingLog->collisions.size(), 1u);
  EXPECT_EQ(wingLog->collisions[0].thisCollider, wingCollider);
  EXPECT_EQ(wingLog->collisions[0].object, ground);
  // The wing's contact is also reported on the object that holds the Rigidbody, with the wing's
  // collider as thisCollider. A handler on the root can therefore tell which part was hit.
  ASSERT_EQ(planeLog->collisions.size(), 1u);
  EXPECT_EQ(planeLog->collisions[0].thisCollider, wingCollider);
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(groundLog->collisions[0].collider, wingCollider);
  // The ground hears of it once, not once per listener on the plane. The object is the child that
  // was hit, and the body above it is found through rigidbody.
  EXPECT_EQ(groundLog->collisions[0].object, wing);
  EXPECT_EQ(groundLog->collisions[0].rigidbody, plane->GetComponent<Rigidbody>());
  EXPECT_TRUE(gunLog->collisions.empty());
}

// Covers three ways of removing an object from inside its own handler: immediate destruction,
// deactivation and world.Destroy. Delivery has to cope with each of them while other contacts of
// the same step are still waiting.
TEST_F(ContactTest, HandlersMayDestroyOrDeactivateTheirOwnObject) {
  SceneObject* ground = Ground();
  ContactLog* groundLog = Log(ground);
  SceneObject* a = Body("A", Kind::Dynamic, Vec3(-3, 2, 0), true);
  SceneObject* b = Body("B", Kind::Dynamic, Vec3(0, 2, 0), true);
  SceneObject* c = Body("C", Kind::Dynamic, Vec3(3, 2, 0), true);
  // Captured by reference and declared before the handlers, so they outlive the steps that run
  // them.
  int aCalls = 0, bCalls = 0, cCalls = 0;  // the logs die with their objects
  Log(a)->onCollision = [&](const Collision&) {
    ++aCalls;
    world.DestroyImmediate(a);
  };
  Log(b)->onCollision = [&](const Collision&) {
    ++bCalls;
    b->SetActive(false);
  };
  Log(c)->onCollision = [&](const Collision&) {
    ++cCalls;
    world.Destroy(c);
  };

  Steps(100);  // all three land in the same step

  // The ground still hears of all three, even though each box removes itself while its contact is
  // being delivered.
  EXPECT_EQ(groundLog->collisions.size(), 3u);
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 1);
  EXPECT_EQ(cCalls, 1);
  EXPECT_FALSE(b->ActiveInHierarchy());
  EXPECT_EQ(world.ActiveScene()->RootCount(), 2u);  // the ground and the inactive B
  // The inactive B still exists in the scene but no longer counts as a body.
  EXPECT_EQ(physics.BodyCount(), 0u);
}

TEST_F(ContactTest, PairWhoseColliderWasDeactivatedByAnEarlierHandlerIsSkipped) {
  SceneObject* ground = Ground();
  ContactLog* groundLog = Log(ground);
  // Both boxes fall from the same height and so land in the same step. The test relies on the
  // contact of the first being delivered before that of the second.
  SceneObject* first = Body("First", Kind::Dynamic, Vec3(-2, 2, 0), true);
  SceneObject* second = Body("Second", Kind::Dynamic, Vec3(2, 2, 0), true);
  Log(first)->onCollision = [&](const Collision&) { second->SetActive(false); };
  ContactLog* secondLog = Log(second);

  Steps(100);

  // Skipping applies to both sides: the second box hears nothing, and the ground records only the
  // first.
  EXPECT_TRUE(secondLog->collisions.empty());
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(groundLog->collisions[0].object, first);
}

TEST_F(ContactTest, DisabledOrInactiveColliderGetsNoContacts) {
  for (bool deactivateObject : {false, true}) {
    SCOPED_TRACE(deactivateObject ? "object inactive" : "collider disabled");
    // A new scene for each pass, so the ground and box of the previous pass cannot take part.
    world.CreateEmptyScene("again");
    SceneObject* ground = Ground();
    ContactLog* groundLog = Log(ground);
    // Switched off before the first step, so the box meets no ground at any time. Either switch
    // has to remove the collider from contact.
    if (deactivateObject) {
      ground->SetActive(false);
    } else {
      ground->GetComponent<BoxCollider>()->SetEnabled(false);
    }
    SceneObject* box = Body("Box", Kind::Dynamic, Vec3(0, 2, 0), true);
    ContactLog* boxLog = Log(box);
    Steps(60);
    EXPECT_TRUE(groundLog->collisions.empty());
    EXPECT_TRUE(boxLog->collisions.empty());
    EXPECT_LT(box->GetTransform().Position().y, -2.f);  // fell through
  }
}

TEST_F(ContactTest, IgnoredLayerPairPassesThroughWithoutContacts) {
  Layers::Define(8, "Debris");
  SceneObject* ground = Ground();
  ContactLog* groundLog = Log(ground);
  SceneObject* box = Body("Box", Kind::Dynamic, Vec3(0, 2, 0), true);
  box->SetLayer("Debris");
  // Ground is on layer 0. The pair is set as (8, 0) and read back as (0, 8), since the order of
  // the two layers must not matter.
  physics.IgnoreLayerCollision(8, 0);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(0, 8));
  Steps(60);
  EXPECT_TRUE(groundLog->collisions.empty());
  EXPECT_LT(box->GetTransform().Position().y, -2.f);

  // Lifts the rule again. The first box is already far below the ground, so a second one is
  // dropped to show that the pair collides now.
  physics.IgnoreLayerCollision(8, 0, false);
  SceneObject* other = Body("Other", Kind::Dynamic, Vec3(5, 2, 0), true);
  other->SetLayer("Debris");
  Steps(60);
  // This single contact is the second box's; the first one passed through without leaving any.
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(groundLog->collisions[0].object, other);
}

TEST_F(ContactTest, ReleasingConstraintsKeepsTheContactButKinematicToggleRestartsIt) {
  Ground();
  // The underside is at -0.1, and a frozen body is not pushed out, so the overlap lasts until the
  // constraints go.
  SceneObject* plane = Body("Plane", Kind::Frozen, Vec3(0, 0.4f, 0));  // dipping into the ground
  ContactLog* log = Log(plane);
  auto* rb = plane->GetComponent<Rigidbody>();
  Steps(2);
  ASSERT_EQ(log->collisions.size(), 1u);

  // Losing control while touching is the same contact, not a new one.
  rb->SetUseGravity(true);
  rb->SetConstraints(RigidbodyConstraints::None);
  Steps(30);
  EXPECT_EQ(log->collisions.size(), 1u);
  EXPECT_NEAR(plane->GetTransform().Position().y, 0.5f, 0.05f);  // pushed out, resting

  // Kinematic against static has no contact; turning dynamic again starts a new one.
  rb->SetKinematic(true);
  // These steps let the contact end. Without them the body could be dynamic again before physics
  // had seen it as kinematic.
  Steps(5);
  rb->SetKinematic(false);
  Steps(2);
  EXPECT_EQ(log->collisions.size(), 2u);
}

TEST_F(ContactTest, ColliderReenabledWhileTouchingBeginsAgain) {
  Ground();
  // It overlaps the ground by 0.2 and stays there throughout, so the second begin can come only
  // from the reactivation, not from movement.
  SceneObject* box = Body("Box", Kind::Frozen, Vec3(0, 0.3f, 0));
  ContactLog* log = Log(box);
  Steps(2);
  ASSERT_EQ(log->collisions.size(), 1u);
  box->SetActive(false);
  // Steps while inactive, so that the old contact is dropped before the box returns.
  Steps(2);
  box->SetActive(true);
  Steps(2);
  EXPECT_EQ(log->collisions.size(), 2u);
}

}  // namespace
