/*
 * Checks that AimRig turns one part of a figure toward a target by a weighted, limited angle on
 * top of whatever pose the part has. The fixture puts the spine at (0, 1, 5) facing +z; each test
 * moves the target, sets the weight and steps the world, since the turn is applied during a step.
 * Results are read from the spine's transform.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AimRig.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class AimRigTest : public testing::Test {
 protected:
  void SetUp() override {
    world.CreateEmptyScene("test");
    troop = world.CreateObject("troop");
    troop->GetTransform().SetPosition({0, 0, 5});
    spine = world.CreateObject("Spine", troop);
    spine->GetTransform().SetLocalPosition({0, 1, 0});
    target = world.CreateObject("aim");
    rig = troop->AddComponent<AimRig>();
    rig->part = spine;
    rig->target = target;
  }
  // Cosine between the spine's aim axis (+z) and the direction to the target.
  float Alignment() const {
    // The result is 1 when the spine points straight at the target, 0 at a right angle and -1 when
    // it faces away.
    const Vec3 to = glm::normalize(target->GetTransform().Position() - spine->GetTransform().Position());
    return glm::dot(spine->GetTransform().Forward(), to);
  }
  World world;
  SceneObject* troop = nullptr;
  SceneObject* spine = nullptr;
  SceneObject* target = nullptr;
  AimRig* rig = nullptr;
};

}  // namespace

TEST_F(AimRigTest, WeightOneAimsAtTheTargetAndZeroLeavesThePose) {
  target->GetTransform().SetPosition({0, 11, 15});  // up and ahead in the play plane
  world.Step(0.01f);
  EXPECT_NEAR(spine->GetTransform().LocalRotation().w, 1, 1e-6f);  // weight starts at 0
  rig->SetWeight(1);
  world.Step(0.01f);
  EXPECT_NEAR(Alignment(), 1, 1e-4f);
  EXPECT_NEAR(spine->GetTransform().Forward().x, 0, 1e-5f);  // stays in the play plane
}

TEST_F(AimRigTest, TheTurnDoesNotPileUpAndIsTakenBackAtWeightZero) {
  target->GetTransform().SetPosition({0, 6, 5});  // straight above: a 90 degree turn
  rig->SetWeight(1);
  // Each step must start from the unturned pose. If ten turns of 90 degrees added up, the spine
  // would end at 900 degrees, facing backwards.
  for (int i = 0; i < 10; ++i) world.Step(0.01f);
  EXPECT_NEAR(Alignment(), 1, 1e-4f);
  rig->SetWeight(0);
  world.Step(0.01f);
  EXPECT_NEAR(math::Angle(spine->GetTransform().LocalRotation(), math::Identity()), 0, 0.01f);
}

TEST_F(AimRigTest, FollowsAMovingTargetOverAnAnimatedPose) {
  auto clip = std::make_shared<MotionClip>();
  clip->Add("Spine", motion::Swing({1, 0, 0}, 20, 1));
  // The animator joins after the rig, yet its swing must not disturb the aim in any frame.
  auto* animator = troop->AddComponent<Animator>();
  animator->AddState("Shoot", clip);
  animator->Play("Shoot");
  rig->SetWeight(1);
  for (int i = 0; i < 30; ++i) {
    // The target circles with radius 10 around a point 10 ahead of the spine, so it almost passes
    // through the spine. Between frames 15 and 16 the direction flips from about 86 degrees up to
    // 88 down, and one step must follow it.
    target->GetTransform().SetPosition({0, 1 + 10 * std::sin(i * 0.2f), 15 + 10 * std::cos(i * 0.2f)});
    world.Step(0.02f);
    ASSERT_NEAR(Alignment(), 1, 1e-4f) << "frame " << i;
  }
}

TEST_F(AimRigTest, HalfWeightAndMaxAngleLimitTheTurn) {
  target->GetTransform().SetPosition({0, 6, 5});  // 90 degrees up from the spine's forward
  rig->SetWeight(0.5f);
  world.Step(0.01f);
  EXPECT_NEAR(math::Angle(spine->GetTransform().Rotation(), math::Identity()), 45, 0.05f);
  rig->SetWeight(1);
  rig->maxAngle = 30;
  world.Step(0.01f);
  EXPECT_NEAR(math::Angle(spine->GetTransform().Rotation(), math::Identity()), 30, 0.05f);
  // Weights above 1 are clamped.
  rig->SetWeight(5);
  EXPECT_FLOAT_EQ(rig->Weight(), 1);
}
