// Virtual camera choice, blends, follow damping and the shake channel, through the frame loop.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Holds a world with one real camera, driven by a CameraBrain that blends over 1 s, and a target
// for virtual cameras to follow. Tests add virtual cameras, run frames, and compare the real
// camera's position with where the chosen one should be.
class Rig : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.AddSubsystem<Renderer>();  // its LateFrame drives the rig; headless, it never draws
    Scene& s = world_.CreateEmptyScene();
    SceneObject* camObj = s.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Camera>();
    brain_ = camObj->AddComponent<CameraBrain>();
    brain_->defaultBlend = 1.f;
    target_ = s.CreateObject("Target");
  }
  VirtualCamera* AddVcam(const char* name, int priority, const Vec3& offset) {
    SceneObject* o = world_.CreateObject(name);
    auto* v = o->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->follow = target_;
    v->followOffset = offset;
    // Without damping the camera sits exactly at target plus offset, so tests can compare
    // positions to 1e-4.
    v->damping = Vec3(0);
    return v;
  }
  void Run(float seconds, float dt = 0.02f) {
    // The small margin absorbs rounding in the summed time: 0.1 s at 0.02 must give 5 steps, and a
    // sum just under 0.1 would add a sixth.
    for (float t = 0; t < seconds - 1e-4f; t += dt) world_.Step(dt);
  }
  Vec3 CamPos() const { return brain_->GetTransform().Position(); }

  World world_;
  CameraBrain* brain_ = nullptr;
  SceneObject* target_ = nullptr;
};

TEST_F(Rig, HighestPriorityEnabledCameraWinsAndSwitchesBlend) {
  VirtualCamera* low = AddVcam("Low", 10, {30, 0, 0});
  VirtualCamera* high = AddVcam("High", 20, {30, 0, -10});
  Run(0.1f);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), high);
  EXPECT_NEAR(glm::distance(CamPos(), Vec3(30, 0, -10)), 0.f, 1e-4f);  // the first choice cuts

  high->SetEnabled(false);
  // Half of the 1 s blend. A cut would already show z 0 and a blend not begun z -10, and the
  // bounds below reject both. The later 0.6 s carries it past the end.
  Run(0.5f);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), low);
  EXPECT_TRUE(brain_->IsBlending());
  EXPECT_GT(CamPos().z, -9.f);  // on the way, not at either end
  EXPECT_LT(CamPos().z, -1.f);
  Run(0.6f);
  EXPECT_FALSE(brain_->IsBlending());
  EXPECT_NEAR(glm::distance(CamPos(), Vec3(30, 0, 0)), 0.f, 1e-4f);

  high->SetEnabled(true);
  Run(1.1f);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), high);
  EXPECT_NEAR(CamPos().z, -10.f, 1e-4f);
}

TEST_F(Rig, EqualPrioritiesGoToTheMostRecentlyEnabled) {
  VirtualCamera* a = AddVcam("A", 10, {30, 0, 0});
  VirtualCamera* b = AddVcam("B", 10, {30, 5, 0});
  Run(0.04f);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), b);
  // Off and on again makes this the latest enabled, which reverses the tie without touching
  // priorities.
  a->SetEnabled(false);
  a->SetEnabled(true);
  Run(0.04f);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), a);
  a->GetObject().SetActive(false);
  b->SetEnabled(false);
  Run(0.04f);  // nothing enabled: the camera stays where it was
  EXPECT_EQ(brain_->ActiveVirtualCamera(), a);
}

TEST_F(Rig, FollowDampingClosesMostOfTheGapInTheDampingTime) {
  VirtualCamera* v = AddVcam("V", 10, {30, 0, 0});
  v->damping = Vec3(1.f, 0, 1.f);
  Run(0.1f);
  // The follow point jumps by 10 on Y and 20 on Z, so the damped and undamped axes can be told
  // apart in one move.
  target_->GetTransform().SetPosition({0, 10, 20});
  Run(0.2f);
  const Vec3 mid = v->GetTransform().Position();
  EXPECT_NEAR(mid.y, 10.f, 1e-4f);  // no damping on Y
  EXPECT_GT(mid.z, 2.f);
  EXPECT_LT(mid.z, 18.f);
  Run(0.8f);
  // 0.2 + 0.8 s is one full damping time, after which at most 1.1% of the gap of 20, or 0.22, may
  // be left.
  EXPECT_NEAR(v->GetTransform().Position().z, 20.f, 20.f * 0.011f);
}

TEST_F(Rig, ShakeFollowsTheAmplitudeGainAndStopsAtZero) {
  VirtualCamera* v = AddVcam("V", 10, {30, 0, 0});
  Run(0.1f);
  // The shake moves the real camera and leaves the virtual one alone, so the distance between them
  // is the shake by itself.
  auto offset = [&] { return glm::distance(CamPos(), v->GetTransform().Position()); };
  EXPECT_EQ(offset(), 0.f);

  // Intensity 7.5 fading linearly to zero over 0.5 s, as the game's camera manager drives it.
  const float start = 7.5f, total = 0.5f;
  float timer = total, early = 0, late = 0;
  for (int frame = 0; timer > 0; ++frame) {
    world_.Step(0.01f);
    timer -= 0.01f;
    // Set after the step, so it acts from the next frame. At timer 0.25 it gives 7.5 * 0.5 = 3.75;
    // once the timer passes zero the clamp makes it exactly 0, which the equality check below
    // relies on.
    v->noise.amplitudeGain = start * (1.f - math::Clamp01(1.f - timer / total));
    if (frame < 10) early = std::max(early, offset());
    if (timer < 0.1f) late = std::max(late, offset());
  }
  EXPECT_GT(early, 0.05f);
  EXPECT_LT(late, early * 0.5f);
  EXPECT_EQ(v->noise.amplitudeGain, 0.f);
  // One more frame is needed for the zero gain to reach the camera.
  world_.Step(0.01f);
  EXPECT_EQ(offset(), 0.f);
  EXPECT_FLOAT_EQ(math::Angle(brain_->GetTransform().Rotation(), v->GetTransform().Rotation()), 0.f);
}

}  // namespace
}  // namespace engine
