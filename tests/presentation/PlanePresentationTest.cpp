/*
 * Puts planes with their sound, feedback, wreck and material components into a stepped world and
 * checks what is heard and seen as they fly, explode, hit the ground and are revived. The main
 * fixture assembles a plane by hand and counts feedback plays, and its tests then drive damage,
 * falling and revival through the plane itself. A smaller fixture runs the menu animations for set
 * times. The last test builds a plane from the real authored data and checks that its references
 * point into the clone. Many checks follow a call without a step between, so those reactions have
 * to happen inside the call.
 */
#include <gtest/gtest.h>

#include "enemies/DamageReactions.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Builder.h"
#include "foundation/LevelDataHandler.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"
#include "plane/PlaneDestroyMeshController.h"
#include "plane/PlaneEngineSoundController.h"
#include "plane/PlaneFeedbackController.h"
#include "plane/PlaneMenuAnimators.h"
#include "plane/PlaneReviveController.h"
#include "play/CampaignGameManager.h"
#include "tests/support/LevelFixture.h"

namespace {
using namespace engine;

AudioClipPtr Drone() {
  std::vector<float> s(8000, 0.1f);
  return AudioClip::FromFloat("drone", 8000, s);
}

// A plane with every presentation component, its intact model tinted green and a wreck child.
struct PresentedPlane {
  // These pointers are borrowed from the world's objects and are usable only while the world
  // lives. The struct must in turn stay alive while the world steps, because the feedback steps
  // write into plays.
  Plane* plane = nullptr;
  PlaneFeedbackController* feedback = nullptr;
  PlaneEngineSoundController* engine = nullptr;
  PlaneDestroyMeshController* wreck = nullptr;
  PlaneDestroyMeshMaterialController* burn = nullptr;
  MeshRenderer* body = nullptr;
  MaterialPtr bodyMaterial;
  std::map<std::string, int> plays;  // feedback player name -> times played
};

// Sets up a level with physics, silent audio, a game manager, a joystick and a strip of ground.
// Planes are added by each test through Make, so a test decides how many there are and where they
// start.
class PlanePresentationTest : public ::testing::Test {
 protected:
  PlanePresentationTest() {
    LevelDataHandler::SetCurrentLevel(5);
    world.AddSubsystem<PhysicsWorld>();
    AudioSettings off;
    // No output device is needed, yet voices and their pitch can still be queried by the tests.
    off.output = AudioSettings::Output::Off;
    audio = &world.AddSubsystem<AudioSystem>(off);
    sounds = &world.AddSubsystem<FeedbackSoundManager>(*audio);
    world.CreateEmptyScene("level");
    fixture::AddSceneRegistry(world);
    gm = world.CreateObject("manager")->AddComponent<CampaignGameManager>();
    ui::RectTransform* canvas = ui::CreateCanvas(world, "HUD");
    stick = world.CreateObject("stick", &canvas->GetObject())->AddComponent<FixedJoystick>();
    SceneObject* ground = world.CreateObject("ground");
    ground->SetTag("Ground");
    // A box 2 high centred at y -1 puts the ground's top at y 0, so a plane's start height is also
    // its height above the ground. The strip is long in z, which leaves room for planes set 50
    // apart.
    ground->GetTransform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 2, 400});
  }

  // Builds the plane while its object is inactive and activates it last, so the components wake
  // with their references and lists already filled. The player differs from the enemy in its
  // object name and in having a revive controller. Callers step one frame before they test
  // anything, to let the components start.
  std::unique_ptr<PresentedPlane> Make(bool player, Vec3 at = {0, 30, 0}) {
    auto p = std::make_unique<PresentedPlane>();
    SceneObject* o = world.CreateObject(player ? "player" : "enemy");
    o->SetActive(false);
    o->GetTransform().SetPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // With gravity off and every axis frozen, physics leaves the plane where it was placed, until
    // the plane itself changes this on losing control.
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    o->AddComponent<BoxCollider>()->SetSize({2, 1, 3});
    SceneObject* rotate = world.CreateObject("rotate", o);
    SceneObject* mesh = world.CreateObject("mesh", rotate);
    p->bodyMaterial = MakeMaterial(Vec4(0.4f, 0.5f, 0.3f, 1));
    p->body = mesh->AddComponent<MeshRenderer>(MakeShared(Primitives::Box({1, 1, 3})), p->bodyMaterial);
    p->plane = o->AddComponent<Plane>();
    p->plane->rigidBody = rb;
    p->plane->rotateObject = rotate;
    p->plane->meshParent = mesh;
    p->plane->SetMoveSpeed(20);
    p->plane->SetMaxHealth(100);
    p->plane->SetCurrentHealth(100);
    // The revive controller gets the same material object the body draws with. Its fade therefore
    // shows on the body only while the renderer has no copy of its own.
    if (player) o->AddComponent<PlaneReviveController>()->material = p->bodyMaterial;

    p->feedback = o->AddComponent<PlaneFeedbackController>();
    // The step captures the raw pointer by value because it runs long after Make has returned and
    // the local p is gone. Moving the unique_ptr out does not move the PresentedPlane, so the
    // address stays good for as long as the caller keeps the result.
    auto counted = [&, raw = p.get()](const char* name) {
      auto* f = world.CreateObject(name, o)->AddComponent<FeedbackPlayer>();
      f->AddStep(FeedbackStep::Invoke([raw, name] { ++raw->plays[name]; }));
      f->AddStep(FeedbackStep::WaitFor(5));  // keeps it playing long enough to be seen stopping
      f->AddStep(FeedbackStep::Invoke([] {}));
      return f;
    };
    p->feedback->feedbackPlayersToPlayOnDamage = {counted("damage")};
    p->feedback->feedbackPlayersToPlayOnExplodeInAir = {counted("air")};
    // Two players show that the whole list is played and not just its first entry.
    p->feedback->feedbackPlayersToPlayOnExplodeInGround = {counted("ground"), counted("ground2")};
    p->feedback->feedbackPlayersToPlayOnStart = {counted("start")};

    p->engine = o->AddComponent<PlaneEngineSoundController>();
    p->engine->engineAudio = Drone();
    p->engine->playOptions.loop = true;

    SceneObject* wreck = world.CreateObject("wreck", rotate);
    wreck->AddComponent<MeshRenderer>(MakeShared(Primitives::Box({2, 0.5f, 2})), MakeMaterial(Vec4(0.3f)));
    wreck->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
    p->wreck = wreck->AddComponent<PlaneDestroyMeshController>();
    // The body is what gets hidden when the wreck appears, while the burn controller below
    // blackens that same renderer.
    p->wreck->meshRenderesToDisable = {p->body};
    p->burn = o->AddComponent<PlaneDestroyMeshMaterialController>();
    p->burn->meshRenderersToChangeColor = {p->body};
    o->SetActive(true);
    return p;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60);
  }
  // Gives up after 600 steps, ten seconds of game time, and returns false, so a plane that never
  // lands fails the test instead of hanging it.
  bool FallUntilGrounded(Plane* plane) {
    for (int i = 0; i < 60 * 10 && !plane->IsGrounded(); ++i) world.Step(1.f / 60);
    return plane->IsGrounded();
  }
  float WreckColliderOn(PresentedPlane& p) { return p.wreck->colliders.at(0)->Enabled(); }

  // Declared ahead of the world, so it is constructed first and destroyed last, and it already
  // exists when the constructor body sets the current level.
  fixture::Progress progress;
  World world;
  AudioSystem* audio = nullptr;
  FeedbackSoundManager* sounds = nullptr;
  CampaignGameManager* gm = nullptr;
  FixedJoystick* stick = nullptr;
};

