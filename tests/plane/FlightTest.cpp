/*
 * Checks how the stick, the play box, the plane builder, the revive and the cameras behave when a
 * small scene is stepped by hand. Each test builds a PlaneScene, adds the components it needs,
 * runs a frame or more so they wake and settle, then drives them and reads back the result. Time
 * moves in steps of 1/120 s, so frame counts stand for durations: 60 frames are half a second.
 * Several events are static and outlive a scene, so a listener that captures locals is removed
 * before the test ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlaneFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "plane/CameraManager.h"
#include "plane/FixedJoystick.h"
#include "plane/PlaneBoundaryController.h"
#include "foundation/PlaneDataHandler.h"
#include "plane/PlaneBuilder.h"
#include "plane/PlaneCameraController.h"
#include "plane/PlaneInputController.h"
#include "plane/PlaneReviveController.h"

using namespace engine;
using fixture::PlaneScene;

namespace {
// Builds canvas, joystick, background and handle as a parent chain, because the joystick looks for
// a canvas above it. The rects are assigned after the component is added, so callers run a frame
// before they steer.
FixedJoystick* MakeJoystick(World& w) {
  SceneObject* canvas = w.CreateObject("canvas");
  canvas->AddComponent<ui::Canvas>();
  SceneObject* o = w.CreateObject("joystick", canvas);
  o->AddComponent<ui::RectTransform>();
  auto* j = o->AddComponent<FixedJoystick>();
  SceneObject* bg = w.CreateObject("background", o);
  j->background = bg->AddComponent<ui::RectTransform>();
  j->background->SetSizeDelta({200, 200});
  SceneObject* handle = w.CreateObject("handle", bg);
  j->handle = handle->AddComponent<ui::RectTransform>();
  return j;
}

// Pitch in the YZ plane in degrees: 0 looks along +z, 90 straight up, and a plane flying back
// towards -z reads about 180. The x part of the heading is ignored.
float NoseAngle(const Plane& p) {
  Vec3 f = p.GetTransform().Forward();
  return std::atan2(f.y, f.z) * math::kRad2Deg;
}
}  // namespace

TEST(FlightTest, StickTurnsTheNoseAtTheTurnRate) {
  PlaneScene s;
  FixedJoystick* j = MakeJoystick(s.world);
  Plane* p = s.MakePlane();
  p->GetObject().AddComponent<PlaneInputController>();
  s.Frames(1);
  j->Steer({1, 0});  // the first touch starts the level and points the plane at once
  EXPECT_TRUE(s.gm->GameStarted());
  s.Frames(2);
  // The stick points right, which maps to forward flight along +z, so the nose stays at 0.
  EXPECT_NEAR(NoseAngle(*p), 0.f, 1e-3f);
  j->Steer({0, 1});
  s.Frames(60);
  EXPECT_NEAR(NoseAngle(*p), 45.f, 1.f);  // 90 degrees per second
  // Together 122 frames allow 91.5 degrees of turn, more than the 90 needed, so this also shows
  // that the nose stops at the stick's direction instead of overshooting.
  s.Frames(62);
  EXPECT_NEAR(NoseAngle(*p), 90.f, 1e-2f);
  // Compared exactly, since turning must not push the plane sideways out of its flight plane.
  EXPECT_EQ(p->GetTransform().Position().x, 0.f);
}

TEST(FlightTest, FirstLevelLimitsTheStickForFiveSeconds) {
  PlaneScene s(1);
  FixedJoystick* j = MakeJoystick(s.world);
  s.Frames(1);
  j->Steer({0, 1});
  // A push straight up is flattened to a slope of 0.2, about 11 degrees above level, and comes out
  // at unit length: roughly (0.98, 0.20).
  const Vec2 limited = glm::normalize(Vec2(1, 0.2f));
  EXPECT_NEAR(j->Direction().x, limited.x, 1e-5f);
  EXPECT_NEAR(j->Direction().y, limited.y, 1e-5f);
  s.world.GetTime().timeScale = 0;  // the delay runs on real time
  // 601 frames are 5.008 s, just past the five seconds.
  s.Frames(601);
  // The stick is pushed again so that the direction is worked out anew without the limit.
  j->Steer({0, 1});
  EXPECT_EQ(j->Direction(), Vec2(0, 1));

  // Building this scene also changes the stored current level to 2, which is shared by both
  // worlds, so nothing may be checked on the first scene after it.
  PlaneScene other(2);
  FixedJoystick* j2 = MakeJoystick(other.world);
  other.Frames(1);
  j2->Steer({0, 1});
  EXPECT_EQ(j2->Direction(), Vec2(0, 1));
}

TEST(FlightTest, StickOptionsShapeTheDirection) {
  // Level 4 keeps the first level's limit out of the way, so the options alone shape the result.
  PlaneScene s(4);
  FixedJoystick* j = MakeJoystick(s.world);
  s.Frames(1);
  // The pushes need not have unit length: {3, 4} has length 5 and becomes {0.6, 0.8}. With
  // snapping on, the wanted values are whole units per axis, so a diagonal gives {1, 1} and not
  // {0.71, 0.71}.
  struct Case {
    AxisOptions axis;
    bool snap;
    float deadZone;
    Vec2 stick, want;
  } cases[] = {
      {AxisOptions::Both, false, 0, {3, 4}, {0.6f, 0.8f}},
      {AxisOptions::Horizontal, false, 0, {3, 4}, {0.6f, 0}},  // normalised first, then one axis kept
      {AxisOptions::Vertical, false, 0, {3, 4}, {0, 0.8f}},
      {AxisOptions::Both, true, 0, {0.2f, 1}, {0, 1}},   // within 22.5 degrees of up: x snaps to 0
      {AxisOptions::Both, true, 0, {1, 0.3f}, {1, 0}},   // near horizontal: y snaps to 0
      {AxisOptions::Both, true, 0, {1, 1}, {1, 1}},      // diagonal keeps both
      {AxisOptions::Both, false, 1.f, {1, 1}, {0, 0}},   // a dead zone of 1 swallows every direction
  };
  // One joystick serves all rows, so each row sets every option again and nothing carries over
  // from the row before. The options must be in place before Steer, which applies them.
  for (const auto& c : cases) {
    j->axisOptions = c.axis;
    j->snapX = j->snapY = c.snap;
    j->deadZone = c.deadZone;
    j->Steer(c.stick);
    EXPECT_NEAR(j->Direction().x, c.want.x, 1e-5f) << c.stick.x << "," << c.stick.y;
    EXPECT_NEAR(j->Direction().y, c.want.y, 1e-5f) << c.stick.x << "," << c.stick.y;
  }
  // After access is disabled a push must raise no move event at all, which is why calls are
  // counted instead of the direction being read.
  j->DisableAccess();
  int moves = 0;
  // The event is static and the listener holds a reference to a local, so the address of that
  // local serves as the key for taking it off again.
  Joystick::OnJoystickMove.Add(&moves, [&](Vec2) { ++moves; });
  j->Steer({1, 0});
  Joystick::OnJoystickMove.RemoveAll(&moves);
  EXPECT_EQ(moves, 0);
}

TEST(FlightTest, JoystickOutsideACanvasSaysSo) {
  PlaneScene s;
  // The capture has to exist before the component wakes, or the error would be logged unseen.
  LogCapture log;
  s.world.CreateObject("loose")->AddComponent<FixedJoystick>();
  s.Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The Joystick is not placed inside a canvas"));
}

// Two nested areas are checked. The outer box clamps the position, and the smaller play area only
// decides whether the plane counts as inside. A plane at z -130 shows the gap between them: it is
// not moved, yet it is outside.
TEST(FlightTest, BoundaryBoxAndPlayArea) {
  PlaneScene s(3);
  auto* gen = fixture::AddGenerator(s.world, {fixture::Layout({2, 2, 2})});
  Plane* p = s.MakePlane();
  auto* b = p->GetObject().AddComponent<PlaneBoundaryController>();
  s.Frames(2);
  // With this layout the top is 122.5, so the box ends at 142.5 and the lower bound of 100 on the
  // box height does not come into play.
  const float top = gen->HighestPlatformHeight() + 100;  // (2 + 1) * 7.5 + 100
  const float end = gen->RightMostSocketTransformPosition().z;
  EXPECT_FLOAT_EQ(b->maxPlayAreaYPosition, top);
  EXPECT_FLOAT_EQ(b->maxBoundaryYPosition, std::max(top + 20, 100.f));
  EXPECT_FLOAT_EQ(b->minBoundaryZPosition, -140);
  EXPECT_FLOAT_EQ(b->maxBoundaryZPosition, end + 120);
  struct Case {
    Vec3 at, clamped;
    bool inside;
  } cases[] = {
      {{0, 30, 0}, {0, 30, 0}, true},
      {{0, 0, 0}, {0, 0, 0}, false},  // the ground line counts as outside
      {{0, -5, 0}, {0, 0, 0}, false},
      {{0, 500, 0}, {0, top + 20, 0}, false},
      {{0, 30, -200}, {0, 30, -140}, false},
      {{0, 30, -130}, {0, 30, -130}, false},
      {{0, 30, end + 500}, {0, 30, end + 120}, false},
  };
  // The level is not started, so the plane does not fly on by itself and the clamped position can
  // be compared exactly after one frame.
  for (const auto& c : cases) {
    p->GetTransform().SetPosition(c.at);
    s.Frames(1);
    EXPECT_EQ(p->GetTransform().Position(), c.clamped) << c.at.y << "," << c.at.z;
    EXPECT_EQ(b->IsPlaneInsidePlayArea(), c.inside) << c.at.y << "," << c.at.z;
  }
  // The same layout would give 122.5 on a later level, but the first level has a fixed ceiling of
  // 50.
  PlaneScene first(1);
  fixture::AddGenerator(first.world, {fixture::Layout({2, 2, 2})});
  auto* b1 = first.MakePlane()->GetObject().AddComponent<PlaneBoundaryController>();
  first.Frames(2);
  EXPECT_FLOAT_EQ(b1->maxPlayAreaYPosition, 50);
}

// The layout is the same for the three levels, so the differences in the start come from the level
// number: level 1 starts much closer, and level 3 starts at 20 although the first platform is at
// 30.
TEST(FlightTest, BuilderPlacesThePlaneByLevel) {
  struct Case {
    int level;
    Vec3 start;
  } cases[] = {{1, {0, 30, -25}}, {3, {0, 20, -100}}, {7, {0, 30, -100}}};
  for (const auto& c : cases) {
    PlaneScene s(c.level);
    std::vector<LevelData> layouts(10, fixture::Layout({0, 0}, 6));  // first platform on row 0 of 6: height 30
    SceneObject* tpl = s.world.CreateTemplate("plane1");
    auto* tp = tpl->AddComponent<Plane>();
    (void)tp;
    // No upgrade is stored here, so the plane takes the first entry of each table: speed 15, turn
    // rate 90 and health 120.
    PlaneData data;
    data.id = 1;
    data.speedUpgradeDatas = {{15, 100}, {18, 200}};
    data.pitchUpgradeDatas = {{90, 100}};
    data.healthUpgradeDatas = {{120, 100}};
    SceneObject* bo = s.world.CreateObject("builder");
    // The builder stays inactive until its templates, data and generator are set, because it
    // builds when it wakes.
    bo->SetActive(false);
    auto* builder = bo->AddComponent<PlaneBuilder>();
    builder->planeTemplates = {tpl};
    builder->planeDatas = {data};
    auto* gen = fixture::AddGenerator(s.world, layouts);
    builder->levelGenerator = gen;
    Plane* announced = nullptr;
    // Listening starts before the builder is activated so that the announcement is not missed.
    PlaneBuilder::OnBuiltPlane.Add(&announced, [&](Plane* p) { announced = p; });
    bo->SetActive(true);
    s.Frames(1);
    // Removed before the assertion below, which may leave the test early and would otherwise leave
    // a static event pointing at a dead local.
    PlaneBuilder::OnBuiltPlane.RemoveAll(&announced);
    ASSERT_NE(announced, nullptr) << c.level;
    EXPECT_EQ(announced->GetTransform().Position(), c.start) << c.level;
    EXPECT_FLOAT_EQ(announced->MoveSpeed(), 15);
    EXPECT_FLOAT_EQ(announced->RotateSpeed(), 90);
    EXPECT_FLOAT_EQ(announced->CurrentHealth(), 120);
    // The level manager must have taken up the very plane that was announced.
    EXPECT_EQ(s.gm->plane.Get(), announced);
  }
}

// Stored levels count from 1, so level 2 reads the second entry. Each stat is fitted on its own
// and gives its own warning: speed -2 with pitch 4 gives two, while the valid health level adds
// none.
TEST(FlightTest, StoredUpgradeLevelOffTheTableFitsTheNearestEntryWithAWarning) {
  struct Case {
    int speed, pitch, health;  // stored levels
    float moveSpeed, rotateSpeed, maxHealth;
    size_t warnings;
  } cases[] = {
      {2, 1, 1, 18, 90, 120, 0},
      {9, 1, 1, 18, 90, 120, 1},   // past the end: the last entry
      {-2, 4, 1, 15, 95, 120, 2},  // before the start: the first entry
      {1, 1, 7, 15, 90, 150, 1},   // never 0 health, which would ignore every hit
  };
  for (const auto& c : cases) {
    PlaneScene s(2);
    // Stored under plane id 1, the id of the data below, and before the builder wakes and reads
    // them.
    PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType::Speed, 1, c.speed);
    PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType::Pitch, 1, c.pitch);
    PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType::Health, 1, c.health);
    SceneObject* tpl = s.world.CreateTemplate("plane1");
    tpl->AddComponent<Plane>();
    PlaneData data;
    data.id = 1;
    data.speedUpgradeDatas = {{15, 100}, {18, 200}};
    data.pitchUpgradeDatas = {{90, 100}, {95, 100}};
    data.healthUpgradeDatas = {{120, 100}, {150, 100}};
    SceneObject* bo = s.world.CreateObject("builder");
    bo->SetActive(false);
    auto* builder = bo->AddComponent<PlaneBuilder>();
    builder->planeTemplates = {tpl};
    builder->planeDatas = {data};
    // Opened just before the build, so the count holds no warnings from the setup above.
    LogCapture log;
    bo->SetActive(true);
    s.Frames(1);
    Plane* p = builder->plane.Get();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->MoveSpeed(), c.moveSpeed) << c.speed;
    EXPECT_FLOAT_EQ(p->RotateSpeed(), c.rotateSpeed) << c.pitch;
    EXPECT_FLOAT_EQ(p->MaxHealth(), c.maxHealth) << c.health;
    EXPECT_FLOAT_EQ(p->CurrentHealth(), c.maxHealth);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << c.speed << " " << c.pitch << " " << c.health;
  }
}

// Follows a revive through its grace period: full health and a lift of 20, from height 12 to 32,
// then a kinematic, see-through plane that takes no rotation input until the time is up.
TEST(FlightTest, ReviveLiftsTurnsUpAndGivesTwoRealSecondsOfGrace) {
  PlaneScene s;
  Plane* p = s.MakePlane("plane", {0, 12, 300});
  auto* input = p->GetObject().AddComponent<PlaneInputController>();
  auto* revive = p->GetObject().AddComponent<PlaneReviveController>();
  revive->material = MakeMaterial(Vec4(0.8f, 0.7f, 0.2f, 1));
  // The end of the grace brings back this colour, so it is taken while the material is still
  // opaque.
  revive->originalColor = revive->material->GetColor();
  s.Frames(1);
  s.Start();
  // More than the plane's 100 health, so it is surely destroyed before the revive.
  p->TakeDamage(1000);
  bool revived = false;
  PlaneReviveController::OnPlaneRevived.Add(&revived, [&] { revived = true; });
  revive->Revive();
  // The listener comes off right after the call, so the event must be raised inside Revive and not
  // in a later frame.
  PlaneReviveController::OnPlaneRevived.RemoveAll(&revived);
  EXPECT_TRUE(revived);
  EXPECT_FLOAT_EQ(p->CurrentHealth(), p->MaxHealth());
  EXPECT_EQ(p->GetTransform().Position(), Vec3(0, 32, 300));
  EXPECT_NEAR(p->GetTransform().Forward().y, 1.f, 1e-5f);
  EXPECT_TRUE(p->rigidBody->IsKinematic());
  EXPECT_FALSE(input->isRotationInputEnabled);
  EXPECT_FLOAT_EQ(revive->material->GetColor().w, 0.25f);
  EXPECT_EQ(revive->material->renderQueue, 3000);
  s.world.GetTime().timeScale = 0.25f;  // grace is real time
  // 239 frames are 1.99 s and two more make 2.008 s, on either side of the limit. In scaled time
  // that would be only about half a second.
  s.Frames(239);
  EXPECT_TRUE(p->rigidBody->IsKinematic());
  s.Frames(2);
  EXPECT_FALSE(p->rigidBody->IsKinematic());
  EXPECT_TRUE(input->isRotationInputEnabled);
  EXPECT_FLOAT_EQ(revive->material->GetColor().w, 1.f);
  EXPECT_EQ(revive->material->renderQueue, 2000);
  EXPECT_FALSE(revive->material->IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT"));
}

// Checks first which camera is active before the start, in forward flight and in a climb, then
// that a running shake moves over to the new camera when the heading changes.
TEST(FlightTest, CamerasFollowTheHeadingAndShakesFade) {
  PlaneScene s;
  SceneObject* rig = s.world.CreateObject("rig");
  auto* cm = rig->AddComponent<CameraManager>();
  for (auto* field : {&cm->forwardVirtualCamera, &cm->backwardVirtualCamera, &cm->gameStartVirtualCamera})
    *field = s.world.CreateObject("vcam", rig)->AddComponent<VirtualCamera>();
  // The manager takes the noise channels at creation: wake it after the cameras are set.
  rig->SetActive(false);
  rig->SetActive(true);
  cm->forwardVirtualCameraChannelPerlin = cm->forwardVirtualCamera;
  cm->backwardVirtualCameraChannelPerlin = cm->backwardVirtualCamera;
  Plane* p = s.MakePlane();
  p->GetObject().AddComponent<PlaneCameraController>();
  s.Frames(1);
  EXPECT_EQ(cm->currentCameraFocusDirection, CameraType::GameStart);
  EXPECT_TRUE(cm->gameStartVirtualCamera->Enabled());
  s.Start();
  s.Frames(1);
  EXPECT_EQ(cm->currentCameraFocusDirection, CameraType::Forward);
  p->GetTransform().SetForward({0, 1, 0});  // straight up counts as backward
  s.Frames(1);
  EXPECT_EQ(cm->currentCameraFocusDirection, CameraType::Backward);
  EXPECT_TRUE(cm->backwardVirtualCamera->Enabled());
  EXPECT_FALSE(cm->forwardVirtualCamera->Enabled());
  EXPECT_FALSE(cm->gameStartVirtualCamera->Enabled());

  cm->ShakeCamera(7.5f, 0.5f);
  s.Frames(30);
  // 30 frames are half of the 0.5 s shake, and the fade is linear, so about 3.75 of the 7.5 is
  // left.
  EXPECT_NEAR(cm->backwardVirtualCamera->noise.amplitudeGain, 7.5f * 0.5f, 0.1f);
  p->GetTransform().SetForward({0, 0, 1});
  s.Frames(2);  // the old camera's noise drops; the fade goes on on the new one
  EXPECT_EQ(cm->backwardVirtualCamera->noise.amplitudeGain, 0.f);
  EXPECT_GT(cm->forwardVirtualCamera->noise.amplitudeGain, 0.f);
  // By now 72 frames, or 0.6 s, have passed since the shake began, so the fade must have reached
  // exactly zero.
  s.Frames(40);
  EXPECT_EQ(cm->forwardVirtualCamera->noise.amplitudeGain, 0.f);
}

// The camera stands at z 100 when the win is raised, so it ends at 100 - 200 = -100. Had the drift
// been measured from the later position of 150, it would end at -50.
TEST(FlightTest, LevelEndDriftEndsTwoHundredBehindWhereTheCameraWasAtTheEnd) {
  PlaneScene s;
  SceneObject* rig = s.world.CreateObject("rig");
  auto* cm = rig->AddComponent<CameraManager>();
  for (auto* field : {&cm->forwardVirtualCamera, &cm->backwardVirtualCamera, &cm->gameStartVirtualCamera})
    *field = s.world.CreateObject("vcam", rig)->AddComponent<VirtualCamera>();
  SceneObject* cam = &cm->forwardVirtualCamera->GetObject();
  cam->GetTransform().SetPosition({0, 40, 100});
  s.Frames(1);
  GameManager::OnGameWin.Raise();
  cam->GetTransform().SetPosition({0, 40, 150});  // still following the plane during the wait
  // 22 s of frames cover both the wait and the whole drift.
  s.Frames(120 * 22);
  EXPECT_NEAR(cam->GetTransform().Position().z, -100.f, 1e-3f);
}

TEST(FlightTest, TouchOnTheStickSteersByDirectionNotDistance) {
  PlaneScene s(4);
  auto& events = s.world.AddSubsystem<ui::UiEventSystem>(s.world);
  events.screen.width = 1280;
  events.screen.height = 720;
  ui::RectTransform* canvas = ui::CreateCanvas(s.world, "HUD");
  ui::JoystickWidget widget = ui::CreateJoystickWidget(s.world, *canvas, 320.f, {0.13f, 0.24f});
  SceneObject* o = &widget.root->GetObject();
  // The widget is put to sleep so that the joystick wakes with its background and handle already
  // set.
  o->SetActive(false);
  auto* j = o->AddComponent<FixedJoystick>();
  j->background = widget.background;
  j->handle = widget.handle;
  o->SetActive(true);
  s.Frames(1);
  const Vec2 centre = widget.background->ScreenPosition();
  // The push is about 14 units long, far less than the drag that follows, yet the direction must
  // have full length, so both parts are the square root of 0.5.
  events.PointerDown(0, centre.x + 10, centre.y + 10);  // a short push up and right
  EXPECT_TRUE(s.gm->GameStarted());
  EXPECT_NEAR(j->Direction().x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(j->Direction().y, std::sqrt(0.5f), 1e-4f);
  events.PointerMove(0, centre.x, centre.y + 60);  // drag straight up, further out
  EXPECT_NEAR(j->Direction().x, 0.f, 1e-4f);
  EXPECT_NEAR(j->Direction().y, 1.f, 1e-4f);
  events.PointerUp(0, centre.x, centre.y + 60);
  EXPECT_NEAR(j->Direction().y, 1.f, 1e-4f);  // releasing keeps the last direction
}
