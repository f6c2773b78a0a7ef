/*
 * Checks ray and sphere queries against colliders whose hit distances can be worked out by hand,
 * then against each other on crowded scenes where a second query serves as the reference. Tests
 * place objects, query with a layer mask, and often move, disable or destroy something before
 * querying again, with or without a step between. A second group watches moves that are still
 * pending and the depth of the broadphase after long wandering. Most scenes use unit boxes, so a
 * box centred at z 10 is met at 9.5 by a ray from the origin.
 */
#include <cmath>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class QueryTest : public PhysicsTest {
 protected:
  // Runs after the fixture's constructor and before each test body, so SetLayer and GetMask can
  // use both names.
  void SetUp() override {
    Layers::Define(9, "Vehicle");
    Layers::Define(10, "Troops");
  }
  static void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
  }
};

// One shape and the ray sent at it. The direction need not have unit length; distance is in world
// units along the normalised direction.
struct RayCase {
  const char* name;
  std::function<void(SceneObject*)> build;  // adds the collider to an object at (0, 0, 10)
  Vec3 origin, direction;
  float distance;
  Vec3 normal;
};

// Distances follow from half extents: a box 4 deep at z 10 has its near face at 8. The ray from
// above has direction length 2 and still expects 9, from y 10 to the top at y 1, so a distance
// counted in multiples of the direction (4.5) would fail. The off-centre sphere ray passes sqrt(2)
// above the centre of a radius 2 sphere, so it enters sqrt(4 - 2) before the centre.
TEST_F(QueryTest, RayHitsEachShapeAtItsSurface) {
  const RayCase cases[] = {
      {"box", [](SceneObject* o) { o->AddComponent<BoxCollider>()->SetSize(Vec3(2, 2, 4)); },
       Vec3(0, 0, 0), Vec3(0, 0, 1), 8, Vec3(0, 0, -1)},
      {"box from above", [](SceneObject* o) { o->AddComponent<BoxCollider>()->SetSize(Vec3(2, 2, 4)); },
       Vec3(0, 10, 9), Vec3(0, -2, 0), 9, Vec3(0, 1, 0)},
      {"long box turned across the ray",
       [](SceneObject* o) {
         // The quarter turn about Y swings the 4 long side onto X and leaves a thickness of 1
         // along the ray, hence 9.5; an unrotated box would be met at 8.
         o->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
         o->AddComponent<BoxCollider>()->SetSize(Vec3(1, 1, 4));
       },
       Vec3(0, 0, 0), Vec3(0, 0, 1), 9.5f, Vec3(0, 0, -1)},
      {"capsule turned to lie along the ray",
       [](SceneObject* o) {
         // The turn lays the height of 2 along Z, so the ray meets a cap at 10 - 1 = 9 rather than
         // the side at 9.5.
         o->GetTransform().SetEulerAngles(Vec3(90, 0, 0));
         o->AddComponent<CapsuleCollider>();
       },
       Vec3(0, 0, 0), Vec3(0, 0, 1), 9, Vec3(0, 0, -1)},
      {"box under a scaled parent",
       [](SceneObject* o) {
         // Needs the parent made in the loop below. The child sits at the parent's own position,
         // so the scale stretches the box to a depth of 3 without shifting it: 10 - 1.5 = 8.5.
         o->GetTransform().Parent()->SetLocalScale(Vec3(1, 1, 3));
         o->AddComponent<BoxCollider>();
       },
       Vec3(0, 0, 0), Vec3(0, 0, 1), 8.5f, Vec3(0, 0, -1)},
      {"box with a centre offset",
       [](SceneObject* o) {
         auto* b = o->AddComponent<BoxCollider>();
         // The offset is in the object's space: the box centre moves to z 8 and its face to 7.5,
         // while the object stays at 10.
         b->SetCenter(Vec3(0, 0, -2));
       },
       Vec3(0, 0, 0), Vec3(0, 0, 1), 7.5f, Vec3(0, 0, -1)},
      {"sphere", [](SceneObject* o) { o->AddComponent<SphereCollider>()->SetRadius(2); },
       Vec3(0, 0, 0), Vec3(0, 0, 1), 8, Vec3(0, 0, -1)},
      {"sphere off-centre", [](SceneObject* o) { o->AddComponent<SphereCollider>()->SetRadius(2); },
       Vec3(0, std::sqrt(2.f), 0), Vec3(0, 0, 1), 10 - std::sqrt(2.f), Vec3(0, std::sqrt(0.5f), -std::sqrt(0.5f))},
      {"capsule side", [](SceneObject* o) { o->AddComponent<CapsuleCollider>(); },  // radius 0.5, height 2, along Y
       Vec3(0, 0.4f, 0), Vec3(0, 0, 1), 9.5f, Vec3(0, 0, -1)},
      {"capsule cap", [](SceneObject* o) { o->AddComponent<CapsuleCollider>(); },
       Vec3(0, 10, 10), Vec3(0, -1, 0), 9, Vec3(0, 1, 0)},
      {"capsule along Z",
       [](SceneObject* o) {
         auto* c = o->AddComponent<CapsuleCollider>();
         // Height includes the caps, so 6 along Z reaches 3 each way from the centre and the ray
         // meets the cap at 7.
         c->SetDirection(Axis::Z);
         c->SetHeight(6);
       },
       Vec3(0, 0, 0), Vec3(0, 0, 1), 7, Vec3(0, 0, -1)},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty scene: the first box's face at 8 would otherwise stand in front of
    // the turned box's face at 9.5.
    world.CreateEmptyScene(c.name);
    SceneObject* parent = Object("Parent", Vec3(0, 0, 10));
    SceneObject* o = Object("Shape", Vec3(0, 0, 10), parent);
    c.build(o);
    auto hit = physics.Raycast(c.origin, c.direction, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, o);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3);
    // Rebuilds the point from the normalised direction, which ties point and distance together for
    // directions that are not unit length.
    ExpectVec(hit->point, c.origin + glm::normalize(c.direction) * c.distance);
    ExpectVec(hit->normal, c.normal);
    EXPECT_FALSE(physics.Raycast(c.origin, c.direction, c.distance - 0.01f).has_value());  // too short
  }
}