TEST_F(PlanePresentationTest, EnginePitchFollowsTheSmoothedClimb) {
  auto p = Make(true);
  Frames(1);
  ASSERT_TRUE(*p->engine->engineAudioSource);
  EXPECT_TRUE(sounds->IsPlaying(p->engine->engineAudioSource));
  struct Case {
    Vec2 direction;
    float pitch;
  };
  // The expected pitch is 1 + 0.2 * y: a climb of 0.8 gives 1.16, full climb 1.2 and full dive
  // 0.8. Pure sideways input leaves it at 1.
  for (const Case& c : {Case{{0.6f, 0.8f}, 1.16f}, Case{{0, 1}, 1.2f}, Case{{0, -1}, 0.8f}, Case{{1, 0}, 1.f}}) {
    stick->SetInputDirection(c.direction);
    // Setting the smoothed direction to the same value as the raw one leaves nothing to catch up,
    // so one frame is enough.
    stick->SetLerpInputDirection(c.direction);
    Frames(1);
    EXPECT_NEAR(audio->Pitch(p->engine->engineAudioSource->voice), c.pitch, 1e-5f) << c.direction.x << "," << c.direction.y;
  }
}

TEST_F(PlanePresentationTest, EngineStopsOnExplosionAndARevivedPlaneGetsAFreshOne) {
  auto player = Make(true);
  auto enemy = Make(false, {0, 30, 50});
  Frames(1);
  // A copy is needed, because the controller's own handle is cleared by the explosion and replaced
  // on revival.
  const SoundHandle first = player->engine->engineAudioSource;
  player->plane->TakeDamage(1000);
  enemy->plane->TakeDamage(1000);
  EXPECT_FALSE(sounds->IsPlaying(first));
  EXPECT_FALSE(*player->engine->engineAudioSource);
  player->plane->GetObject().GetComponent<PlaneReviveController>()->Revive();
  ASSERT_TRUE(*player->engine->engineAudioSource);
  // The new handle must differ from the old one, so revival starts another sound and does not
  // bring back the stopped one.
  EXPECT_NE(*player->engine->engineAudioSource, first);
  EXPECT_TRUE(sounds->IsPlaying(player->engine->engineAudioSource));
  EXPECT_FALSE(*enemy->engine->engineAudioSource) << "an enemy is not revived with the player";
}

