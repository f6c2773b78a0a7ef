/*
 * Lets enemy code run without the game's content. Builders create an object inactive, add its
 * components and values, and only then activate it, so code that runs on waking finds its settings
 * in place. The constructor makes just the camera rig; a test that needs the level's plane must
 * call Player itself.
 */
#pragma once
// A level-like scene for enemy tests: the plane scene with a registered player plane, a camera
// rig that records shakes, and builders for bare troops and vehicles.
#include "PlaneFixture.h"
#include "enemies/Character.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/EnemyManager.h"
#include "enemies/Vehicle.h"
#include "engine/render/CameraRig.h"
#include "plane/CameraManager.h"

namespace fixture {

// These are layer indices, not masks: SetLayer takes them as they are, while mask fields need
// Layers::Bit.
constexpr int kEnemyLayer = 12, kTroopLayer = 13, kThreatLayer = 14, kBlockerLayer = 10, kPlayerLayer = 11;

class EnemyScene : public PlaneScene {
 public:
  explicit EnemyScene(int level = 5) : PlaneScene(level) {
    SceneObject* rig = world.CreateObject("rig");
    // Inactive until the virtual camera is assigned, so the manager does not wake without it.
    rig->SetActive(false);
    cameras = rig->AddComponent<CameraManager>();
    cameras->currentVirtualCameraChannelPerlin = world.CreateObject("vcam", rig)->AddComponent<VirtualCamera>();
    rig->SetActive(true);
  }

  // The player's plane, registered as the level's plane.
  Plane* Player(Vec3 at = {0, 30, 0}, float health = 100) {
    Plane* p = MakePlane("player", at, health);
    p->GetObject().SetLayer(kPlayerLayer);
    ServiceLocator::ForSceneOf(*p)->Register<Plane>(p);
    return p;
  }

  Character* Troop(Vec3 at, float attackRange = 20, float fireRate = 1, bool fireFromStart = false) {
    SceneObject* o = world.CreateObject("troop");
    o->SetActive(false);
    o->SetLayer(kTroopLayer);
    o->GetTransform().SetPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the troop is not pushed or pulled down by the simulation and
    // needs no ground.
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->SetHeight(1.8f);
    // Half the height of 1.8, so the capsule spans y = 0 to 1.8 and the feet are at the object's
    // position.
    capsule->SetCenter({0, 0.9f, 0});
    auto* c = o->AddComponent<Character>();
    c->rigidbody = rb;
    c->attackRange = attackRange;
    c->FireRate = fireRate;
    c->changedFireRate = fireRate;
    c->fireFromStart = fireFromStart;
    c->HitDamage = 5;
    c->troopsBlockerLayerMask = Layers::Bit(kBlockerLayer);
    o->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Troops;
    o->SetActive(true);
    return c;
  }

  // A vehicle with a 4 x 2 x 6 body; `setup` runs before it wakes.
  template <class F>
  Vehicle* MakeVehicle(Vec3 at, F&& setup) {
    SceneObject* o = world.CreateObject("vehicle");
    o->SetActive(false);
    o->SetTag("Vehicle");
    o->SetLayer(kEnemyLayer);
    o->GetTransform().SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({4, 2, 6});
    // The box likewise rests on the origin, from y = 0 to 2.
    box->SetCenter({0, 1, 0});
    auto* v = o->AddComponent<Vehicle>();
    v->maxHealth = 100;
    v->arealDamageLayers = Layers::Bit(kEnemyLayer) | Layers::Bit(kTroopLayer);
    // Runs after the defaults above, so a test can override the health or the damage mask.
    setup(*v);
    o->SetActive(true);
    return v;
  }
  Vehicle* MakeVehicle(Vec3 at) {
    return MakeVehicle(at, [](Vehicle&) {});
  }

  bool Shaken() const { return cameras->startingIntensity > 0; }

  CameraManager* cameras = nullptr;
};
}  // namespace fixture
