// Cost of the bare frame loop: many objects, each with one trivial component.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {
// Times World::Step with next to no work per object: a Spinner only adds the frame's delta to a
// float, so the figure is mostly the engine's own overhead. One benchmark steps a fixed
// population, the other copies, destroys and steps a template of five Spinners per iteration.
struct Spinner : engine::Behaviour<Spinner> {
  float angle = 0;
  void OnUpdate() override { angle += GetWorld().GetTime().deltaTime; }
};

void BM_EmptyFrameLoop(benchmark::State& state) {
  engine::World world;
  world.CreateEmptyScene("bench");
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("o")->AddComponent<Spinner>();
  world.Step(1.f / 120);  // first frame runs every OnStart
  for (auto _ : state) world.Step(1.f / 120);
  // Reports objects per second: 100 timed frames of 1000 objects count as 100,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EmptyFrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
  engine::World world;
  world.CreateEmptyScene("bench");
  engine::SceneObject* tpl = world.CreateTemplate("t");
  tpl->AddComponent<Spinner>();
  for (int i = 0; i < 4; ++i) world.Templates().CreateObject("child", tpl)->AddComponent<Spinner>();
  for (auto _ : state) {
    engine::SceneObject* o = world.Instantiate(*tpl);
    world.Destroy(o);
    world.Step(1.f / 120);
  }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);
}  // namespace
