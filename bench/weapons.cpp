// One frame of a heavy fight: 40 guns firing at a target ahead and 200 pooled balls in flight,
// all from the shipped weapon templates.
#include <benchmark/benchmark.h>

#include "bench/GameBench.h"

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/Bootstrapper.h"
#include "weapons/Gunner.h"
#include "weapons/Launchable.h"
#include "weapons/MultipleGunController.h"
#include "weapons/ObjectPooler.h"

namespace {
using engine::SceneObject;
using engine::Vec3;

// A wall that soaks up every shot.
struct Wall : engine::Behaviour<Wall>, IDamageable, IExplodable {
  float health = 1e30f;
  bool exploded = false;
  engine::Event<> damaged, blown;
  float MaxHealth() const override { return 1e30f; }
  float CurrentHealth() const override { return health; }
  void TakeDamage(float d) override {
    health -= d;
    damaged.Raise();
  }
  engine::Event<>& OnDamageTaken() override { return damaged; }
  bool IsExploded() const override { return exploded; }
  void SetIsExploded(bool v) override { exploded = v; }
  void Explode() override { blown.Raise(); }
  engine::Event<>& OnExplode() override { return blown; }
};

void BM_FightFrame(benchmark::State& state) {
  const int guns = 40, balls = 200;
  GameBench game;
  if (!game.Load(state)) return;
  GameContent& content = game.content;
  engine::Random::Seed(7);
  engine::World world;
  world.AddSubsystem<engine::PhysicsWorld>();
  layers::Define(world);
  // As in the level scene: balls pass through each other.
  world.GetSubsystem<engine::PhysicsWorld>()->IgnoreLayerCollision(layers::kProjectile, layers::kProjectile);
  BuildWeaponTemplates(world, content);
  ServiceLocator::ResetStatics();
  world.CreateEmptyScene("level");
  SceneObject* reg = world.CreateObject("reg");
  reg->AddComponent<ServiceLocator>();
  reg->AddComponent<ServiceLocatorScene>();
  // Enough balls and tracers that nothing in flight is recycled.
  auto* poolTemplate = content.objectPooler->GetComponent<ObjectPooler>();
  for (auto& p : poolTemplate->launchablePools)
    if (p.tag == "RoundShot") p.size = balls;
  for (auto& p : poolTemplate->sceneObjectPools)
    if (p.tag == "BulletTrail") p.size = 400;
  for (auto& p : poolTemplate->particleSystemPools)
    if (p.tag == "BulletTrailHit") p.size = 400;
  auto* pooler = world.Instantiate(*content.objectPooler)->GetComponent<ObjectPooler>();

  SceneObject* wall = world.CreateObject("wall");
  wall->SetLayer(layers::kEnemy);
  wall->GetTransform().SetPosition({0, 100, 45});
  wall->AddComponent<engine::BoxCollider>()->SetSize({4, 200, 2});
  wall->AddComponent<Wall>();

  std::vector<Gunner*> gunners;
  for (int i = 0; i < guns; ++i) {
    SceneObject* carrier = world.CreateObject("carrier");
    carrier->GetTransform().SetPosition({0, 10.f + 4.f * i, 0});
    auto* group = carrier->AddComponent<MultipleGunController>();
    const auto& tmpl = content.gunnerTemplates[static_cast<size_t>(i) % content.gunnerTemplates.size()];
    auto* gun = world.Instantiate(*tmpl, carrier)->GetComponent<Gunner>();
    gun->FireRate = 240;  // every gun shoots as often as its rate clock lets it: every other frame
    group->AddGunner(gun);
    gunners.push_back(gun);
  }
  world.Step(1.f / 120);  // first frames: pools built, guns set up
  for (Gunner* g : gunners) g->CanFire = true;
  for (int i = 0; i < balls; ++i) {
    // Off to the side of the strip, where nothing stops them however long the benchmark runs.
    Launchable* b =
        pooler->SpawnLaunchableFromPool("RoundShot", {500, 3000.f + 2.f * i, 10.f * i}, engine::math::Identity());
    b->Launch({0, engine::Random::Range(20.f, 40.f), engine::Random::Range(-10.f, 10.f)});
  }
  for (int i = 0; i < 60; ++i) world.Step(1.f / 120);  // a steady stream of tracers

  int shots = 0;
  for (Gunner* g : gunners) g->OnFire().Add(&shots, [&shots] { ++shots; });
  for (auto _ : state) world.Step(1.f / 120);
  int flying = 0;
  for (auto& b : (*pooler->launchablePoolDictionary)["RoundShot"]) flying += b->GetObject().ActiveSelf();
  state.counters["guns"] = guns;
  state.counters["balls_in_flight"] = flying;
  state.counters["hits_per_frame"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
