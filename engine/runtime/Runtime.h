#pragma once
// Drives a World's frame loop. Headless runs feed a fixed frame time and never sleep.
#include <functional>
#include <string>

#include "engine/core/World.h"

namespace engine {

struct RunOptions {
  bool headless = true;
  long frames = -1;              // stop after this many frames (-1: no limit)
  double seconds = -1;           // stop after this much scaled time (-1: no limit)
  float fixedFrameTime = 1.f / 120.f;
};

struct RunResult {
  long frames = 0;
  double simSeconds = 0;
};

// Called after every frame; returning true stops the run.
using StopCondition = std::function<bool(World&)>;

RunResult RunHeadless(World& world, const RunOptions& options, const StopCondition& stop = {});

}  // namespace engine
