#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AimRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BipedClips.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// A clip that slides one part along +y at 1 unit per second (and, as a loop, jumps back).
MotionClipPtr Slide(const std::string& part, float length, bool loop, float speed = 1) {
  auto c = std::make_shared<MotionClip>();
  c->length = length;
  c->loop = loop;
  c->Add(part, [speed](float t) {
    PartPose p;
    p.offset = {0, speed * t, 0};
    return p;
  });
  return c;
}

class AnimatorTest : public testing::Test {
 protected:
  void SetUp() override {
    world.CreateEmptyScene("test");
    troop = world.CreateObject("troop");
    body = world.CreateObject("Body", troop);
    arm = world.CreateObject("Arm", body);
    body->GetTransform().SetLocalPosition({0, 1, 0});  // rest pose off the origin
    arm->GetTransform().SetLocalPosition({0.3f, 0, 0});
    animator = troop->AddComponent<Animator>();
    animator->AddState("Idle", Slide("Body", 1, true));
    animator->AddState("Death", Slide("Body", 0.5f, false, -1));
    animator->AddState("Shoot", Slide("Body/Arm", 1, true));
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.01f)); ++i) world.Step(0.01f);
  }
  // At the origin, looking down +z.
  SceneObject* MainCamera() {
    SceneObject* eye = world.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    return eye;
  }
  float BodyY() const { return body->GetTransform().LocalPosition().y; }
  float ArmY() const { return arm->GetTransform().LocalPosition().y; }

  World world;
  SceneObject* troop = nullptr;
  SceneObject* body = nullptr;
  SceneObject* arm = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, StatesPlayByNameOnTopOfTheRestPose) {
  animator->Play("Idle");
  Run(0.25f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_NEAR(BodyY(), 1.25f, 1e-4f);
  Run(1);
  EXPECT_NEAR(BodyY(), 1.25f, 1e-4f);  // looped once
  EXPECT_NEAR(animator->NormalizedTime(), 1.25f, 1e-4f);

  animator->Play("Shoot");
  Run(0.5f);
  EXPECT_NEAR(ArmY(), 0.5f, 1e-4f);
  EXPECT_NEAR(BodyY(), 1, 1e-4f);  // not animated by Shoot: back at rest
  EXPECT_TRUE(animator->IsInState("Shoot"));
}

// Tracks are matched to parts once, when binding: several tracks on one part add up in clip order,
// and a state added after the animator ran is bound too.
TEST_F(AnimatorTest, TracksOnOnePartCombineAndLateStatesAreBound) {
  animator->Play("Idle");
  Run(0.1f);
  auto both = std::make_shared<MotionClip>();
  both->length = 1;
  both->Add("Body/Arm", [](float t) {
    PartPose p;
    p.offset = {0, t, 0};
    return p;
  });
  both->Add("Body", [](float) {
    PartPose p;
    p.scale = Vec3(2);
    return p;
  });
  both->Add("Body/Arm", [](float t) {
    PartPose p;
    p.offset = {0, 0, 2 * t};
    p.scale = Vec3(3);
    return p;
  });
  animator->AddState("Wave", both);
  animator->Play("Wave");
  Run(0.5f);
  const Vec3 armAt = arm->GetTransform().LocalPosition();
  EXPECT_NEAR(armAt.x, 0.3f, 1e-4f);
  EXPECT_NEAR(armAt.y, 0.5f, 1e-4f);
  EXPECT_NEAR(armAt.z, 1.0f, 1e-4f);
  EXPECT_NEAR(arm->GetTransform().LocalScale().x, 3, 1e-4f);
  EXPECT_NEAR(body->GetTransform().LocalScale().x, 2, 1e-4f);
  EXPECT_NEAR(BodyY(), 1, 1e-4f);  // Wave does not move the body
}

TEST_F(AnimatorTest, PlayingTheCurrentStateContinuesUnlessATimeIsGiven) {
  animator->Play("Idle");
  Run(0.3f);
  animator->Play("Idle");
  Run(0.1f);
  EXPECT_NEAR(BodyY(), 1.4f, 1e-4f);
  animator->Play("Idle", 0);
  Run(0.1f);
  EXPECT_NEAR(BodyY(), 1.1f, 1e-4f);
  animator->Play("Idle", 0.5f);
  EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, ANonLoopingStateFinishesOnceAndHoldsItsLastPose) {
  std::vector<std::string> finished;
  animator->OnStateFinished.Add([&](const std::string& s) { finished.push_back(s); });
  animator->Play("Death");
  Run(0.3f);
  EXPECT_FALSE(animator->IsStateFinished());
  Run(0.5f);
  EXPECT_TRUE(animator->IsStateFinished());
  EXPECT_NEAR(BodyY(), 0.5f, 1e-4f);
  Run(1);
  EXPECT_NEAR(BodyY(), 0.5f, 1e-4f);
  EXPECT_EQ(finished, (std::vector<std::string>{"Death"}));
  animator->Play("Idle");
  EXPECT_FALSE(animator->IsStateFinished());
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldPose) {
  animator->AddState("Up", Slide("Body", 10, true, 0));  // holds the rest pose
  animator->Play("Idle", 0.5f);  // body at rest + 0.5
  animator->Evaluate(0);
  animator->CrossFade("Up", 0.2f);
  EXPECT_TRUE(animator->IsCrossFading());
  Run(0.1f);
  // Idle kept running during the fade: at 0.6 s its offset is 0.6, Up's is 0; halfway blend 0.3.
  EXPECT_NEAR(BodyY(), 1.3f, 1e-3f);
  Run(0.2f);
  EXPECT_FALSE(animator->IsCrossFading());
  EXPECT_NEAR(BodyY(), 1, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStatesAndPartsAreReportedAndIgnored) {
  animator->Play("Idle");
  LogCapture log;
  animator->Play("Dance");
  EXPECT_EQ(animator->CurrentState(), "Idle");
  animator->AddState("Wave", Slide("Body/Hand", 1, true));
  Run(0.1f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_NEAR(BodyY(), 1.1f, 1e-4f);  // the rest still animates
}

TEST_F(AnimatorTest, DefaultStateAndTimeModes) {
  animator->defaultState = "Idle";
  world.GetTime().timeScale = 0;
  Run(0.5f);
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_NEAR(BodyY(), 1, 1e-4f);  // frozen with the game
  animator->unscaledTime = true;
  Run(0.5f);
  EXPECT_NEAR(BodyY(), 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, ClonesAnimateTheirOwnPartsFromTheOriginalRestPose) {
  animator->Play("Idle");
  Run(0.4f);
  SceneObject* copy = world.Instantiate(*troop);
  auto* other = copy->GetComponent<Animator>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->CurrentState(), "");
  other->Play("Idle");
  Run(0.1f);
  SceneObject* copyBody = copy->FindChild("Body");
  EXPECT_NEAR(copyBody->GetTransform().LocalPosition().y, 1.1f, 1e-4f);  // rest 1, not the copied 1.4
  EXPECT_NEAR(BodyY(), 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, StockBipedClipsFindTheirPartsAndDeathEnds) {
  SceneObject* soldier = world.CreateObject("soldier");
  SceneObject* b = world.CreateObject("Body", soldier);
  for (const char* n : {"Head", "ArmL", "ArmR"}) world.CreateObject(n, b);
  for (const char* n : {"LegL", "LegR"}) world.CreateObject(n, soldier);
  auto* anim = soldier->AddComponent<Animator>();
  anim->AddState("Idle", BipedIdle()).AddState("Run", BipedRun()).AddState("Shoot", BipedShoot()).AddState("Death", BipedDeath());
  LogCapture log;
  for (const char* state : {"Idle", "Run", "Shoot"}) {
    anim->Play(state);
    Run(0.3f);
  }
  const Vec3 legBefore = math::ToEuler(soldier->FindChild("LegL")->GetTransform().LocalRotation());
  anim->Play("Run");
  Run(0.12f);
  EXPECT_NE(math::ToEuler(soldier->FindChild("LegL")->GetTransform().LocalRotation()).x, legBefore.x);
  anim->Play("Death");
  Run(1);
  EXPECT_TRUE(anim->IsStateFinished());
  EXPECT_TRUE(log.Lines().empty());
  // Lying on its back: the body's up now points backwards along -z.
  const Vec3 up = b->GetTransform().Up();
  EXPECT_LT(up.z, -0.9f);
}

// Out of the main camera's view a culled animator keeps time but leaves the pose; back in view it
// writes the pose of that moment. Without culling, or without a camera, it always poses.
TEST_F(AnimatorTest, CulledOutOfViewItKeepsTimeAndPosesAgainWhenSeen) {
  SceneObject* eye = MainCamera();
  const Vec3 inView{0, 0, 20}, behind{0, 0, -50};
  struct Case {
    bool cull, camera;
    float heldY;  // the body's height after a quarter second behind the camera
  } cases[] = {{true, true, 1.25f}, {false, true, 1.5f}, {true, false, 1.5f}};
  for (const Case& c : cases) {
    eye->SetActive(c.camera);
    animator->cullOffscreen = c.cull;
    animator->Play("Idle", 0);
    troop->GetTransform().SetPosition(inView);
    Run(0.25f);
    EXPECT_NEAR(BodyY(), 1.25f, 1e-4f) << c.cull << c.camera;
    troop->GetTransform().SetPosition(behind);
    Run(0.25f);
    EXPECT_NEAR(BodyY(), c.heldY, 1e-4f) << c.cull << c.camera;
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f) << "the clock runs on";
    troop->GetTransform().SetPosition(behind + Vec3(0, 0, 50 - animator->cullRadius + 0.5f));
    Run(0.01f);  // the sphere reaches past the near plane: seen
    EXPECT_NEAR(BodyY(), 1.51f, 1e-4f) << c.cull << c.camera;
  }
}

// Out of view a looping state only owes its clock; whatever reads or changes the state first settles
// the debt. A fade begun off screen starts from the time reached, and a state that ends off screen
// still finishes on its frame.
TEST_F(AnimatorTest, OffScreenAFadeStartsFromTheTimeReachedAndAnEndingStateFinishesOnTime) {
  MainCamera();
  animator->cullOffscreen = true;
  std::vector<int> finishedAtFrame;
  int frame = 0;
  animator->OnStateFinished.Add([&](const std::string&) { finishedAtFrame.push_back(frame); });
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i, ++frame) world.Step(0.01f);
  };
  animator->Play("Idle", 0);
  troop->GetTransform().SetPosition({0, 0, -50});  // behind the camera
  steps(30);
  EXPECT_NEAR(animator->NormalizedTime(), 0.3f, 1e-4f);
  animator->CrossFade("Death", 0.2f);
  steps(10);
  troop->GetTransform().SetPosition({0, 0, 20});
  steps(1);
  // 0.11 s into the fade (weight 0.55): Idle at 0.41 s is up 0.41, Death at 0.11 s down 0.11. Had
  // the fade begun from Idle's time when it went off screen, the body would be at 0.989.
  EXPECT_NEAR(BodyY(), 1 + 0.45f * 0.41f - 0.55f * 0.11f, 1e-3f);
  troop->GetTransform().SetPosition({0, 0, -50});
  const int switched = 30;
  steps(60);
  ASSERT_EQ(finishedAtFrame.size(), 1u);
  EXPECT_NEAR(finishedAtFrame[0], switched + 50, 1) << "Death lasts half a second from the switch";
  troop->GetTransform().SetPosition({0, 0, 20});
  steps(1);
  EXPECT_NEAR(BodyY(), 0.5f, 1e-4f);
}
