/*
 * Runs the in-game tutorial in a small campaign scene and checks its arrow, enemy rings,
 * instruction text, ghost plane and bomb button. The fixture builds the scene, announces the
 * enemies and then the plane, steps one frame and starts the game. A test then moves or damages
 * enemies, writes a bomb path or turns the stick, and steps again, because the tutorial reacts
 * during a frame. The events used are static and shared by all worlds, so a world or listener has
 * to be gone before the next one counts on them. The last test checks an enemy marker alone,
 * without the tutorial manager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PlaneFixture.h"
#include "content/GameLayers.h"
#include "content/TutorialContent.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/EnemyManager.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Builder.h"
#include "engine/ui/EventSystem.h"
#include "plane/FixedJoystick.h"
#include "plane/PlaneBuilder.h"
#include "plane/PlaneInitializer.h"
#include "play/InGameTutorialManager.h"
#include "play/TutorialEnemyUIController.h"
#include "play/TutorialPlaneController.h"
#include "weapons/Bomber.h"

using namespace engine;

namespace {
// Side view as in the level: the camera on +X looking back at the play plane, centred on the plane.
constexpr float kPlaneHeight = 30;
// Level with the camera and straight in front of it, so this point falls in the middle of the
// picture.
const Vec3 kPlaneAt{0, kPlaneHeight, 0};
// From 60 units away a 50 degree view reaches 60 * tan(25), about 28 units, above and below the
// centre. Being 300 units to the side would take a picture more than ten times as wide as it is
// high.
const Vec3 kOffScreenAhead{0, kPlaneHeight, 300};

bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

// A campaign scene with the tutorial as the level builds it, a registered plane carrying a bomber
// whose preview the test writes, one enemy per position, a HUD bomb button and the joystick.
struct Tutorial {
  // The level is set before the scene is built, since it decides which tutorial parts are active.
  // The enemies are given as world positions, and their order matters to the tests.
  Tutorial(int level, std::vector<Vec3> enemyAt) {
    LevelDataHandler::SetCurrentLevel(level);
    world.AddSubsystem<PhysicsWorld>();
    world.AddSubsystem<ui::UiEventSystem>(world);
    world.AddScene("campaign", [this, enemyAt](Scene&) {
      layers::Define(world);
      fixture::AddSceneRegistry(world);
      em = world.CreateObject("enemies")->AddComponent<EnemyManager>();
      fixture::AddGenerator(world, std::vector<LevelData>(10, fixture::Layout({2, 2, 2})));
      gm = fixture::AddCampaignManager(world, em, nullptr);

      SceneObject* camObject = world.CreateObject("Main Camera");
      camObject->SetTag("MainCamera");
      // Looking along -X puts +Z, the way ahead, on the right of the screen and -Z on the left.
      camObject->GetTransform().SetPositionAndRotation({60, kPlaneHeight, 0}, math::LookRotation({-1, 0, 0}));
      camera = camObject->AddComponent<Camera>();
      camera->fieldOfView = 50;

      SceneObject* po = world.CreateObject("plane");
      po->GetTransform().SetPosition(kPlaneAt);
      plane = po->AddComponent<Plane>();
      plane->SetMaxHealth(100);
      plane->SetCurrentHealth(100);
      po->AddComponent<PlaneInitializer>();
      SceneObject* bo = world.CreateObject("bomber", po);
      line = bo->AddComponent<LineRenderer>();
      bomber = bo->AddComponent<Bomber>();
      bomber->lineRenderer = line;
      bomber->SetEnabled(false);  // the test writes the predicted path itself

      for (const Vec3& at : enemyAt) enemies.push_back(Enemy(at, 80));

      ui::RectTransform* canvas = ui::CreateCanvas(world, "HUD");
      bombButton = ui::CreateButton(world, "BombButton", *canvas, {200, 200}, "", ui::colors::kWhite);
      SceneObject* stickObject = world.CreateObject("Joystick", &canvas->GetObject());
      stickObject->AddComponent<ui::RectTransform>();
      stick = stickObject->AddComponent<FixedJoystick>();

      TutorialRefs refs;
      refs.gameManager = gm;
      refs.enemyManager = em;
      refs.mainCamera = camera;
      refs.hudCanvas = canvas;
      refs.bombButton = bombButton;
      tutorial = AddInGameTutorial(world, refs);
    });
    // The scene function has run by the time this returns, so the pointers it fills in can be used
    // right below.
    world.LoadSceneNow(0);
    // Announced in the order of the positions passed in, and only after the tutorial exists to
    // hear it. The tests rely on that order: entry i of the tutorial's list and ring i belong to
    // enemies[i].
    for (fixture::Target* e : enemies) LevelGenerator::OnEnemyAdded.Raise(&e->GetObject());
    PlaneBuilder::OnBuiltPlane.Raise(plane);
    Frames(1);
    gm->StartGame({1, 0});
  }

  // The maximum stays 80 whatever the health, so a health of 0 gives a wreck that still has its
  // collider. A test that calls this itself gets an enemy that is neither announced nor added to
  // `enemies`; the bomb check can find it by its collider, but nothing here gives it a ring.
  fixture::Target* Enemy(Vec3 at, float health) {
    SceneObject* o = world.CreateObject("truck");
    o->SetLayer(layers::kEnemy);
    o->GetTransform().SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize({4, 2, 4});
    auto* t = o->AddComponent<fixture::Target>();
    t->max = 80;
    t->current = health;
    o->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::NormalVehicles;
    return t;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }
  // Adding a half rounds to the nearest frame, so a product just under a whole number does not
  // lose one: 0.2 s gives 24 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 120 + 0.5f)); }

  bool ArrowShown() const { return tutorial->tutorialArrowTranform->ActiveInHierarchy(); }
  Vec3 ArrowForward() const { return tutorial->tutorialArrowTranform->GetTransform().Forward(); }
  // Measured from the ghost plane, which rides on the real one. The enemy must not sit exactly
  // there, as a zero vector has no direction.
  Vec3 DirectionTo(const fixture::Target* e) const {
    return glm::normalize(e->GetTransform().Position() - tutorial->tutorialPlane->GetTransform().Position());
  }
  // Null when there are fewer rings than that, which RingShown turns into false. Levels without
  // tutorial enemies can therefore be checked with the same call.
  ui::Image* Ring(size_t i) const { return i < tutorial->focusImages.size() ? tutorial->focusImages[i].Get() : nullptr; }
  bool RingShown(size_t i) const { return Ring(i) && Ring(i)->GetObject().ActiveInHierarchy(); }
  bool TextShown() const { return tutorial->destroyEnemyText->GetObject().ActiveInHierarchy(); }
  bool Wiggling() const { return tutorial->bombButtonJiggleAnimation->IsPlaying(); }

  // Declared before the world so that it is destroyed after it. The raw pointers below belong to
  // objects in the world's scene and are good only as long as that scene is loaded.
  fixture::Progress progress;
  World world;
  EnemyManager* em = nullptr;
  CampaignGameManager* gm = nullptr;
  Camera* camera = nullptr;
  Plane* plane = nullptr;
  LineRenderer* line = nullptr;
  Bomber* bomber = nullptr;
  std::vector<fixture::Target*> enemies;
  ui::Button* bombButton = nullptr;
  FixedJoystick* stick = nullptr;
  InGameTutorialManager* tutorial = nullptr;
};
}  // namespace

TEST(InGameTutorialTest, TutorialPartsOnlyOnTheFirstLevelsButTheWayOutOnEvery) {
  struct Case {
    int level;
    bool tutorial;
  } cases[] = {{1, true}, {4, true}, {5, false}, {12, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.level);
    // 10 below and 20 ahead of the plane, well inside the 28 units the view reaches from its
    // centre.
    Tutorial t(k.level, {kPlaneAt + Vec3(0, -10, 20)});
    EXPECT_EQ(t.tutorial->tutorialEnemies.size(), k.tutorial ? 1u : 0u);
    EXPECT_EQ(t.tutorial->tutorialPlaneMeshParent->ActiveInHierarchy(), k.tutorial);
    EXPECT_EQ(t.tutorial->focusCanvas->Enabled(), k.tutorial);
    EXPECT_EQ(t.RingShown(0), k.tutorial);  // the enemy is on screen from the start
    EXPECT_FALSE(t.ArrowShown());
    // The instruction runs on real time: from 1 s to 8 s after the start, even while paused.
    t.world.GetTime().timeScale = 0;
    // The four waits add up to 0.9, 1.1, 7.9 and 8.1 s, so each end of the text's time is checked
    // from both sides.
    t.Seconds(0.9f);
    EXPECT_FALSE(t.TextShown());
    t.Seconds(0.2f);
    EXPECT_EQ(t.TextShown(), k.tutorial);
    t.Seconds(6.8f);
    EXPECT_EQ(t.TextShown(), k.tutorial);
    t.Seconds(0.2f);
    EXPECT_FALSE(t.TextShown());
    t.world.GetTime().timeScale = 1;

    t.enemies[0]->TakeDamage(1000);
    t.Frames(1);
    // The way out is shown once no enemy health is left, so this has to hold before the arrow is
    // checked. It then points straight ahead, on levels with and without the tutorial.
    ASSERT_LE(t.em->CurrentEnemyHealth(), 0.f);
    EXPECT_TRUE(t.ArrowShown());
    EXPECT_TRUE(t.tutorial->tutorialArrowSpriteRenderer->Enabled());
    EXPECT_TRUE(Near(t.ArrowForward(), {0, 0, 1}));
    EXPECT_FALSE(t.RingShown(0));
  }
}

TEST(InGameTutorialTest, ArrowBreathesBetweenFullAndATenth) {
  Tutorial t(5, {});
  // Starting at the opposite ends lets the first samples replace both values. The 240 frames cover
  // 2 s, which must be long enough for the alpha to reach both its lowest and its highest point.
  float lo = 1, hi = 0;
  for (int i = 0; i < 240; ++i) {
    t.Frames(1);
    lo = std::min(lo, t.tutorial->tutorialArrowSpriteRenderer->color.w);
    hi = std::max(hi, t.tutorial->tutorialArrowSpriteRenderer->color.w);
  }
  EXPECT_NEAR(lo, 0.1f, 0.02f);
  EXPECT_NEAR(hi, 1.f, 0.02f);
}

TEST(InGameTutorialTest, NoEnemySeenForThreeSecondsAimsAtTheFirstAnnounced) {
  // Both off screen; the first announced is behind and below, so aiming at it is unmistakable.
  Tutorial t(1, {{0, 0, -300}, kOffScreenAhead});
  EXPECT_TRUE(t.ArrowShown());
  t.world.GetTime().timeScale = 0;  // the wait is on real time
  t.Seconds(2.9f);
  EXPECT_TRUE(Near(t.ArrowForward(), {0, 0, 1}));
  EXPECT_FALSE(t.tutorial->isAnyEnemyInViewOnce);
  // Takes the wait from 2.9 to 3.1 s. The arrow swings from +Z to about (0, -0.1, -0.995), the
  // direction from (0, 30, 0) to (0, 0, -300).
  t.Seconds(0.2f);
  EXPECT_TRUE(t.tutorial->isAnyEnemyInViewOnce);
  // The enemy was never in view, yet it is recorded as the last one to leave, which gives the
  // arrow its target. It still gets no ring.
  EXPECT_EQ(t.tutorial->LastEnemyWentOutOfView(), &t.tutorial->tutorialEnemies[0]);
  EXPECT_TRUE(Near(t.ArrowForward(), t.DirectionTo(t.enemies[0])));
  EXPECT_FALSE(t.RingShown(0));
  EXPECT_FALSE(t.RingShown(1));
}

TEST(InGameTutorialTest, TheOnlyEnemyInViewLeavingBringsTheArrowBackAtItThenToTheFirstLiving) {
  // One enemy in view, one far ahead and one far behind. With two left alive on opposite sides,
  // the last check can tell the first in the list from the other.
  Tutorial t(1, {kPlaneAt + Vec3(0, -10, 15), kOffScreenAhead, kPlaneAt + Vec3(0, -10, -300)});
  fixture::Target* seen = t.enemies[0];
  EXPECT_FALSE(t.ArrowShown());
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 1);
  EXPECT_TRUE(t.RingShown(0));
  EXPECT_FALSE(t.RingShown(1));

  // Its ring follows it wherever it goes.
  seen->GetTransform().SetPosition(kPlaneAt + Vec3(0, -12, 25));
  t.Frames(1);
  // The ring sits over the enemy's position plus a world offset, so the same offset goes into the
  // expected point. Only x and y are compared, to within half a pixel, as depth means nothing for
  // the ring.
  const Vec3 s = t.camera->WorldToScreenPoint(seen->GetTransform().Position() + t.tutorial->focusPositionOffsetInWorld);
  EXPECT_TRUE(Near(Vec3(Vec2(t.Ring(0)->GetTransform().Position()), 0), {s.x, s.y, 0}, 0.5f));

  seen->GetTransform().SetPosition({0, 10, -200});
  t.Frames(1);
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 0);
  EXPECT_TRUE(t.ArrowShown());
  EXPECT_TRUE(Near(t.ArrowForward(), t.DirectionTo(seen)));
  EXPECT_TRUE(t.RingShown(0));  // off screen, still marked

  // Destroyed off screen: the arrow turns to the first enemy of the list still alive.
  seen->TakeDamage(1000);
  t.Frames(1);
  EXPECT_FALSE(t.RingShown(0));
  EXPECT_TRUE(t.ArrowShown());
  // Leaving the view already took this enemy off the count, so its destruction must not take it
  // off again and give -1.
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 0);
  EXPECT_TRUE(Near(t.ArrowForward(), t.DirectionTo(t.enemies[1])));
}

TEST(InGameTutorialTest, DestroyingTheEnemyOnScreenPointsAtTheNextLiving) {
  // No enemy ever left the view, so the arrow has no target of its own when it comes back.
  Tutorial t(2, {kPlaneAt + Vec3(0, -10, 15), kOffScreenAhead});
  t.enemies[0]->TakeDamage(1000);
  t.Frames(1);
  EXPECT_FALSE(t.RingShown(0));
  // This enemy never left the view, so its destruction itself has to bring the count from 1 to 0;
  // otherwise the arrow would stay hidden.
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 0);
  EXPECT_TRUE(t.ArrowShown());
  EXPECT_TRUE(Near(t.ArrowForward(), t.DirectionTo(t.enemies[1])));
}

TEST(InGameTutorialTest, AnEnemyDestroyedOffScreenDoesNotUncountTheOneInView) {
  Tutorial t(1, {kPlaneAt + Vec3(0, -10, 15), kPlaneAt + Vec3(0, -10, -15)});
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 2);
  t.enemies[1]->GetTransform().SetPosition({0, 10, -300});
  t.Frames(1);
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 1);
  t.enemies[1]->TakeDamage(1000);
  t.Frames(1);
  // Still 1, for the enemy that remains on screen. Counting the destroyed one out a second time
  // would give 0 and bring the arrow back too early.
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 1);
  EXPECT_FALSE(t.ArrowShown());
  // The one in view leaves: the arrow comes back, at it.
  t.enemies[0]->GetTransform().SetPosition({0, 10, 300});
  t.Frames(1);
  EXPECT_EQ(t.tutorial->enemiesInViewCount, 0);
  EXPECT_TRUE(t.ArrowShown());
  EXPECT_TRUE(Near(t.ArrowForward(), t.DirectionTo(t.enemies[0])));
}

TEST(InGameTutorialTest, RingShrinksFromTwoThenPulsesToOnePointTwo) {
  Tutorial t(1, {kOffScreenAhead});
  // The enemy starts off screen and is moved in here, so the ring's animation begins at a known
  // frame.
  t.enemies[0]->GetTransform().SetPosition(kPlaneAt + Vec3(0, -10, 15));
  t.Frames(1);
  ASSERT_TRUE(t.RingShown(0));
  auto scale = [&] { return t.Ring(0)->GetTransform().LocalScale().x; };
  // The tolerance is wider here because the frame just stepped may already have shrunk the ring a
  // little: going from 2 to 1 evenly in a second would take off about 0.008 per frame.
  EXPECT_NEAR(scale(), 2.f, 0.05f);
  t.Seconds(1);
  EXPECT_NEAR(scale(), 1.f, 0.02f);
  t.Seconds(1);
  EXPECT_NEAR(scale(), 1.2f, 0.02f);
  t.Seconds(1);
  EXPECT_NEAR(scale(), 1.f, 0.02f);
}

// The results are raised directly, without playing to a win or a loss. Each half has its own
// scope, so the first world is destroyed before the second is built and only one tutorial hears
// each event.
TEST(InGameTutorialTest, WinHidesGhostAndRingsLossHidesArrowAndRings) {
  {
    Tutorial t(1, {kPlaneAt + Vec3(0, -10, 15), kOffScreenAhead});
    GameManager::OnGameWin.Raise();
    EXPECT_FALSE(t.tutorial->tutorialPlaneMeshParent->ActiveInHierarchy());
    EXPECT_FALSE(t.RingShown(0));
  }
  {
    Tutorial t(3, {kPlaneAt + Vec3(0, -10, 15), kOffScreenAhead});
    // Sends the enemy out of view so that the arrow is up; its ring stays on as well. The loss
    // then has both to hide, while the ghost stays visible.
    t.enemies[0]->GetTransform().SetPosition({0, 10, -300});
    t.Frames(1);
    ASSERT_TRUE(t.ArrowShown());
    GameManager::OnGameLose.Raise();
    EXPECT_FALSE(t.ArrowShown());
    EXPECT_FALSE(t.RingShown(0));
    EXPECT_TRUE(t.tutorial->tutorialPlaneMeshParent->ActiveInHierarchy());
  }
}

TEST(InGameTutorialTest, BombButtonWigglesOnlyWhileTheImpactSphereTouchesALiveVehicle) {
  // The path ends under the ground (top at y = 0): the bomb comes down at the last point above it.
  const std::vector<Vec3> path = {{0, 30, 0}, {0, 20, 5}, {0, 10, 10}, {0, -5, 15}};
  // The vehicle's box reaches 2 along z from its centre, so at 4.5 away its near side is 2.5 from
  // the impact, and at 7.5 it is 5.5 away, beyond the reach of 5. The third vehicle is within 4 of
  // the underground end but more than 9 from this point, so it catches a search made around the
  // wrong end.
  const Vec3 impact = path[2];
  struct Case {
    const char* what;
    Vec3 vehicleAt;
    float health;
    bool wiggles;
  } cases[] = {
      {"live vehicle within 5 of the impact", impact + Vec3(0, 0, 4.5f), 80, true},
      {"wreck at the impact", impact, 0, false},
      {"live vehicle only near the underground end", path.back() + Vec3(0, 5, 0), 80, false},
      {"live vehicle just out of reach", impact + Vec3(0, 0, 7.5f), 80, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Tutorial t(1, {});
    SceneObject* ground = t.world.CreateObject("ground");
    ground->SetLayer(layers::kGround);
    ground->GetTransform().SetPosition({0, -1, 0});
    // Centred at y = -1 and 2 high, the box has its top at 0, between the path's point at y = 10
    // and its end at y = -5.
    ground->AddComponent<BoxCollider>()->SetSize({60, 2, 200});
    t.Enemy(k.vehicleAt, k.health);
    t.line->SetPositions(path);
    t.Frames(1);
    EXPECT_EQ(t.Wiggling(), k.wiggles);
    // Checked in the cases without a wiggle too, so that a wrong impact point cannot pass for a
    // correct miss.
    EXPECT_TRUE(Near(t.tutorial->lineRendererContactPoint, impact));
  }
}

TEST(InGameTutorialTest, BombWiggleKeepsGoingOverNothingAndStopsOverAWreck) {
  Tutorial t(1, {});
  fixture::Target* truck = t.Enemy({0, 10, 20}, 80);
  t.line->SetPositions({{0, 30, 0}, {0, 10, 20}});  // ends in the air: the end is the impact
  t.Frames(1);
  ASSERT_TRUE(t.Wiggling());
  EXPECT_TRUE(Near(t.tutorial->lineRendererContactPoint, {0, 10, 20}));

  // The new end is 40 units from the truck. With no vehicle in reach the animation is neither
  // started nor stopped, unlike over a wreck.
  t.line->SetPositions({{0, 30, 0}, {0, 10, 60}});  // nothing there: the wiggle plays on
  t.Frames(2);
  EXPECT_TRUE(t.Wiggling());

  truck->current = 0;  // back over it, now a wreck: stopped at once, the button straight again
  t.line->SetPositions({{0, 30, 0}, {0, 10, 20}});
  t.Frames(1);
  EXPECT_FALSE(t.Wiggling());
  // A wiggle stopped halfway could leave the button tilted or scaled, so stopping has to put both
  // back.
  EXPECT_TRUE(Near(t.bombButton->GetTransform().LocalEulerAngles(), {0, 0, 0}));
  EXPECT_TRUE(Near(t.bombButton->GetTransform().LocalScale(), {1, 1, 1}));

  t.line->SetPositionCount(0);  // no preview (reloading): nothing changes
  // The truck is alive again at the last known impact point, so the wiggle would restart here if
  // an empty path were still judged by that old point.
  truck->current = 80;
  t.Frames(1);
  EXPECT_FALSE(t.Wiggling());
}

TEST(InGameTutorialTest, GhostRidesOnThePlaneAndTurnsWithTheStick) {
  Tutorial t(1, {});
  TutorialPlaneController* ghost = t.tutorial->tutorialPlane.Get();
  EXPECT_EQ(ghost->GetObject().Parent(), &t.plane->GetObject());
  EXPECT_TRUE(Near(ghost->GetTransform().LocalPosition(), {0, 0, 0}));
  // Only the plane is moved; the ghost has to follow as its child.
  t.plane->GetTransform().SetPosition({0, 40, 55});
  struct Case {
    Vec2 stick;
    // The stick's x becomes z and its y stays y, so (0.6, -0.8) gives (0, -0.8, 0.6). The inputs
    // have length 1 and can be compared with a forward vector as they are.
    Vec3 forward;
  } cases[] = {{{1, 0}, {0, 0, 1}}, {{0, 1}, {0, 1, 0}}, {{-1, 0}, {0, 0, -1}}, {{0.6f, -0.8f}, {0, -0.8f, 0.6f}}};
  for (const auto& k : cases) {
    t.stick->SetInputDirection(k.stick);
    t.Frames(1);
    EXPECT_TRUE(Near(t.tutorial->tutorialPlaneMeshParent->GetTransform().Forward(), k.forward))
        << k.stick.x << "," << k.stick.y;
    EXPECT_TRUE(Near(t.tutorial->tutorialPlaneMeshParent->GetTransform().Position(), {0, 40, 55}));
  }
}

TEST(InGameTutorialTest, EnemyMarkerCountsAsInViewOnlyWellInsideTheScreen) {
  fixture::Progress progress;
  World world;
  world.AddSubsystem<ui::UiEventSystem>(world);
  world.CreateEmptyScene("level");
  SceneObject* camObject = world.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->GetTransform().SetPositionAndRotation({60, kPlaneHeight, 0}, math::LookRotation({-1, 0, 0}));
  Camera* cam = camObject->AddComponent<Camera>();
  cam->fieldOfView = 50;

  SceneObject* enemy = world.CreateObject("enemy");
  enemy->GetTransform().SetPosition({0, kPlaneHeight, -300});
  SceneObject* marker = world.CreateObject("Marker", enemy);
  marker->AddComponent<ui::RectTransform>()->SetSizeDelta({100, 100});
  marker->AddComponent<ui::Canvas>()->renderMode = ui::RenderMode::WorldSpace;
  ui::Image* ring = ui::CreateImage(world, "Ring", *marker->GetComponent<ui::RectTransform>(), {100, 100}, ui::colors::kWhite);
  auto* focus = enemy->AddComponent<TutorialEnemyUIController>();
  focus->focusImage = ring;
  int in = 0, off = 0;
  // The address of each counter is the key its listener is removed by. The listeners hold
  // references to these locals and the events outlive the test, so both are removed at the end; an
  // early return from a failed assertion skips that.
  TutorialEnemyUIController::OnEnemyGetInCameraView.Add(&in, [&] { ++in; });
  TutorialEnemyUIController::OnEnemyGetOffCameraView.Add(&off, [&] { ++off; });
  // Moves the enemy, steps one frame so the marker reacts, and returns where that position falls
  // on the screen.
  auto frame = [&](Vec3 at) {
    enemy->GetTransform().SetPosition(at);
    world.Step(1.f / 120);
    return cam->WorldToScreenPoint(at);
  };

  frame({0, kPlaneHeight, -300});
  EXPECT_FALSE(marker->GetComponent<ui::Canvas>()->Enabled());
  // On screen but within 200 px of the left edge: not yet in view.
  const Vec3 nearEdge = frame({0, kPlaneHeight, -42});
  // These two checks confirm the setup: the point's pixel position depends on the screen size, and
  // the case means something only between the edge and the inset.
  ASSERT_GT(nearEdge.x, 0.f);
  ASSERT_LT(nearEdge.x, TutorialEnemyUIController::kViewInsetPixels);
  EXPECT_FALSE(focus->InCamerView());
  EXPECT_EQ(in, 0);

  frame({0, kPlaneHeight, 0});
  EXPECT_TRUE(focus->InCamerView());
  EXPECT_TRUE(marker->GetComponent<ui::Canvas>()->Enabled());
  EXPECT_EQ(ring->color, ui::Color(1, 0, 0, 1));
  EXPECT_TRUE(Near(marker->GetTransform().Forward(), {1, 0, 0}));  // faces the camera
  world.Step(0.25f);
  EXPECT_GT(ring->GetTransform().LocalScale().x, 1.01f);

  // Still on screen but inside the inset, which already counts as leaving. Coming back makes the
  // second entry, hence two events in and one off.
  frame({0, kPlaneHeight, -42});
  frame({0, kPlaneHeight, 0});
  EXPECT_EQ(in, 2);
  EXPECT_EQ(off, 1);
  EXPECT_TRUE(marker->GetComponent<ui::Canvas>()->Enabled());  // stays on once seen
  TutorialEnemyUIController::OnEnemyGetInCameraView.RemoveAll(&in);
  TutorialEnemyUIController::OnEnemyGetOffCameraView.RemoveAll(&off);
}
