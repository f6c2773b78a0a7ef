#pragma once
// Drives a World's frame loop. Headless runs feed a fixed frame time and never sleep.
// Windowed runs open an SDL window with a GL context, feed real frame time (clamped), pump
// platform events into Input, draw through the Renderer and swap, capped to a target frame rate.
#include <functional>
#include <string>

#include "engine/core/World.h"

namespace engine {

struct RunOptions {
  bool headless = true;
  long frames = -1;              // stop after this many frames (-1: no limit)
  double seconds = -1;           // stop after this much scaled time (-1: no limit)
  float fixedFrameTime = 1.f / 120.f;

  // Windowed runs only.
  std::string title = "Propwash";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int targetFrameRate = 120;     // frame cap; the world's Time::targetFrameRate wins when >= 0; 0: none
  int frameRateOverride = -1;    // a cap asked for on the command line, over both; -1: none asked
  float maxFrameTime = 0.1f;     // longer real frames (a stall, a breakpoint) count as this
  bool useFixedFrameTime = false;  // feed fixedFrameTime instead of real time (reproducible captures)
  std::string screenshotPath;    // write the last frame as PNG here
};

struct RunResult {
  long frames = 0;
  double simSeconds = 0;
  bool ok = true;                // false: no window could be opened (see error) or the capture failed
  std::string error;
  bool screenshotWritten = false;
};

// Called after every frame; returning true stops the run.
using StopCondition = std::function<bool(World&)>;

RunResult RunHeadless(World& world, const RunOptions& options, const StopCondition& stop = {});

// F11 or Alt+Enter toggles fullscreen, F3 the renderer's debug overlay.
// Adds Input and Renderer subsystems if the world has none (add them yourself, Input first, to
// control the order; anything drawing over the 3D view must be added after the Renderer).
// Where no display can be opened it returns ok = false with the reason in `error` (logging
// nothing), so the app can say so in one line and fall back to RunHeadless.
RunResult RunWindowed(World& world, const RunOptions& options, const StopCondition& stop = {});

}  // namespace engine