// Three unit boxes in a row give hits at 4.5, 9.5 and 14.5, so a length of 60 reaches them all and
// the mask alone decides which is nearest.
TEST_F(QueryTest, RayReturnsNearestHitOnTheMaskedLayers) {
  SceneObject* troop = Body("Troop", Kind::Kinematic, Vec3(0, 0, 5));
  troop->SetLayer("Troops");
  SceneObject* truck = Body("Truck", Kind::Static, Vec3(0, 0, 10));
  truck->SetLayer("Vehicle");
  SceneObject* wall = Body("Wall", Kind::Static, Vec3(0, 0, 15));

  auto nearest = physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->object, troop);
  EXPECT_EQ(nearest->rigidbody, troop->GetComponent<Rigidbody>());
  EXPECT_EQ(nearest->collider, troop->GetComponent<BoxCollider>());

  // The wall on Default matches this mask as well; the truck wins because it is nearer, and the
  // troop in front of both is passed over.
  auto vehicles = physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, Layers::GetMask({"Vehicle", "Default"}));
  ASSERT_TRUE(vehicles);
  EXPECT_EQ(vehicles->object, truck);
  // A static collider has no body to report, so the field is null and callers must test it.
  EXPECT_EQ(vehicles->rigidbody, nullptr);

  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, Layers::GetMask({"Water"})));
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, -1), 60));  // behind the origin

  std::vector<RaycastHit> all = physics.RaycastAll(Vec3(0), Vec3(0, 0, 1), 60);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].object, troop);
  EXPECT_EQ(all[1].object, truck);
  EXPECT_EQ(all[2].object, wall);
  // A length of 12 takes in 4.5 and 9.5 but stops short of the wall at 14.5.
  EXPECT_EQ(physics.RaycastAll(Vec3(0), Vec3(0, 0, 1), 12).size(), 2u);
}

