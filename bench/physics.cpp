// Physics step and query costs on a battlefield-like scene: half the bodies rest on the ground
// (asleep, as wrecks and coins do), a quarter fly as dynamic bodies without gravity (bombs, missiles),
// a quarter are frozen bodies steered by their transforms (planes, troops).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;
constexpr float kHalfLength = 150;  // the strip runs from z -150 to 150

struct Battlefield {
  World world;
  PhysicsWorld& physics;
  std::vector<SceneObject*> steered;
  std::vector<Rigidbody*> flying;
  float time = 0;

  explicit Battlefield(int bodies) : physics(world.AddSubsystem<PhysicsWorld>()) {
    world.CreateEmptyScene("bench");
    SceneObject* ground = world.CreateObject("Ground");
    ground->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(60, 1, 2 * kHalfLength + 20));
    int resting = bodies / 2, flyingCount = bodies / 4, steeredCount = bodies - resting - flyingCount;
    for (int i = 0; i < resting; ++i) {
      SceneObject* o = world.CreateObject("Wreck");
      o->GetTransform().SetPosition(Vec3(-20 + float(i % 20) * 2, 0.5f, -kHalfLength + float(i / 20) * 3));
      o->AddComponent<BoxCollider>();
      o->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < flyingCount; ++i) {
      SceneObject* o = world.CreateObject("Bomb");
      o->GetTransform().SetPosition(Vec3(-20 + float(i % 20) * 2, 6 + float(i % 7), -kHalfLength + float(i) * 1.1f));
      o->AddComponent<SphereCollider>()->SetRadius(0.3f);
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetVelocity(Vec3(0, 0, i % 2 ? 30.f : -30.f));
      flying.push_back(rb);
    }
    for (int i = 0; i < steeredCount; ++i) {
      SceneObject* o = world.CreateObject("Plane");
      o->GetTransform().SetPosition(Vec3(-21 + float(i % 20) * 2, 15 + float(i % 5), -kHalfLength + float(i) * 1.3f));
      o->AddComponent<CapsuleCollider>()->SetDirection(Axis::Z);
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetConstraints(RigidbodyConstraints::FreezeAll);
      steered.push_back(o);
    }
    for (int i = 0; i < 150; ++i) Step();  // let the wrecks settle and fall asleep
  }

  // One fixed step of game time: steer the planes, wrap the bombs at the strip's ends, simulate.
  void Step() {
    time += kDt;
    for (size_t i = 0; i < steered.size(); ++i) {
      Transform& t = steered[i]->GetTransform();
      Vec3 p = t.Position();
      p.z += (i % 2 ? 20.f : -20.f) * kDt;
      if (p.z > kHalfLength) p.z -= 2 * kHalfLength;
      if (p.z < -kHalfLength) p.z += 2 * kHalfLength;
      p.y = 15 + float(i % 5) + 2 * std::sin(time + float(i));
      t.SetPosition(p);
    }
    for (Rigidbody* rb : flying) {  // wrap around, as pooled bombs are reused
      Transform& t = rb->GetTransform();
      Vec3 p = t.Position();
      if (p.z > kHalfLength) t.SetPosition(p - Vec3(0, 0, 2 * kHalfLength));
      if (p.z < -kHalfLength) t.SetPosition(p + Vec3(0, 0, 2 * kHalfLength));
    }
    physics.FixedStep(world, kDt);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Battlefield field(int(state.range(0)));
  size_t awake = 0;
  for (auto _ : state) field.Step();
  for (auto* o : field.world.ActiveScene()->RootObjects())
    if (auto* rb = o->GetComponent<Rigidbody>(); rb && !rb->IsSleeping()) ++awake;
  state.counters["awake"] = double(awake);
}
BENCHMARK(BM_PhysicsStep)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A mix of the game's rays: ground checks straight down and gun rays along the strip.
void Rays(benchmark::State& state, bool autoSync) {
  Battlefield field(1000);
  field.physics.SetAutoSyncTransforms(autoSync);
  field.physics.SyncTransforms();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < 1000; ++i) {
      float x = -20 + float(i % 20) * 2, z = -kHalfLength + float(i) * 0.3f;
      auto hit = i % 2 ? field.physics.Raycast(Vec3(x, 30, z), Vec3(0, -1, 0), 50)
                       : field.physics.Raycast(Vec3(x, 1 + float(i % 20), z), Vec3(0, 0, 1), 60);
      hits += hit.has_value();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
void BM_Raycast1000(benchmark::State& state) { Rays(state, true); }
void BM_Raycast1000NoAutoSync(benchmark::State& state) { Rays(state, false); }
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast1000NoAutoSync)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere1000(benchmark::State& state) {
  Battlefield field(1000);
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (int i = 0; i < 1000; ++i)
      found += field.physics.OverlapSphere(Vec3(-20 + float(i % 20) * 2, 0.5f, -kHalfLength + float(i) * 0.3f), 5).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = double(found);
}
BENCHMARK(BM_OverlapSphere1000)->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {
void BM_SyncNothingMoved(benchmark::State& state) {
  Battlefield field(1000);
  field.physics.SyncTransforms();
  for (auto _ : state) field.physics.SyncTransforms();
}
BENCHMARK(BM_SyncNothingMoved)->Unit(benchmark::kMicrosecond);
}
