// One rendered frame of the longest campaign level in flight, offscreen at 1280x720.
#include <benchmark/benchmark.h>

#include "bench/GameBench.h"

#include <cstdlib>

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderer.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "plane/FixedJoystick.h"

namespace {
// Opens a window, builds a world with input, UI, physics and rendering, and times whole frames of
// one level, buffer swap included. The level number is set before the templates are built and the
// scene is loaded. Locals are destroyed in reverse, so the world goes before the content it was
// built from, and the window goes last.
void BM_LevelFrame(benchmark::State& state) {
  // The final 0 keeps a driver already set in the environment, so the bench can be run on another
  // one from outside.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  // With vsync on, Swap could wait for the display and that wait would be timed.
  auto window = engine::Window::Open({.title = "bench", .width = 1280, .height = 720, .vsync = false}, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  GameBench game;
  if (!game.Load(state)) return;
  GameContent& content = game.content;
  LevelDataHandler::SetCurrentLevel(29);
  engine::World world;
  world.SetHeadless(false);
  world.AddSubsystem<engine::Input>();
  auto& ui = world.AddSubsystem<engine::ui::UiEventSystem>(world);
  ui.screen.width = 1280;
  ui.screen.height = 720;
  world.AddSubsystem<engine::PhysicsWorld>();
  auto& renderer = world.AddSubsystem<engine::Renderer>();
  world.AddSubsystem<engine::ui::UiRenderer>();
  layers::Define(world);
  BuildGameTemplates(world, content);  // the whole level: terrain, plane, weapons and enemies
  RegisterScenes(world, content);
  world.LoadSceneNow(1);
  world.Step(1.f / 120);
  FixedJoystick* stick = nullptr;
  ServiceLocator::ForSceneOf(*world.FindFirst<FixedJoystick>())->TryGet<FixedJoystick>(stick);
  if (stick) stick->Steer({1, 0.1f});
  for (int i = 0; i < 240; ++i) world.Step(1.f / 120);  // a couple of seconds into the flight
  for (auto _ : state) {
    world.Step(1.f / 120);
    window->Swap();
  }
  // Read once after the loop, so the counters describe the end of the run and are not averages.
  state.counters["draw_calls"] = renderer.Stats().drawCalls;
  state.counters["instances"] = renderer.Stats().instances;
  state.counters["triangles"] = renderer.Stats().triangles;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