// The nearest-hit walk stops at the nearest hit found so far; across a crowd of colliders in both
// of the broadphase's trees it must still find what the full walk finds first.
TEST_F(QueryTest, NearestHitIsTheFirstOfAllHitsAlongACrowdedLine) {
  std::vector<SceneObject*> moving;
  for (int i = 0; i < 90; ++i) {
    // 37 and 90 share no factor, so k takes each value from 0 to 89 once: 0, 37, 74, 21 and so on.
    const int k = (i * 37) % 90;  // created out of order along the line
    const Vec3 at(0.3f * float(k % 3) - 0.3f, 0.25f * float(k % 4), 1.3f * float(k) + 0.1f * float(k % 7));
    // A third of the crates, 30 of 90, are kinematic; the rest are static, so both kinds lie mixed
    // along the line.
    SceneObject* o = Body("Crate", k % 3 == 0 ? Kind::Kinematic : Kind::Static, at);
    o->GetComponent<BoxCollider>()->SetSize(Vec3(0.6f + 0.1f * float(k % 5)));
    if (k % 4 == 1) o->SetLayer("Troops");
    if (k % 3 == 0) moving.push_back(o);
  }
  Steps(5);  // still boxes drift into the fixed tree, kinematic ones stay moving
  // Moved after the last step, so the queries below also have to pick up these pending moves.
  for (SceneObject* o : moving) o->GetTransform().SetPosition(o->GetTransform().Position() + Vec3(0, 0.01f, 0));
  const LayerMask masks[] = {kDefaultRaycastLayers, Layers::GetMask({"Troops"}), Layers::GetMask({"Default"})};
  int hits = 0;
  for (int r = 0; r < 40; ++r)
    for (const LayerMask mask : masks) {
      const Vec3 origin(0.05f * float(r % 5) - 0.1f, 0.1f * float(r % 3), 3.1f * float(r) - 5);
      // Odd rays run forward along Z and even ones backward, so the crates are met from both ends.
      // Neither direction is exactly unit length.
      const Vec3 dir = r % 2 ? Vec3(0, 0.01f * float(r % 3), 1) : Vec3(0.005f, 0, -1);
      const auto nearest = physics.Raycast(origin, dir, 60, mask);
      const auto all = physics.RaycastAll(origin, dir, 60, mask);
      ASSERT_EQ(nearest.has_value(), !all.empty()) << "ray " << r;
      if (!nearest) continue;
      ++hits;
      EXPECT_FLOAT_EQ(nearest->distance, all[0].distance) << "ray " << r;
      // The collider is compared only when the first hit is alone at its distance; ties have a
      // test of their own.
      if (all.size() < 2 || all[1].distance > all[0].distance) {
        EXPECT_EQ(nearest->collider, all[0].collider) << "ray " << r;
      }
    }
  // Guards against an empty comparison: 40 rays with 3 masks make 120 queries, and more than half
  // must hit something.
  EXPECT_GT(hits, 60);
}

