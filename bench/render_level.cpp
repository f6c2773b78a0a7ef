// The busiest campaign level rendered in flight through the offscreen video driver (llvmpipe when
// there is no GPU) at 1280x720 and 1920x1080, and the main menu: whole frames (logic, physics, 3D
// and UI) with the wall time, the CPU time of every thread (llvmpipe shades on all cores) and the
// draw calls (the upscale of a 3D pass drawn smaller counts as one).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "bench/GameBench.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Scenes.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDump.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/UiRenderer.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "plane/FixedJoystick.h"

namespace {
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// scene: 1 the busiest campaign level in flight, 2 the main menu; `press` names a menu button
// pressed before the frames are timed (the panel it opens stays open).
void RenderScene(benchmark::State& state, int scene, const char* press = nullptr) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto window = engine::Window::Open({.title = "bench", .width = width, .height = height, .vsync = false}, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
  GameBench game;
  if (!game.Load(state)) return;
  GameContent& content = game.content;
  const size_t busiest = BusiestLevel(content.data.levels);
  LevelDataHandler::SetCurrentLevel(static_cast<int>(busiest) + 1);
  engine::World world;
  world.SetHeadless(false);
  world.AddSubsystem<engine::Input>();
  auto& ui = world.AddSubsystem<engine::ui::UiEventSystem>(world);
  ui.screen.width = window->DrawableWidth();
  ui.screen.height = window->DrawableHeight();
  world.AddSubsystem<engine::PhysicsWorld>();
  auto& renderer = world.AddSubsystem<engine::Renderer>();
  renderer.settings.sceneScale = float(state.range(2)) / 100.f;  // 0: the game's automatic scale
  world.AddSubsystem<engine::ui::UiRenderer>();
  layers::Define(world);
  BuildGameTemplates(world, content);
  RegisterScenes(world, content);
  world.LoadSceneNow(scene);
  world.Step(1.f / 120);
  FixedJoystick* stick = nullptr;
  if (auto* any = world.FindFirst<FixedJoystick>()) ServiceLocator::ForSceneOf(*any)->TryGet<FixedJoystick>(stick);
  if (stick) stick->Steer({1, 0.1f});
  for (int i = 0; i < 240; ++i) {  // a couple of seconds into the flight
    world.Step(1.f / 120);
    window->Swap();
  }
  if (press) {
    auto* button = engine::ui::FindByPath(world, press);
    if (!button || !button->GetComponent<engine::ui::Button>()) {
      state.SkipWithError("no such button");
      return;
    }
    button->GetComponent<engine::ui::Button>()->Press();
    for (int i = 0; i < 120; ++i) {  // the panel's opening animation
      world.Step(1.f / 120);
      window->Swap();
    }
  }
  std::vector<int> draws;
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    world.Step(1.f / 120);
    window->Swap();
    draws.push_back(renderer.Stats().drawCalls);
  }
  const double cpu = ProcessCpuSeconds() - cpu0;
  if (const GLenum err = glGetError(); err != GL_NO_ERROR) state.SkipWithError("GL error during the frames");
  std::sort(draws.begin(), draws.end());
  const double frames = double(std::max<size_t>(draws.size(), 1));
  if (scene == 1) state.counters["level"] = double(busiest + 1);
  state.counters["draw_calls"] = draws.empty() ? 0 : draws[draws.size() / 2];
  state.counters["draw_calls_max"] = draws.empty() ? 0 : draws.back();
  state.counters["ui_draw_calls"] = renderer.Stats().uiDrawCalls;
  state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
  state.counters["scene_h"] = renderer.Stats().sceneHeight;  // the 3D pass's rows
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  renderer.ReleaseGpu();
}

void BM_RenderLevel(benchmark::State& state) { RenderScene(state, 1); }
void BM_RenderMenu(benchmark::State& state) { RenderScene(state, 2); }
void BM_RenderMenuArmory(benchmark::State& state) { RenderScene(state, 2, "MenuCanvas/SafeArea/ArmoryButton"); }
void BM_RenderMenuDaily(benchmark::State& state) { RenderScene(state, 2, "MenuCanvas/SafeArea/DailyRewardsButton"); }

BENCHMARK(BM_RenderMenu)->Args({1280, 720, 0})->ArgNames({"w", "h", "scale_pct"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderMenuArmory)->Args({1280, 720, 0})->ArgNames({"w", "h", "scale_pct"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderMenuDaily)->Args({1280, 720, 0})->ArgNames({"w", "h", "scale_pct"})->Unit(benchmark::kMillisecond)->UseRealTime();
// scale_pct: the 3D pass's size in percent of the window's, 0 for the game's automatic choice (on
// llvmpipe 75 at 1920x1080); 1920x1080 at 100 shows what the scaling saves.
BENCHMARK(BM_RenderLevel)
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 100})
    ->ArgNames({"w", "h", "scale_pct"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(3);
}  // namespace
