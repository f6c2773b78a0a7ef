// One frame of the busiest campaign level (game logic and physics, headless): the level with the
// most enemies, the plane held over the middle of the strip so every launcher, gun and troop in
// range is working on it, a few seconds into the fight.
#include <benchmark/benchmark.h>

#include "bench/GameBench.h"

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "engine/core/Paths.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Bootstrapper.h"
#include "foundation/LevelDataHandler.h"
#include "level/LevelGenerator.h"
#include "plane/Plane.h"
#include "play/CampaignGameManager.h"

namespace {
void BM_BusiestLevelFrame(benchmark::State& state) {
  GameBench game;
  if (!game.Load(state)) return;
  GameContent& content = game.content;
  const size_t busiest = BusiestLevel(content.data.levels);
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
  ServiceLocator::ForSceneOf(*manager)->TryGet<Plane>(plane);
  if (!manager || !gen || !plane) {
    state.SkipWithError("the level did not come up");
    return;
  }
  manager->StartGame({1, 0});
  const engine::Vec3 hold{0, gen->HighestPlatformHeight() + 8, gen->RightMostSocketTransformPosition().z * 0.5f};
  auto keepInTheFight = [&] {
    plane->SetMaxHealth(1e9f);
    plane->SetCurrentHealth(1e9f);
    plane->GetTransform().SetPosition(hold);
  };
  for (int i = 0; i < 120 * 4; ++i) {
    keepInTheFight();
    world.Step(dt);
  }
  // Shots that land on the plane tell that the fight is on while it is timed.
  double hits = 0, frames = 0;
  plane->OnDamageTaken().Add(&hits, [&hits] { ++hits; });
  for (auto _ : state) {
    keepInTheFight();
    world.Step(dt);
    ++frames;
  }
  plane->OnDamageTaken().RemoveAll(&hits);
  state.counters["lost"] = plane->IsGrounded() || manager->GameOver() ? 1 : 0;
  state.counters["hits_per_s"] = benchmark::Counter(hits / (frames * dt));
  state.counters["level"] = static_cast<double>(busiest + 1);
  state.counters["enemies"] = EnemyCount(content.data.levels[busiest]);
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
}  // namespace