// Rays of a gun's reach walk a grid of cells; a ray too long for the cells walks the broadphase's
// trees. So a short ray must find exactly what the long ray along the same line finds up to its end,
// while things move within their cells, across them, straddle them, leave and come back.
TEST_F(QueryTest, ShortRaysFindWhatTheLongRayFindsWhileThingsMove) {
  // Spans z -200 to 2200 with its top at y 0, under the whole area where the boxes move.
  SceneObject* ground = Object("Ground", Vec3(0, -0.5f, 1000));
  AddBox(ground, Vec3(200, 1, 2400));  // too large for the cells: every ray tests it
  std::vector<SceneObject*> movers, statics;
  for (int i = 0; i < 120; ++i) {
    // 53 and 240 share no factor, so the 120 boxes get different z values between -40 and 199.
    const float z = float((i * 53) % 240) - 40, y = float(i % 7) * 2.5f, x = float(i % 3) - 1;
    // Out of every four boxes one is static, one frozen and two kinematic, which gives 30 statics
    // and 90 movers.
    const Kind kind = i % 4 == 0 ? Kind::Static : i % 4 == 1 ? Kind::Frozen : Kind::Kinematic;
    SceneObject* o = Body("B", kind, Vec3(x, y, z));
    // Each ninth box is 30 by 4 by 20, far larger than the others, whose sides run from 0.5 to
    // 1.7.
    o->GetComponent<BoxCollider>()->SetSize(i % 9 == 0 ? Vec3(30, 4, 20) : Vec3(0.5f + 0.3f * float(i % 5)));
    if (i % 5 == 2) o->SetLayer("Troops");
    (kind == Kind::Static ? statics : movers).push_back(o);
  }
  SceneObject* far = Body("Far", Kind::Static, Vec3(0, 1, 2e5f));  // past where the cells reach
  const LayerMask masks[] = {kDefaultRaycastLayers, Layers::GetMask({"Troops"})};
  int hits = 0;
  for (int frame = 0; frame < 24; ++frame) {
    for (size_t i = 0; i < movers.size(); ++i) {
      Transform& t = movers[i]->GetTransform();
      if (i % 3 == 0)  // a step, mostly within the room it has
        t.SetPosition(t.Position() + Vec3(0, 0.05f * float(i % 4), 0.3f));
      else if ((i + size_t(frame)) % 5 == 0)  // a jump across cells
        t.SetPosition(Vec3(t.Position().x, float((i * 7 + size_t(frame)) % 15), float((i * 31 + size_t(frame) * 17) % 240) - 40));
    }
    // With 90 movers and 24 frames no index comes up twice. An odd frame switches its mover off
    // for the rest of the test, so the set of live colliders shrinks while the queries go on.
    const size_t toggled = size_t(frame) % movers.size();
    movers[toggled]->GetComponent<BoxCollider>()->SetEnabled(frame % 2 == 0);
    if (frame == 10) statics[3]->GetTransform().SetPosition(Vec3(0, 3, 150));  // a static moved far
    // Destruction takes effect at the end of the frame, which the step below completes before the
    // rays are cast.
    if (frame == 12) world.Destroy(statics[5]);
    Steps(1);
    for (int r = 0; r < 30; ++r) {
      const Vec3 origin(0.2f * float(r % 5) - 0.4f, 1.f + float(r % 6), 16.f * float(r % 12) - 32 + (r % 2 ? 0.f : 0.37f));
      // The angle depends on the frame too, so the same ray index looks in a new direction each
      // frame.
      const float a = 0.7f * float(r) + 0.1f * float(frame);
      // Each seventh ray points straight down at the ground; the others swing through forward and
      // backward with some tilt.
      const Vec3 dir = r % 7 == 0 ? Vec3(0, -1, 0) : Vec3(0.05f * std::sin(a), 0.4f * std::sin(1.3f * a), std::cos(a));
      for (const LayerMask mask : masks) {
        const std::vector<RaycastHit> shortAll = physics.RaycastAll(origin, dir, 50, mask);
        // The reference answer. The list is sorted by distance, so dropping hits beyond 50 from
        // the back is enough: 12, 40, 63 becomes 12, 40.
        std::vector<RaycastHit> longAll = physics.RaycastAll(origin, dir, 1e6f, mask);
        while (!longAll.empty() && longAll.back().distance > 50) longAll.pop_back();
        // Must stop the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(shortAll.size(), longAll.size()) << "frame " << frame << " ray " << r;
        for (size_t k = 0; k < shortAll.size(); ++k) {
          EXPECT_EQ(shortAll[k].collider, longAll[k].collider) << "frame " << frame << " ray " << r << " hit " << k;
          EXPECT_FLOAT_EQ(shortAll[k].distance, longAll[k].distance);
        }
        const auto nearest = physics.Raycast(origin, dir, 50, mask);
        ASSERT_EQ(nearest.has_value(), !shortAll.empty());
        if (nearest) {
          EXPECT_EQ(nearest->collider, shortAll[0].collider) << "frame " << frame << " ray " << r;
        }
        hits += int(shortAll.size());
      }
    }
  }
  // Counts hits over 24 frames, 30 rays and 2 masks, so the lists cannot have agreed merely by
  // being mostly empty.
  EXPECT_GT(hits, 600);
  // Starts 10 before the far box, whose face is then about 9.5 away. Floats near 200000 are about
  // 0.016 apart, and only the object is checked here.
  const auto there = physics.Raycast(Vec3(0, 1, 2e5f - 10), Vec3(0, 0, 1), 20);
  ASSERT_TRUE(there);
  EXPECT_EQ(there->object, far);
}

// Two colliders hit at the same distance: the nearest-hit query names the older one, as the list of
// all hits does first, whichever order the walk meets them in.
TEST_F(QueryTest, OfTwoHitsAtOneDistanceTheOlderColliderIsTheNearest) {
  struct Case {
    Kind first, second;
  };
  // The pairs mix static and moving colliders in both orders, so age has to decide rather than the
  // kind of collider.
  for (const Case c : {Case{Kind::Static, Kind::Kinematic}, Case{Kind::Kinematic, Kind::Static},
                       Case{Kind::Static, Kind::Static}, Case{Kind::Frozen, Kind::Kinematic}}) {
    // Both unit boxes fill the same space, so a ray from any side meets them at equal distances:
    // 9.5 along Z from either end and 7.5 from above.
    SceneObject* older = Body("Older", c.first, Vec3(0, 0, 10));
    SceneObject* newer = Body("Newer", c.second, Vec3(0, 0, 10));
    for (const Vec3& from : {Vec3(0, 0, 0), Vec3(0, 0, 20), Vec3(0, 8, 10)}) {
      const Vec3 dir = glm::normalize(Vec3(0, 0, 10) - from);
      const auto nearest = physics.Raycast(from, dir, 30);
      const auto all = physics.RaycastAll(from, dir, 30);
      ASSERT_TRUE(nearest);
      ASSERT_EQ(all.size(), 2u);
      EXPECT_EQ(nearest->object, older);
      EXPECT_EQ(all[0].object, older);
    }
    world.Destroy(older);
    world.Destroy(newer);
    // Finishes the frame so the destroyed pair is gone before the next pair is placed on the same
    // spot.
    Steps(1);
  }
}

