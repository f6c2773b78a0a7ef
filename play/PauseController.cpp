#include "play/PauseController.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "play/GameManager.h"

void PauseController::Toggle() {
  engine::Time& time = GetWorld().GetTime();
  paused_ = !paused_;
  if (paused_) {
    resumeScale_ = time.timeScale > 0 ? time.timeScale : 1.f;
    time.timeScale = 0;
  } else {
    time.timeScale = resumeScale_;
  }
  if (engine::SceneObject* p = pausedPanel.Get()) p->SetActive(paused_);
}

void PauseController::OnUpdate() {
  const auto* input = GetWorld().GetSubsystem<engine::Input>();
  if (input && input->ActionDown(engine::Action::Pause)) Toggle();
}

void PauseController::OnDestroy() {
  // Leaving a paused level must not leave the next scene frozen.
  if (paused_) GetWorld().GetTime().timeScale = resumeScale_;
}
