// How the frame cost grows with the enemy count: the busiest campaign level (logic and physics,
// headless) with its layout repeated 1, 2, 5 and 10 times along the strip, so there are that many
// copies of its enemies side by side. The plane is held over the middle of the middle copy, where
// it meets the same fight at every size; a linear engine costs at most k times the single frame.
// As in play, troops out of the camera's view keep their animation clock but skip their pose, so
// the copies off to the sides cost less than the one in view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/GameBench.h"

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "enemies/EnemyManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Bootstrapper.h"
#include "foundation/LevelDataHandler.h"
#include "level/LevelGenerator.h"
#include "plane/Plane.h"
#include "play/CampaignGameManager.h"

namespace {
// The layout's columns repeated `copies` times.
LevelData Repeated(const LevelData& d, int copies) {
  LevelData out = d;
  for (auto& row : out.terrainGrid) {
    const std::vector<TerrainData> once = row;
    for (int k = 1; k < copies; ++k) row.insert(row.end(), once.begin(), once.end());
  }
  out.columns = d.columns * copies;
  out.InitializeGrid();
  return out;
}

// The timed frame on its own, so an instruction count can pick it out (on a shared machine the
// times of one size differ by half from run to run; the count does not):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedFrame*' bench_enemy_scaling ...
[[gnu::noinline]] void TimedFrame(engine::World& world, float dt) { world.Step(dt); }

void BM_EnemyScaling(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  GameBench game;
  if (!game.Load(state)) return;
  GameContent& content = game.content;
  const size_t busiest = BusiestLevel(content.data.levels, true);  // ship levels have no strip to repeat
  content.data.levels[busiest] = Repeated(content.data.levels[busiest], copies);
  LevelDataHandler::SetCurrentLevel(static_cast<int>(busiest) + 1);
  engine::World world;
  engine::World::RunStartupHooks();
  world.AddSubsystem<engine::ui::UiEventSystem>(world);
  world.AddSubsystem<engine::PhysicsWorld>();
  layers::Define(world);
  BuildGameTemplates(world, content);
  RegisterScenes(world, content);
  world.LoadSceneNow(1);
  const float dt = 1.f / 120;
  for (int i = 0; i < 10; ++i) world.Step(dt);
  auto* manager = world.FindFirst<CampaignGameManager>();
  auto* gen = world.FindFirst<LevelGenerator>();
  Plane* plane = nullptr;
  if (manager) ServiceLocator::ForSceneOf(*manager)->TryGet<Plane>(plane);
  if (!manager || !gen || !plane) {
    state.SkipWithError("the level did not come up");
    return;
  }
  manager->StartGame({1, 0});
  const float length = gen->RightMostSocketTransformPosition().z;
  const float middle = (float(copies / 2) + 0.5f) * length / float(copies);
  const engine::Vec3 hold{0, gen->HighestPlatformHeight() + 8, middle};
  auto keepInTheFight = [&] {
    plane->SetMaxHealth(1e9f);
    plane->SetCurrentHealth(1e9f);
    plane->GetTransform().SetPosition(hold);
  };
  for (int i = 0; i < 120 * 4; ++i) {
    keepInTheFight();
    world.Step(dt);
  }
  // Shown beside the time, so a size that timed a frozen clock or a thinned-out fight stands out:
  // every size should report 4 game seconds and its enemies' health untouched.
  auto* enemies = world.FindFirst<EnemyManager>();
  const double start = world.GetTime().time;
  for (auto _ : state) {
    keepInTheFight();
    TimedFrame(world, dt);
  }
  state.counters["game_seconds"] = world.GetTime().time - start;
  if (enemies && enemies->TotalEnemyHealth() > 0)
    state.counters["enemy_health_left"] = enemies->CurrentEnemyHealth() / enemies->TotalEnemyHealth();
  state.counters["enemies"] = EnemyCount(content.data.levels[busiest]);
  state.counters["copies"] = copies;
  state.counters["bodies"] = double(world.GetSubsystem<engine::PhysicsWorld>()->BodyCount());
  state.counters["colliders"] = double(world.GetSubsystem<engine::PhysicsWorld>()->ColliderCount());
  state.counters["tree_depth"] = world.GetSubsystem<engine::PhysicsWorld>()->BroadphaseDepth();
}
// CPU time: the machine is shared, and a frame here never waits. A fixed count of frames, so every
// size and repetition times the same four seconds of the fight: left to run as long as the timer
// likes, the small sizes would go on until their enemies are dead and time an empty level.
BENCHMARK(BM_EnemyScaling)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->ArgName("copies")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(480)
    ->Repetitions(5)
    // The fastest repetition too: on a shared machine the others carry its neighbours' load.
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);
}  // namespace