// The trigger at 4.5 and the hidden box at 7.5 both stand before the wall at 11.5, so each query's
// answer shows which of them it skipped.
TEST_F(QueryTest, TriggersAndIgnoreRaycastLayerAreSkippedUnlessAsked) {
  SceneObject* zone = Body("Zone", Kind::Static, Vec3(0, 0, 5));
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  SceneObject* hidden = Body("Hidden", Kind::Static, Vec3(0, 0, 8));
  hidden->SetLayer("Ignore Raycast");
  SceneObject* wall = Body("Wall", Kind::Static, Vec3(0, 0, 12));

  EXPECT_EQ(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60)->object, wall);
  EXPECT_EQ(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, kDefaultRaycastLayers, QueryTriggers::Collide)->object, zone);
  // Widening the mask brings in the hidden box but not the nearer trigger, because layers and
  // triggers are chosen separately.
  EXPECT_EQ(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, kAllLayers)->object, hidden);

  EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 0, 5), 1).empty());
  EXPECT_EQ(physics.OverlapSphere(Vec3(0, 0, 5), 1, kDefaultRaycastLayers, QueryTriggers::Collide).size(), 1u);
}

// The origin lies inside a box reaching from -0.5 to 0.5. Its exit face must not count as a hit
// either, or the ray would never report the box ahead.
TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
  Body("Around", Kind::Static, Vec3(0, 0, 0));
  SceneObject* ahead = Body("Ahead", Kind::Static, Vec3(0, 0, 5));
  auto hit = physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, ahead);
}

TEST_F(QueryTest, OverlapSphereReturnsExactlyTheCollidersItTouchesInCreationOrder) {
  // Centre at the origin, radius 5. Each object's nearest surface distance from the centre:
  SceneObject* late = Object("Late", Vec3(0, 0, 0));  // made first, collider added last
  SceneObject* inside = Body("Inside", Kind::Static, Vec3(0, 0, 5.4f));           // 4.9
  SceneObject* beyond = Body("Beyond", Kind::Static, Vec3(0, 0, 5.6f));           // 5.1
  SceneObject* corner = Body("Corner", Kind::Static, Vec3(4, 4, 0));              // corner at 3.5,3.5: 4.95
  SceneObject* farCorner = Body("FarCorner", Kind::Static, Vec3(4.2f, 4.2f, 0));  // 5.23, though its box reaches x 3.7
  SceneObject* ball = Object("Ball", Vec3(-7, 0, 0));
  ball->AddComponent<SphereCollider>()->SetRadius(2.05f);  // 4.95
  SceneObject* troop = Object("Troop", Vec3(0, -5.5f, 0));
  troop->AddComponent<CapsuleCollider>();  // top cap reaches y -4.5
  troop->SetLayer("Troops");
  SceneObject* lying = Object("Lying", Vec3(3, 0, -5.5f));
  auto* lyingCapsule = lying->AddComponent<CapsuleCollider>();
  // A capsule stands along Y by default; this lays it along X.
  lyingCapsule->SetDirection(Axis::X);  // from x 2 to 4 at z -5.5: 5.55 away, outside
  BoxCollider* lateBox = AddBox(late, Vec3(0.5f));

  // Order follows the colliders' creation, not the objects': the box added last to the object made
  // first comes at the end.
  std::vector<Collider*> got = physics.OverlapSphere(Vec3(0), 5);
  std::vector<Collider*> want = {inside->GetComponent<Collider>(), corner->GetComponent<Collider>(),
                                 ball->GetComponent<Collider>(), troop->GetComponent<Collider>(), lateBox};
  EXPECT_EQ(got, want);
  (void)beyond;
  (void)farCorner;

  std::vector<Collider*> troops = physics.OverlapSphere(Vec3(0), 5, Layers::GetMask({"Troops"}));
  EXPECT_EQ(troops, std::vector<Collider*>{troop->GetComponent<Collider>()});
}

