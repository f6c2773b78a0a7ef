// Building the largest campaign layout (terrain, foliage, blockers and its enemies) in one frame.
#include <benchmark/benchmark.h>

#include "bench/GameBench.h"

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "engine/core/Paths.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/Bootstrapper.h"
#include "foundation/LevelDataHandler.h"
#include "level/LevelGenerator.h"

namespace {
// Picks the widest layout that is not a ship level, then times LevelGenerator::Generate on it
// repeatedly. The world and templates are built once, while each iteration gets an empty scene,
// new service locators and a new generator with the timer paused, so only Generate is counted.
void BM_GenerateLargestLayout(benchmark::State& state) {
  GameBench game;
  if (!game.Load(state)) return;
  GameContent& content = game.content;
  size_t largest = 0;
  // The strict comparison keeps the first on a tie: widths 40, 60, 60 pick index 1.
  for (size_t i = 0; i < content.data.levels.size(); ++i)
    if (!IsShipLayoutIndex(i) && content.data.levels[i].columns > content.data.levels[largest].columns) largest = i;
  LevelDataHandler::SetCurrentLevel(static_cast<int>(largest) + 1);
  engine::World world;
  world.AddSubsystem<engine::PhysicsWorld>();
  layers::Define(world);
  BuildGameTemplates(world, content);
  for (auto _ : state) {
    state.PauseTiming();
    // Statics outlive a scene, so they are reset before this iteration's locators are added.
    ServiceLocator::ResetStatics();
    world.CreateEmptyScene("level");
    engine::SceneObject* reg = world.CreateObject("reg");
    reg->AddComponent<ServiceLocator>();
    reg->AddComponent<ServiceLocatorScene>();
    LevelGenerator* gen = AddLevelGenerator(world, content);
    state.ResumeTiming();
    gen->Generate();
  }
  state.counters["columns"] = content.data.levels[largest].columns;
}
BENCHMARK(BM_GenerateLargestLayout)->Unit(benchmark::kMillisecond);
}  // namespace
