#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"

namespace engine {

RunResult RunWindowed(World& world, const RunOptions& options, const StopCondition& stop) {
  RunResult r;
  WindowOptions wo;
  wo.title = options.title;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  wo.vsync = options.vsync;
  std::string error;
  std::unique_ptr<Window> window = Window::Open(wo, &error);
  if (!window) {
    // The caller says what it does instead, in one line with this reason.
    r.ok = false;
    r.error = error;
    return r;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // What the window was opened with counts as applied; a request that differs is applied below.
  Screen::Display applied{window->IsFullscreen(), wo.vsync};
  Input* input = world.GetSubsystem<Input>();
  if (!input) input = &world.AddSubsystem<Input>();
  Renderer* renderer = world.GetSubsystem<Renderer>();
  if (!renderer) renderer = &world.AddSubsystem<Renderer>();
  world.SetHeadless(false);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const double start = world.GetTime().time;
  auto syncSize = [&] {
    Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    const float ppp = float(window->DrawableWidth()) / float(std::max(1, window->Width()));
    input->SetScreen(window->DrawableWidth(), window->DrawableHeight(), ppp);
  };
  syncSize();
  int vsyncAsked = -1;
  while (!world.QuitRequested()) {
    if (options.frames >= 0 && r.frames >= options.frames) break;
    if (options.seconds >= 0 && world.GetTime().time - start >= options.seconds) break;
    const auto frameStart = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) world.Quit();
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
        renderer->settings.debugOverlay = !renderer->settings.debugOverlay;
      window->HandleEvent(e);
      input->HandleSdlEvent(e);
    }
    syncSize();
    float dt = options.fixedFrameTime;
    if (!options.useFixedFrameTime) {
      dt = std::chrono::duration<float>(frameStart - last).count();
      if (r.frames == 0) dt = options.fixedFrameTime;
      dt = std::clamp(dt, 0.f, options.maxFrameTime);
    }
    last = frameStart;
    world.Step(dt);
    ++r.frames;
    const bool stopNow = (stop && stop(world)) || world.QuitRequested() ||
                         (options.frames >= 0 && r.frames >= options.frames) ||
                         (options.seconds >= 0 && world.GetTime().time - start >= options.seconds);
    if (stopNow && !options.screenshotPath.empty()) {
      r.screenshotWritten = WritePng(options.screenshotPath, window->ReadPixels());
      if (!r.screenshotWritten) {
        r.ok = false;
        r.error = "could not write " + options.screenshotPath;
      }
    }
    if (const int want = world.GetTime().vSyncCount; want >= 0 && (want > 0) != window->Vsync()) {
      // Asked once per change: an offscreen driver that cannot sync keeps saying no.
      if (want != vsyncAsked) window->SetVsync(want > 0);
      vsyncAsked = want;
    }
    window->Swap();
    if (stopNow) break;
    // The game's display requests; a key toggle (F11) is written back as the new request.
    Screen::Display& want = Screen::Requested();
    if (want.fullscreen != applied.fullscreen) {
      window->SetFullscreen(want.fullscreen);
    } else if (window->IsFullscreen() != applied.fullscreen) {
      want.fullscreen = window->IsFullscreen();
    }
    if (want.vsync != applied.vsync) window->SetVsync(want.vsync);
    applied = {window->IsFullscreen(), want.vsync};
    want.fullscreen = applied.fullscreen;
    // Time::targetFrameRate: -1 leaves the run's own cap, 0 is uncapped, otherwise frames a second;
    // a cap asked for on the command line wins over both.
    const int asked = world.GetTime().targetFrameRate;
    const int cap = options.frameRateOverride >= 0 ? options.frameRateOverride
                     : asked >= 0                  ? asked
                                                   : options.targetFrameRate;
    if (cap > 0) {
      const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
      std::this_thread::sleep_until(next);
    }
  }
  r.simSeconds = world.GetTime().time - start;
  // GL objects must go while the context still exists; a later window starts afresh.
  renderer->ReleaseGpu();
  world.SetHeadless(true);
  return r;
}

}  // namespace engine
