#pragma once
// Hands the platform's pointers to the UI event system and keeps the UI screen at the window's
// size. Add it after Input and UiEventSystem so it runs between them in the frame's first phase.
#include "engine/core/World.h"

namespace engine {

class UiInputBridge : public Subsystem {
 public:
  void FrameBegin(World& world) override;

 private:
  Vec2 lastMouse_{-1, -1};
};

}  // namespace engine
