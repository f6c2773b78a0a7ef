#pragma once
#include <cstdint>

namespace engine {

// The world's clocks. Scaled time drives play; real (unscaled) time drives UI waits.
struct Time {
  float deltaTime = 0;           // scaled, clamped by maximumDeltaTime
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;
  int maxFixedStepsPerFrame = 5;
  double time = 0;               // scaled seconds since start
  double unscaledTime = 0;
  double fixedTime = 0;
  uint64_t frameCount = 0;
  // Pacing of windowed play, for a settings screen to change at any time (headless runs ignore them).
  int targetFrameRate = -1;      // -1: the run's own cap; 0: none beyond vsync; > 0: at most this many frames a second
  int vSyncCount = -1;           // -1: as the window opened; 0: off; 1: wait for the display's refresh
  bool inFixedStep = false;
};

}  // namespace engine