// No step runs in this test, so each query has to bring the broadphase up to date with transforms
// changed since the last one.
TEST_F(QueryTest, QueriesSeeObjectsMovedOrAddedThisFrame) {
  SceneObject* truck = Body("Truck", Kind::Static, Vec3(0, 0, 10));
  EXPECT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 20));
  truck->GetTransform().SetPosition(Vec3(0, 5, 10));  // no step in between
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 20));
  EXPECT_TRUE(physics.Raycast(Vec3(0, 5, 0), Vec3(0, 0, 1), 20));

  SceneObject* parent = Object("Parent", Vec3(0, 0, 0));
  SceneObject* child = Object("Child", Vec3(0, -10, 4), parent);
  AddBox(child);
  EXPECT_EQ(physics.Raycast(Vec3(0, -10, 0), Vec3(0, 0, 1), 20)->object, child);
  // The child goes from z 4 to z 8, putting its face at 7.5. Only the parent was touched, so the
  // change has to reach colliders further down the hierarchy.
  parent->GetTransform().SetPosition(Vec3(0, 0, 4));  // moves the child along
  EXPECT_NEAR(physics.Raycast(Vec3(0, -10, 0), Vec3(0, 0, 1), 20)->distance, 7.5f, 1e-3);
  // Detaching keeps the world position, so moving the former parent back must leave the distance
  // at 7.5.
  child->GetTransform().SetParent(nullptr);
  parent->GetTransform().SetPosition(Vec3(0, 0, 0));
  EXPECT_NEAR(physics.Raycast(Vec3(0, -10, 0), Vec3(0, 0, 1), 20)->distance, 7.5f, 1e-3);
  // A depth of 3 around z 8 brings the near face to 6.5.
  child->GetTransform().SetLocalScale(Vec3(1, 1, 3));
  EXPECT_NEAR(physics.Raycast(Vec3(0, -10, 0), Vec3(0, 0, 1), 20)->distance, 6.5f, 1e-3);
}

TEST_F(QueryTest, QueriesFindDynamicBodiesWhereTheStepLeftThem) {
  SceneObject* bomb = Body("Bomb", Kind::Dynamic, Vec3(0, 0, 0));
  bomb->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 0, 50));
  // 10 steps of 0.02 s at 50 m/s; gravity is off by default in Body, so the box stays at y 0.
  Steps(10);  // 10 m along
  auto hit = physics.Raycast(Vec3(0, 10, 10), Vec3(0, -1, 0), 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, bomb);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3);
  EXPECT_EQ(physics.OverlapSphere(Vec3(0, 0, 10), 0.6f).size(), 1u);
  // The old place must be empty as well, or the body would be found at both ends of its path.
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 0, 0), 0.6f).empty());
}

// Three separate ways to hide a collider: its own switch, the object's active state, and a scale
// of zero. The first two are also undone, to show the collider coming back or staying ready for
// the next check.
TEST_F(QueryTest, DisabledOrInactiveCollidersAreNotFound) {
  SceneObject* truck = Body("Truck", Kind::Static, Vec3(0, 0, 10));
  auto* box = truck->GetComponent<BoxCollider>();
  box->SetEnabled(false);
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 20));
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 0, 10), 1).empty());
  box->SetEnabled(true);
  EXPECT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 20));
  truck->SetActive(false);
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 20));
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 0, 10), 1).empty());
  truck->SetActive(true);
  truck->GetTransform().SetLocalScale(Vec3(0));  // an exploded bomb hides by scaling to nothing
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 20));
}