TEST_F(PlanePresentationTest, ShotDownInTheAirThenTouchingTheGround) {
  auto p = Make(true);
  Frames(1);
  EXPECT_EQ(p->plays["start"], 1);
  p->plane->TakeDamage(30);
  EXPECT_EQ(p->plays["damage"], 1);
  // 30 + 70 is exactly the full health of 100, so reaching zero already counts as killed.
  p->plane->TakeDamage(70);  // killed in the air
  EXPECT_EQ(p->plays["air"], 1);
  EXPECT_EQ(p->plays["ground"], 0);
  EXPECT_TRUE(p->feedback->feedbackPlayersToPlayOnExplodeInAir[0]->IsPlaying());
  EXPECT_TRUE(p->body->Enabled()) << "the wreck waits for the ground";
  EXPECT_FALSE(p->wreck->meshRenderer->Enabled());

  ASSERT_TRUE(FallUntilGrounded(p->plane));
  // Touching the ground cuts the air feedback short. Its five second wait is what keeps it running
  // until then.
  EXPECT_FALSE(p->feedback->feedbackPlayersToPlayOnExplodeInAir[0]->IsPlaying());
  EXPECT_EQ(p->plays["ground"], 1);
  EXPECT_EQ(p->plays["ground2"], 1);
  // Still 1: landing after an explosion in the air does not play the air feedback again.
  EXPECT_EQ(p->plays["air"], 1);
  EXPECT_TRUE(p->wreck->meshRenderer->Enabled());
  EXPECT_EQ(p->wreck->meshRenderer->DrawMaterial()->GetColor(), kWreckColor);
  EXPECT_FALSE(p->body->Enabled());
  EXPECT_TRUE(WreckColliderOn(*p));
  EXPECT_EQ(p->body->DrawMaterial()->GetColor(), kWreckColor);
  EXPECT_EQ(p->bodyMaterial->GetColor(), Vec4(0.4f, 0.5f, 0.3f, 1)) << "only the renderer's own copy is blackened";
}

