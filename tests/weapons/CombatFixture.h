/*
 * Sets up the world that the weapon tests share and gives them short calls for adding weapons,
 * targets and drops. The constructor defines the layers and fills the pools; MakeArmedPlane then
 * adds the plane with its two groups, which AddGun and AddBomber need. Pools are ready for use
 * after the first frame, so tests step once before they spawn from them. CombatScene keeps plain
 * pointers to objects that live in the world.
 */
#pragma once
// A level-like scene for the weapons: physics with the game's layers, the pools, a player plane
// with its gun and bomb groups, ground, and test-only targets and troops.
#include <string>
#include <vector>

#include "PlaneFixture.h"
#include "engine/core/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "plane/PlaneReviveController.h"
#include "weapons/Bomber.h"
#include "weapons/ClusterBomb.h"
#include "weapons/Gunner.h"
#include "weapons/HeavyBomb.h"
#include "weapons/MineBomb.h"
#include "weapons/MultipleBombController.h"
#include "weapons/MultipleGunController.h"
#include "weapons/ObjectPooler.h"
#include "weapons/RoundShot.h"
#include "weapons/WeaponTargets.h"

namespace fixture {

// Layer indices, not masks; Layers::Bit turns one into the mask that rays and searches take.
constexpr int kGround = 8, kPlayer = 11, kEnemy = 12, kTroops = 13, kProjectile = 14;

// A troop: no health, only explodes.
struct Troop : Behaviour<Troop>, IExplodable, ITroop {
  bool exploded = false;
  // Counts repeated calls too, which the flag alone would hide, so a test can tell one explosion
  // from two.
  int explosions = 0;
  bool byGunOrPlane = false;
  Event<> explodedEvent;
  bool IsExploded() const override { return exploded; }
  void SetIsExploded(bool v) override { exploded = v; }
  void Explode() override {
    exploded = true;
    ++explosions;
    explodedEvent.Raise();
  }
  Event<>& OnExplode() override { return explodedEvent; }
  void SetDamageByGunOrPlane(bool v) override { byGunOrPlane = v; }
};

// A vehicle that guns cannot hurt.
struct ArmouredTarget : Behaviour<ArmouredTarget, Target>, IGunDamageFilter {
  bool CanTakeGunDamage() const override { return false; }
};

// A part flung off a wreck: shot again while it flies and is still visible.
struct WreckPart : Behaviour<WreckPart, Launchable> {
  bool launched = true;
  int explosions = 0;
  // Does nothing, so the part stays where the test put it while it still counts as flying.
  void Launch(const Vec3&) override {}
  bool IsFlyingWreckPart() const override { return launched; }
  void Explode() override {
    ++explosions;
    Launchable::Explode();
  }
};

// Makes the object that a launchable pool copies: a body, a sphere and the behaviour T. Rotation
// is frozen so that collisions do not spin it.
template <class T>
T* MakeLaunchableTemplate(World& w, const std::string& name, float radius = 0.3f) {
  SceneObject* o = w.CreateTemplate(name);
  o->SetLayer(kProjectile);
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  o->AddComponent<SphereCollider>()->SetRadius(radius);
  auto* l = o->AddComponent<T>();
  l->rigidBody = rb;
  // Compiled only for types that have a troopsLayer field, so one function serves them all.
  if constexpr (requires { l->troopsLayer; }) l->troopsLayer = Layers::Bit(kTroops);
  return l;
}

class CombatScene : public PlaneScene {
 public:
  explicit CombatScene(int level = 5, int bombPoolSize = 4) : PlaneScene(level) {
    Layers::Define(kGround, "Ground");
    Layers::Define(kPlayer, "Player");
    Layers::Define(kEnemy, "Enemy");
    Layers::Define(kTroops, "Troops");
    Layers::Define(kProjectile, "Projectile");
    auto* physics = world.GetSubsystem<PhysicsWorld>();
    // Keeps a bomb from hitting the plane that drops it, and the ten balls of one burst from
    // hitting each other.
    for (int l : {kPlayer, kProjectile}) physics->IgnoreLayerCollision(kProjectile, l);

    SceneObject* pools = world.CreateObject("pools");
    // Off while the lists are filled, so the pooler wakes with all its pools in place.
    pools->SetActive(false);
    pooler = pools->AddComponent<ObjectPooler>();
    pooler->sceneObjectPools.push_back(MakePool<SceneObjectPool>("BulletTrail", 8, world.CreateTemplate("trail")));
    SceneObject* fx = world.CreateTemplate("hitfx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    pooler->particleSystemPools.push_back(MakePool<ParticleSystemPool>("BulletTrailHit", 8, ps));
    pooler->launchablePools.push_back(
        MakePool<LaunchablePool>("NormalBomb", bombPoolSize, MakeLaunchableTemplate<NormalBomb>(world, "normal")));
    auto* cluster = MakeLaunchableTemplate<ClusterBomb>(world, "cluster");
    pooler->launchablePools.push_back(MakePool<LaunchablePool>("ClusterBomb", bombPoolSize, cluster));
    pooler->launchablePools.push_back(
        MakePool<LaunchablePool>("HeavyBomb", bombPoolSize, MakeLaunchableTemplate<HeavyBomb>(world, "heavy")));
    pooler->launchablePools.push_back(
        MakePool<LaunchablePool>("MineBomb", bombPoolSize, MakeLaunchableTemplate<MineBomb>(world, "mine")));
    // 24 balls are enough for two bursts of ten without taking back one that is in use.
    pooler->launchablePools.push_back(
        MakePool<LaunchablePool>("RoundShot", 24, MakeLaunchableTemplate<RoundShot>(world, "ball", 0.15f)));
    pools->SetActive(true);
  }

  // The player's plane facing +Z with its two weapon groups; the manager knows it, as after the
  // plane was built.
  Plane* MakeArmedPlane(Vec3 at = {0, 30, 0}) {
    plane = MakePlane("player", at);
    plane->GetObject().SetLayer(kPlayer);
    SceneObject* g = world.CreateObject("guns", &plane->GetObject());
    // The guns aim from here, two units ahead of the plane's centre, whatever the place of their
    // own muzzles.
    g->GetTransform().SetLocalPosition({0, 0, 2});
    guns = g->AddComponent<MultipleGunController>();
    SceneObject* b = world.CreateObject("bombs", &plane->GetObject());
    b->GetTransform().SetLocalPosition({0, -1.5f, 0});
    bombs = b->AddComponent<MultipleBombController>();
    // Comes after both groups are in place, so the manager gets a complete plane.
    gm->InitializePlane(plane);
    return plane;
  }

  Gunner* AddGun(float fireRate = 2, float damage = 10, float speed = 60) {
    SceneObject* o = world.CreateObject("gun", &plane->GetObject());
    // Off until the fields are set, so the gun does not wake with default values. AddBomber does
    // the same.
    o->SetActive(false);
    SceneObject* muzzle = world.CreateObject("muzzle", o);
    muzzle->GetTransform().SetLocalPosition({0, 0, 1});
    auto* gun = o->AddComponent<Gunner>();
    gun->FireRate = fireRate;
    gun->HitDamage = damage;
    gun->Speed = speed;
    // The ground is in the mask so that a hill stops the ray; without it guns would aim at targets
    // behind the hill.
    gun->layerMask = Layers::Bit(kGround) | Layers::Bit(kEnemy) | Layers::Bit(kTroops);
    gun->bulletSpawnPointTransform = muzzle;
    o->SetActive(true);
    guns->AddGunner(gun);
    return gun;
  }

  Bomber* AddBomber(const std::string& pool, float fireRate = 0.25f, float damage = 50) {
    SceneObject* o = world.CreateObject("bomber " + pool, &plane->GetObject());
    o->SetActive(false);
    auto* bomber = o->AddComponent<Bomber>();
    bomber->bombPoolName = pool;
    bomber->FireRate = fireRate;
    bomber->HitDamage = damage;
    // Lets the first drop come right after the start, without waiting out a reload.
    bomber->fireFromStart = true;
    bomber->pointCounts = 10;
    bomber->lineRenderer = o->AddComponent<LineRenderer>();
    o->SetActive(true);
    bombs->AddBomber(bomber);
    return bomber;
  }

  // The position is the box's centre, so a target at z = 33 with size 2 has its near face at 32.
  // It has no rigid body and stays where it is put.
  Target* MakeTarget(Vec3 at, Vec3 size = {2, 2, 2}, float health = 80, int layer = kEnemy) {
    SceneObject* o = world.CreateObject("target");
    o->SetLayer(layer);
    o->GetTransform().SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize(size);
    auto* t = o->AddComponent<Target>();
    t->max = t->current = health;
    return t;
  }

  Troop* MakeTroop(Vec3 at) {
    SceneObject* o = world.CreateObject("troop");
    o->SetLayer(kTroops);
    o->GetTransform().SetPosition(at);
    o->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return o->AddComponent<Troop>();
  }

  SceneObject* Floor(float topY = 0) {
    // The box is 2 thick, so its centre lies 1 below the wanted top.
    SceneObject* g = Ground({0, topY - 1, 0}, {20, 2, 400});
    g->SetLayer(kGround);
    return g;
  }

  // The bomb is turned to face forward first, because speed is given along its own nose. The
  // damage has to be set before Launch. The pool name must be a known one, as the result is used
  // unchecked.
  Launchable* Drop(const std::string& pool, Vec3 at, float damage = 50, Vec3 forward = {0, 0, 1}, float speed = 0) {
    Launchable* l = pooler->SpawnLaunchableFromPool(pool, at, math::LookRotation(forward));
    l->HitDamage = damage;
    l->Launch({0, 0, speed});
    return l;
  }

  // The cast holds because this pool is filled from a RoundShot template.
  std::vector<RoundShot*> ActiveBalls() {
    std::vector<RoundShot*> out;
    for (auto& r : (*pooler->launchablePoolDictionary)["RoundShot"])
      if (r && r->GetObject().ActiveSelf()) out.push_back(static_cast<RoundShot*>(r.Get()));
    return out;
  }

  // Health and flags are restored before the event, so listeners find a working plane. The
  // position is left alone; a caller that needs the plane in its old place moves it.
  void Revive() {
    plane->SetCurrentHealth(plane->MaxHealth());
    plane->SetIsExploded(false);
    plane->SetIsGrounded(false);
    plane->GainControl();
    PlaneReviveController::OnPlaneRevived.Raise();
  }

  // The half rounds to the nearest frame; without it a product just under 348 for 2.9 s would lose
  // one.
  void Seconds(float s) { Frames(static_cast<int>(s * 120 + 0.5f)); }

  // Set by the constructor; the other three are null until MakeArmedPlane.
  ObjectPooler* pooler = nullptr;
  Plane* plane = nullptr;
  MultipleGunController* guns = nullptr;
  MultipleBombController* bombs = nullptr;
};
}  // namespace fixture
