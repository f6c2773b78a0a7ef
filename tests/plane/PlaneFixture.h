/*
 * Sets up the shared stage for the plane tests: a world with physics, a scene registry, a campaign
 * manager and planes made on request. Objects that need wiring are built inactive, given their
 * fields and then activated, so that they wake complete. Tests then call Start and Frames to begin
 * the level and move time on.
 */
#pragma once
// A level-like scene with physics, a registry, a level manager and one player plane.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "enemies/EnemyManager.h"
#include "foundation/LevelDataHandler.h"
#include "plane/Plane.h"
#include "play/CampaignGameManager.h"
#include "tests/support/LevelFixture.h"

namespace fixture {

// A target with health for ram tests.
struct Target : Behaviour<Target>, IDamageable, IExplodable {
  float max = 80, current = 80;
  bool exploded = false;
  Event<> damaged, explodedEvent;
  float MaxHealth() const override { return max; }
  float CurrentHealth() const override { return current; }
  void TakeDamage(float d) override {
    // A target that is already down ignores further hits, so it explodes once. Health is not
    // clamped: 80 less a hit of 100 leaves -20.
    if (current <= 0) return;
    current -= d;
    damaged.Raise();
    if (current <= 0) Explode();
  }
  Event<>& OnDamageTaken() override { return damaged; }
  bool IsExploded() const override { return exploded; }
  void SetIsExploded(bool v) override { exploded = v; }
  void Explode() override {
    exploded = true;
    explodedEvent.Raise();
  }
  Event<>& OnExplode() override { return explodedEvent; }
};

// The campaign level manager over the registry and generator given, woken once both are set.
inline CampaignGameManager* AddCampaignManager(World& w, EnemyManager* enemies, LevelGenerator* generator) {
  SceneObject* o = w.CreateObject("manager");
  o->SetActive(false);
  auto* gm = o->AddComponent<CampaignGameManager>();
  gm->enemyManager = enemies;
  gm->levelGenerator = generator;
  o->SetActive(true);
  return gm;
}

class PlaneScene {
 public:
  // The level is stored before the manager is created, so that the manager finds it on waking.
  // Tests that depend on the level pass their own.
  explicit PlaneScene(int level = 5) {
    LevelDataHandler::SetCurrentLevel(level);
    world.AddSubsystem<PhysicsWorld>();
    world.CreateEmptyScene("level");
    AddSceneRegistry(world);
    gm = world.CreateObject("manager")->AddComponent<CampaignGameManager>();
  }

  Plane* MakePlane(const std::string& name = "plane", Vec3 at = {0, 30, 0}, float health = 100) {
    SceneObject* o = world.CreateObject(name);
    o->SetActive(false);
    o->GetTransform().SetPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Physics forces neither move nor turn the plane at first; tests move it through its
    // transform.
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    o->AddComponent<BoxCollider>()->SetSize({2, 1, 3});
    SceneObject* rotate = world.CreateObject("rotate", o);
    SceneObject* mesh = world.CreateObject("mesh", rotate);
    auto* p = o->AddComponent<Plane>();
    p->rigidBody = rb;
    p->rotateObject = rotate;
    p->meshParent = mesh;
    p->SetMoveSpeed(20);
    p->SetRotateSpeed(90);
    p->SetMaxHealth(health);
    p->SetCurrentHealth(health);
    o->SetActive(true);
    return p;
  }

  SceneObject* Ground(Vec3 center, Vec3 size) {
    SceneObject* g = world.CreateObject("ground");
    g->SetTag("Ground");
    g->GetTransform().SetPosition(center);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }

  void Start() { gm->StartGame({1, 0}); }
  void Frames(int n) {
    // A fixed step of 1/120 s, so 120 frames make one second.
    for (int i = 0; i < n; ++i) world.Step(1.f / 120);
  }

  // Declared before the world, so it is built first and destroyed last, after the objects in the
  // world are gone.
  Progress progress;
  World world;
  CampaignGameManager* gm = nullptr;
};
}  // namespace fixture