TEST_F(PlanePresentationTest, CrashWithHealthLeftPlaysTheGroundFeedbackForBoth) {
  // Starting only 2 above the ground's top keeps the drop short.
  auto p = Make(true, {0, 2, 0});
  Frames(1);
  p->plane->LoseControl();  // drops onto the ground with full health
  ASSERT_TRUE(FallUntilGrounded(p->plane));
  EXPECT_TRUE(p->plane->IsExploded());
  EXPECT_EQ(p->plays["air"], 0);
  // The key counts a single player, so 2 means it was started twice in one crash. The plane shot
  // down in the air, in the test above, starts it once.
  EXPECT_EQ(p->plays["ground"], 2);
}

TEST_F(PlanePresentationTest, ReviveBringsBackTheIntactPlane) {
  auto p = Make(true);
  Frames(1);
  p->plane->TakeDamage(100);
  ASSERT_TRUE(FallUntilGrounded(p->plane));
  // Without this check, the later expectation that the ground feedback has stopped would also pass
  // if it had never been running.
  ASSERT_TRUE(p->feedback->feedbackPlayersToPlayOnExplodeInGround[0]->IsPlaying());
  p->plane->GetObject().GetComponent<PlaneReviveController>()->Revive();
  EXPECT_TRUE(p->body->Enabled());
  EXPECT_FALSE(p->wreck->meshRenderer->Enabled());
  EXPECT_FALSE(WreckColliderOn(*p));
  EXPECT_FALSE(p->feedback->feedbackPlayersToPlayOnExplodeInGround[0]->IsPlaying());
  // The model draws with its own material again, so the revive's see-through look reaches it.
  EXPECT_EQ(p->body->SharedMaterial(), p->bodyMaterial);
  // Had the blackened copy been kept, the body would go on drawing with it and the fade on the
  // shared material would not be seen.
  EXPECT_FALSE(p->body->HasOwnMaterial());
  EXPECT_LT(p->body->DrawMaterial()->GetColor().w, 1.f);
  // 150 frames are 2.5 seconds, enough for the see-through look to end and the original green to
  // return at full opacity.
  Frames(150);
  EXPECT_EQ(p->body->DrawMaterial()->GetColor(), Vec4(0.4f, 0.5f, 0.3f, 1));
  // A second crash blackens it again.
  p->plane->GetTransform().SetPositionAndRotation({0, 3, 0}, math::Identity());  // level, so it drops
  p->plane->LoseControl();
  ASSERT_TRUE(FallUntilGrounded(p->plane));
  EXPECT_EQ(p->body->DrawMaterial()->GetColor(), kWreckColor);
}

TEST_F(PlanePresentationTest, MaterialWithoutASharedOriginalResetsToWhite) {
  auto p = Make(true);
  Frames(1);
  // GetMaterial gives the renderer its own copy before the burn controller has touched it. The
  // reset then returns neither this blue nor the shared green, but plain white.
  p->body->GetMaterial()->SetColor(Vec4(0.2f, 0.2f, 0.9f, 1));  // the renderer already had its own copy
  p->burn->ChangeMeshMaterialColor();
  EXPECT_EQ(p->body->DrawMaterial()->GetColor(), kWreckColor);
  p->burn->ResetMeshMaterialColor();
  EXPECT_EQ(p->body->DrawMaterial()->GetColor(), Vec4(1, 1, 1, 1));
}

