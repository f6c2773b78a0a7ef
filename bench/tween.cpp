// Per-frame cost of the tween manager with 10,000 float tweens running.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/TweenManager.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kDt = 1.f / 120.f;

struct Setup {
  bool linked = false;    // target + liveness guard, as the engine core's shortcuts add
  bool mixEases = false;  // cycle through every curve instead of the default OutQuad
};

// Endless yoyo loops so every tween stays running however many frames the benchmark takes.
void Populate(engine::TweenManager& m, std::vector<float>& values, Setup setup) {
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[i];
    engine::Tween t = m.To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.f, 0.5f + i * 1e-4f)
                          .SetLoops(-1, engine::LoopType::Yoyo);
    if (setup.mixEases) t.SetEase(static_cast<engine::Ease>(i % engine::kEaseCount));
    if (setup.linked) t.SetTarget(v).SetLink([v] { return v != nullptr; });
  }
  m.Update(0.f, 0.f);  // start them all, so the loop measures steady frames
}

void Run(benchmark::State& state, Setup setup) {
  engine::TweenManager m;
  std::vector<float> values(kTweens, 0.f);
  Populate(m, values, setup);
  for (auto _ : state) {
    m.Update(kDt, kDt);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_Update10kFloatTweens(benchmark::State& state) { Run(state, {}); }
void BM_Update10kLinkedFloatTweens(benchmark::State& state) { Run(state, {.linked = true}); }
void BM_Update10kFloatTweensAllEases(benchmark::State& state) { Run(state, {.mixEases = true}); }

BENCHMARK(BM_Update10kFloatTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Update10kLinkedFloatTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Update10kFloatTweensAllEases)->Unit(benchmark::kMicrosecond);

}  // namespace
