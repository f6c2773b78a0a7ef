#pragma once
// Pauses the level's scaled time from the pause button, Escape or a gamepad's Start.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class PauseController : public engine::Behaviour<PauseController> {
 public:
  engine::Ref<engine::SceneObject> pausedPanel;  // shown while paused

  bool Paused() const { return paused_; }
  void Toggle();
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool paused_ = false;
  float resumeScale_ = 1;
};
