/*
 * Steps a world by a fixed frame time until it quits, reaches a limit or is stopped by the
 * callback.
 */
#include "engine/runtime/Runtime.h"

namespace engine {

RunResult RunHeadless(World& world, const RunOptions& options, const StopCondition& stop) {
  world.SetHeadless(true);
  RunResult r;
  const double start = world.GetTime().time;
  while (!world.QuitRequested()) {
    // Checked before stepping, so a limit of 0 runs no frames.
    if (options.frames >= 0 && r.frames >= options.frames) break;
    if (options.seconds >= 0 && world.GetTime().time - start >= options.seconds) break;
    world.Step(options.fixedFrameTime);
    ++r.frames;
    if (stop && stop(world)) break;
  }
  r.simSeconds = world.GetTime().time - start;
  return r;
}

}  // namespace engine
