/*
 * Fixes the conventions of the rotation and transform math by comparing results with values worked
 * out by hand. Angles are in degrees, forward is +Z, and a negative pitch lifts the nose. The
 * Euler tests use the math functions alone; the transform tests build a parent and child in a
 * world and check that positions, mirroring and directions pass through the hierarchy.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// Sine and cosine of 30 degrees, 0.5 and about 0.866: the height and reach of a unit forward
// vector pitched by 30.
const float s30 = std::sin(30 * math::kDeg2Rad), c30 = std::cos(30 * math::kDeg2Rad);
}  // namespace

TEST(EulerTest, ForwardOfKnownRotations) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  } cases[] = {
      {{-30, 0, 0}, {0, s30, c30}},  // nose up
      {{30, 0, 0}, {0, -s30, c30}},  // nose down
      {{0, 90, 0}, {1, 0, 0}},       // yaw right turns +Z into +X
      {{0, 0, 90}, {0, 0, 1}},       // roll keeps the nose
      {{0, 180, 0}, {0, 0, -1}},
  };
  for (const auto& c : cases) ExpectNear(math::Euler(c.euler) * math::kForward, c.forward);
  // Z is applied first, then X, then Y: the roll turns the up vector before the pitch.
  ExpectNear(math::Euler(0, 0, 90) * math::kUp, {-1, 0, 0});
}

// Compares rotations, not angle triples, because several triples describe one rotation: -30 comes
// back as 330 and would fail a direct comparison.
TEST(EulerTest, RoundTripsThroughQuaternion) {
  const Vec3 angles[] = {{10, 20, 30}, {350, 45, 0}, {-30, 0, 0}, {0, 270, 15}, {80, 120, 200}};
  for (const Vec3& a : angles) {
    Quat q = math::Euler(a);
    Quat back = math::Euler(math::ToEuler(q));
    EXPECT_LT(math::Angle(q, back), 0.01f) << a.x << "," << a.y << "," << a.z;
  }
  ExpectNear(math::ToEuler(math::Euler(-30, 0, 0)), {330, 0, 0}, 1e-3f);
}

TEST(EulerTest, LookRotationAndRotateTowards) {
  Vec3 dir = glm::normalize(Vec3(0, 1, 1));
  Quat q = math::LookRotation(dir);
  ExpectNear(q * math::kForward, dir);
  // The direction rises 45 degrees, a pitch of -45, which ToEuler reports as 315.
  ExpectNear(math::ToEuler(q), {315, 0, 0}, 1e-3f);
  // The target is 90 degrees away and the step is limited to 30, so the result stops a third of
  // the way.
  Quat r = math::RotateTowards(math::Identity(), math::Euler(0, 90, 0), 30);
  EXPECT_NEAR(math::Angle(math::Identity(), r), 30, 1e-3f);
  Vec3 half = math::Slerp(Vec3(0, 0, 1), Vec3(0, 1, 0), 0.5f);
  ExpectNear(half, glm::normalize(Vec3(0, 1, 1)));
}

TEST(TransformTest, HierarchyWithNegativeScale) {
  World w;
  w.CreateEmptyScene();
  SceneObject* p = w.CreateObject("piece");
  p->GetTransform().SetPosition({0, 0, 10});
  p->GetTransform().SetLocalScale({1, 1, -1});
  SceneObject* socket = w.CreateObject("socket", p);
  socket->GetTransform().SetLocalPosition({0, 2, 3});
  // The parent's scale turns the local (0, 2, 3) into (0, 2, -3), and its position adds 10 along
  // z, giving (0, 2, 7).
  ExpectNear(socket->GetTransform().Position(), {0, 2, 7});
  EXPECT_TRUE(socket->GetTransform().Mirrored());
  ExpectNear(socket->GetTransform().InverseTransformPoint({0, 2, 7}), {0, 0, 0});
  p->GetTransform().SetEulerAngles({0, 90, 0});
  // Scale comes before rotation: (0, 2, -3) turned by a yaw of 90 becomes (-3, 2, 0), then the
  // parent's position adds 10 along z.
  ExpectNear(socket->GetTransform().Position(), {-3, 2, 10});
}

TEST(TransformTest, SettableForwardAndWorldRotationUnderParent) {
  World w;
  w.CreateEmptyScene();
  SceneObject* p = w.CreateObject("p");
  p->GetTransform().SetEulerAngles({0, 90, 0});
  SceneObject* c = w.CreateObject("c", p);
  // The direction is in world space, so the child's local rotation has to cancel the parent's yaw
  // of 90. The world angles below therefore show pitch only.
  c->GetTransform().SetForward({0, s30, c30});
  ExpectNear(c->GetTransform().Forward(), {0, s30, c30});
  ExpectNear(c->GetTransform().EulerAngles(), {330, 0, 0}, 1e-3f);
}