TEST_F(PlanePresentationTest, EnemyWreckStaysWhenThePlayerIsRevived) {
  // Fifty units apart along z, the two planes fall without touching each other.
  auto player = Make(true, {0, 30, -50});
  auto enemy = Make(false);
  Frames(1);
  // Make never sets isEnemyPlane, so the components have to work it out for themselves by the end
  // of the first frame.
  EXPECT_TRUE(enemy->wreck->isEnemyPlane);
  EXPECT_TRUE(enemy->feedback->isEnemyPlane);
  EXPECT_FALSE(player->wreck->isEnemyPlane);
  enemy->plane->TakeDamage(100);
  ASSERT_TRUE(FallUntilGrounded(enemy->plane));
  // The player's revival reaches only the player's components. The enemy keeps its wreck, its
  // black body and its running ground feedback.
  player->plane->GetObject().GetComponent<PlaneReviveController>()->Revive();
  EXPECT_TRUE(enemy->wreck->meshRenderer->Enabled());
  EXPECT_FALSE(enemy->body->Enabled());
  EXPECT_EQ(enemy->body->DrawMaterial()->GetColor(), kWreckColor);
  EXPECT_TRUE(enemy->feedback->feedbackPlayersToPlayOnExplodeInGround[0]->IsPlaying());
}

TEST_F(PlanePresentationTest, EmptyListsPlayNothing) {
  auto p = Make(true);
  // A second controller with no players in its lists goes through the hit, the explosion and the
  // landing. An empty list must be harmless at each of those points.
  auto* bare = p->plane->GetObject().AddComponent<PlaneFeedbackController>();
  Frames(1);
  p->plane->TakeDamage(100);
  EXPECT_TRUE(FallUntilGrounded(p->plane));
  EXPECT_TRUE(bare->feedbackPlayersToPlayOnDamage.empty());
}

class MenuPlaneTest : public ::testing::Test {
 protected:
  MenuPlaneTest() { world.CreateEmptyScene("menu"); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest step. For 1.95 seconds the float product may fall just
    // short of 195, and plain truncation would then run 194 steps.
    for (int i = 0, n = static_cast<int>(seconds * 100 + 0.5f); i < n; ++i) world.Step(0.01f);
  }
  World world;
};

TEST_F(MenuPlaneTest, DisplayPlaneCirclesWhileDriftingForward) {
  SceneObject* o = world.CreateObject("display");
  auto* a = o->AddComponent<PlaneMoveAnimator>();
  // Two entries share the loop of 4 seconds, so each takes 2: z reaches 10 degrees at 2 seconds
  // and -10 at 4.
  a->rotationAngles = {{0, 0, 10}, {0, 0, -10}};
  a->totalDuration = 4;
  Run(1);
  // A quarter turn of the circle after a quarter of the loop, 5 units along +Z per second.
  EXPECT_NEAR(o->GetTransform().Position().x, 0.f, 0.02f);
  // With x at 0 and y at 0.25, the plane is at the top of a circle of radius 0.25 around its line
  // of drift.
  EXPECT_NEAR(o->GetTransform().Position().y, 0.25f, 0.01f);
  EXPECT_NEAR(o->GetTransform().Position().z, 5.f, 0.06f);
  Run(1);  // the first rotation entry is reached at half the loop
  EXPECT_NEAR(o->GetTransform().EulerAngles().z, 10.f, 0.5f);
  Run(1.95f);  // just before the loop starts over
  // The angle may be reported as -10 or as 350. Adding 360 and taking the remainder maps both to
  // 350.
  EXPECT_NEAR(std::fmod(o->GetTransform().EulerAngles().z + 360.f, 360.f), 350.f, 0.5f);
  EXPECT_TRUE(world.Tweens().IsTweening(a));
}