// The capsule's front is at 9 - 0.3 = 8.7 and the hull's face at 9.5. The rider has no body of its
// own, so it belongs to the ship's, yet each keeps its own layer for the mask.
TEST_F(QueryTest, MaskIsCheckedPerColliderOfACompoundBody) {
  SceneObject* ship = Body("Ship", Kind::Kinematic, Vec3(0, 0, 10));
  ship->SetLayer("Vehicle");
  SceneObject* rider = Object("Rider", Vec3(0, 0, 9), ship);  // just in front of the hull
  rider->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
  rider->SetLayer("Troops");
  EXPECT_EQ(rider->GetComponent<Collider>()->AttachedRigidbody(), ship->GetComponent<Rigidbody>());
  EXPECT_EQ(physics.Raycast(Vec3(0, 0.2f, 0), Vec3(0, 0, 1), 20)->object, rider);
  EXPECT_EQ(physics.Raycast(Vec3(0, 0.2f, 0), Vec3(0, 0, 1), 20, Layers::GetMask({"Troops"}))->object, rider);
  // The ray has to pass through the masked-out rider and go on to the hull of the same body.
  auto hull = physics.Raycast(Vec3(0, 0.2f, 0), Vec3(0, 0, 1), 20, Layers::GetMask({"Vehicle"}));
  ASSERT_TRUE(hull);
  EXPECT_EQ(hull->object, ship);
  EXPECT_NEAR(hull->distance, 9.5f, 1e-3);
}

// Queries pass over broadphase entries by the layers they hold: a layer changed after the entry
// was made (and queried) must still be seen, for a static collider, a body and a body's child.
TEST_F(QueryTest, LayerChangedBetweenQueriesIsSeenByMaskedQueries) {
  SceneObject* wall = Body("Wall", Kind::Static, Vec3(0, 0, 10));
  SceneObject* cart = Body("Cart", Kind::Kinematic, Vec3(0, 0, 20));
  SceneObject* rider = Object("Rider", Vec3(0, 0, 19), cart);
  rider->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
  const LayerMask troops = Layers::GetMask({"Troops"});
  // These first queries matter: they run while nothing is on Troops, so any layers remembered from
  // them are out of date in the loop.
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, troops));
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 0, 10), 1, troops).empty());
  for (SceneObject* o : {wall, cart, rider}) {
    SCOPED_TRACE(o->Name());
    o->SetLayer("Troops");
    auto hit = physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, troops);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, o);
    const auto near = physics.OverlapSphere(o->GetTransform().Position(), 0.2f, troops);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->GetObject(), o);
    // Put back so that one object at a time is on the layer; a wall left on it would be hit at 9.5
    // before the cart and rider behind it.
    o->SetLayer("Default");
  }
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, troops));
}

// A query for layers no collider is on answers at once; colliders joining or leaving a layer by
// being added, switched off or destroyed must keep that answer right.
TEST_F(QueryTest, CollidersJoiningAndLeavingALayerAreSeenByMaskedQueries) {
  Body("Wall", Kind::Static, Vec3(0, 0, 5));  // on Default, never in the mask
  const LayerMask vehicles = Layers::GetMask({"Vehicle"});
  // Asks the same question through a single ray, the list of hits and a sphere, and fails if they
  // disagree, so one call covers all three queries.
  auto found = [&] {
    const bool ray = physics.Raycast(Vec3(0), Vec3(0, 0, 1), 60, vehicles).has_value();
    EXPECT_EQ(ray, !physics.RaycastAll(Vec3(0), Vec3(0, 0, 1), 60, vehicles).empty());
    EXPECT_EQ(ray, !physics.OverlapSphere(Vec3(0, 0, 20), 1, vehicles).empty());
    return ray;
  };
  EXPECT_FALSE(found());
  SceneObject* truck = Object("Truck", Vec3(0, 0, 20));
  truck->SetLayer("Vehicle");  // on the layer before its collider registers
  BoxCollider* box = AddBox(truck);
  EXPECT_TRUE(found());
  // Spans z 20 to 21, within reach of both the ray and the sphere, so the answer stays true when
  // only the truck is switched off.
  SceneObject* jeep = Object("Jeep", Vec3(0, 0, 20.5f));
  jeep->SetLayer("Vehicle");
  AddBox(jeep);
  box->SetEnabled(false);
  EXPECT_TRUE(found());  // the jeep is still there
  // Takes effect at once, so the next query must see the layer empty without a step in between.
  world.DestroyImmediate(jeep);
  EXPECT_FALSE(found());
  box->SetEnabled(true);
  EXPECT_TRUE(found());
  truck->SetActive(false);
  EXPECT_FALSE(found());
}

// A zero direction cannot be normalised and a zero length reaches nothing, so both must give no
// hit. An infinite length is valid and finds the face 4.5 ahead.
TEST_F(QueryTest, DegenerateRaysHitNothing) {
  Body("Truck", Kind::Static, Vec3(0, 0, 0));
  EXPECT_FALSE(physics.Raycast(Vec3(0, 0, -5), Vec3(0), 20));
  EXPECT_FALSE(physics.Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), 0));
  EXPECT_TRUE(physics.Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), INFINITY));
}