TEST_F(MenuPlaneTest, PropellersTurnOnceEveryHalfSecond) {
  SceneObject* o = world.CreateObject("display");
  SceneObject* left = world.CreateObject("left", o);
  SceneObject* right = world.CreateObject("right", o);
  auto* a = o->AddComponent<PlanePropellorAnimator>();
  a->propellerTransforms = {left, right};
  // A quarter second is half of one turn. The angle is read without regard to the axis, so this
  // checks how far the propellers turn and not which way.
  Run(0.25f);
  for (SceneObject* p : {left, right})
    EXPECT_NEAR(glm::degrees(glm::angle(p->GetTransform().LocalRotation())), 180.f, 2.f);
  // In total 0.75 seconds, or one and a half turns: 540 degrees, which again reads as 180. This
  // shows that the spin repeats.
  Run(0.5f);  // the second turn, half way
  EXPECT_NEAR(glm::degrees(glm::angle(left->GetTransform().LocalRotation())), 180.f, 2.f);
  EXPECT_TRUE(world.Tweens().IsTweening(a));
}
}  // namespace

#include "content/AuthoredData.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "engine/core/Paths.h"
#include "engine/render/CameraRig.h"
#include "plane/CameraManager.h"

namespace {
// Uses the shipped assets, so it also fails when the authored data cannot be loaded or yields no
// player plane.
TEST(PlaneTemplatePresentationTest, PlayerPlanesCarryTheirPresentationWiredToTheClone) {
  fixture::Progress progress;
  World world;
  layers::Define(world);
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadAuthoredData(Paths::DefaultAssetsDir(), content.data, error)) << error;
  BuildPlaneTemplates(world, content);
  world.CreateEmptyScene("level");
  fixture::AddSceneRegistry(world);
  ASSERT_FALSE(content.playerPlanes.empty());
  SceneObject* plane = world.Instantiate(*content.playerPlanes[0]);
  auto* feedback = plane->GetComponent<PlaneFeedbackController>();
  auto* engineSound = plane->GetComponent<PlaneEngineSoundController>();
  auto* burn = plane->GetComponent<PlaneDestroyMeshMaterialController>();
  auto* wreck = plane->GetComponentInChildren<PlaneDestroyMeshController>(true);
  ASSERT_TRUE(feedback && engineSound && burn && wreck);
  EXPECT_TRUE(engineSound->engineAudio);
  EXPECT_TRUE(engineSound->playOptions.loop);
  ASSERT_FALSE(feedback->feedbackPlayersToPlayOnExplodeInGround.empty());
  // The feedback player must hang below this very clone. A reference still aimed at the template
  // would have another parent.
  EXPECT_EQ(&feedback->feedbackPlayersToPlayOnExplodeInGround[0]->GetObject().GetTransform().Parent()->Object(), plane);
  ASSERT_FALSE(wreck->meshRenderesToDisable.empty());
  for (auto& r : wreck->meshRenderesToDisable) {
    ASSERT_TRUE(r);
    EXPECT_EQ(&r->GetObject().GetScene(), &plane->GetScene()) << "points at the clone, not the template";
  }
  auto* cameras = world.CreateObject("CameraRig")->AddComponent<CameraManager>();
  cameras->currentVirtualCameraChannelPerlin = world.CreateObject("cam")->AddComponent<VirtualCamera>();
  // One step lets the wreck controller start, which hides the wreck's mesh and collider and leaves
  // the intact model visible.
  world.Step(0.02f);
  EXPECT_FALSE(wreck->meshRenderer->Enabled());
  EXPECT_FALSE(wreck->colliders.at(0)->Enabled());
  EXPECT_TRUE(wreck->meshRenderesToDisable[0]->Enabled());
  Plane* body = plane->GetComponent<Plane>();
  body->SetMaxHealth(100);
  // With 100 health, the single point of damage below is a hit and not a kill, so the shake comes
  // from the damage feedback.
  body->SetCurrentHealth(100);
  body->TakeDamage(1);  // a hit shakes the level's camera
  // Nothing is stepped after the hit, so the shake is read before its timer can run down.
  EXPECT_GT(cameras->startingIntensity, 0.f);
  EXPECT_GT(cameras->shakeTimer, 0.f);
}
}  // namespace