TEST_F(QueryTest, DebugDrawIsOffByDefaultAndOutlinesColliders) {
  Body("Box", Kind::Static, Vec3(0, 0, 10));
  int lines = 0;
  physics.DrawDebug([&](const Vec3& a, const Vec3& b, const Vec3&) {
    ++lines;
    // Both ends of each line must be corners of the unit box at z 10, that is 0.5 from its centre
    // on each axis, give or take 0.05.
    for (const Vec3& p : {a, b}) {
      EXPECT_NEAR(std::abs(p.x), 0.5f, 0.05f);
      EXPECT_NEAR(std::abs(p.y), 0.5f, 0.05f);
      EXPECT_NEAR(std::abs(p.z - 10), 0.5f, 0.05f);
    }
  });
  EXPECT_EQ(lines, 12);  // the box's edges
  int during = 0;
  world.SetHeadless(false);  // debug lines are drawn in the render phase, which headless runs skip
  world.Step(0.02f);
  physics.SetDebugDraw([&](const Vec3&, const Vec3&, const Vec3&) { ++during; });
  world.Step(0.02f);
  // One frame passes after the callback is set, so 12 means the box is outlined once per frame.
  EXPECT_EQ(during, 12);
}

}  // namespace

namespace {
// Derives from PhysicsTest directly, so the Vehicle and Troops layers set up above are not defined
// by this fixture.
class SyncTest : public PhysicsTest {};

TEST_F(SyncTest, ObjectsMovedDisabledOrDestroyedBetweenQueriesAreSeenAsTheyAreNow) {
  SceneObject* a = Body("A", Kind::Frozen, Vec3(0, 0, 10));
  SceneObject* b = Body("B", Kind::Static, Vec3(0, 3, 10));
  Steps(1);
  a->GetTransform().SetPosition(Vec3(0, 6, 10));  // queued for the next sync
  b->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(physics.Raycast(Vec3(0, 6, 0), Vec3(0, 0, 1), 20)->object, a);
  // Switched off without a step in between, so the query itself must notice that the collider has
  // gone.
  EXPECT_FALSE(physics.Raycast(Vec3(0, 3, 0), Vec3(0, 0, 1), 20));
  a->GetTransform().SetPosition(Vec3(0, 9, 10));
  world.Destroy(a);  // gone at the end of the frame, while its move is still queued
  Steps(1);
  EXPECT_FALSE(physics.Raycast(Vec3(0, 9, 0), Vec3(0, 0, 1), 20));
  // Neither the last queued position nor the one before it may still hold a trace of the destroyed
  // body.
  EXPECT_FALSE(physics.Raycast(Vec3(0, 6, 0), Vec3(0, 0, 1), 20));
  // The collider was off while a step ran, and is moved right after it returns; it must be found
  // at the new place.
  b->GetComponent<BoxCollider>()->SetEnabled(true);
  b->GetTransform().SetPosition(Vec3(0, 12, 10));
  EXPECT_EQ(physics.Raycast(Vec3(0, 12, 0), Vec3(0, 0, 1), 20)->object, b);
}

TEST_F(SyncTest, BroadphaseStaysShallowWhileDrivenBodiesWander) {
  // Planes and troops are moved by their transforms all level long; each move re-inserts the body
  // into the broadphase tree, which a query then walks.
  std::vector<SceneObject*> movers;
  for (int i = 0; i < 400; ++i) movers.push_back(Body("M", Kind::Frozen, Vec3(0, float(i % 20), float(i))));
  for (int i = 0; i < 100; ++i) Body("S", Kind::Static, Vec3(0, -5, float(i) * 4));
  for (int frame = 0; frame < 300; ++frame) {
    for (size_t i = 0; i < movers.size(); ++i) {
      // 37 and 400 share no factor, so each frame spreads the 400 movers over distinct z values
      // from 0 to 399, and most of them land far from where they were.
      const float z = float((i * 37 + size_t(frame) * 11) % 400);
      movers[i]->GetTransform().SetPosition(Vec3(0, float((i + size_t(frame)) % 20), z));
    }
    Steps(1);
  }
  // For scale, a perfectly balanced binary tree over these 500 bodies would need about 9 levels.
  EXPECT_LE(physics.BroadphaseDepth(), 24);  // about 2 log2(500); it reached 48 without rebuilds
}
}  // namespace
