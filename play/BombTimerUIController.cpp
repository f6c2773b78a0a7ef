/*
 * Puts a bomb's icon in the widget and, once StartTimer is called, raises the fill frame by frame
 * from empty towards full over the given duration.
 */
#include "play/BombTimerUIController.h"

#include "engine/core/World.h"

void BombTimerUIController::InitializeIcon(const engine::ui::Sprite& icon) {
  if (engine::ui::Image* i = bombIcon.Get()) i->sprite = icon;
}

void BombTimerUIController::StartTimer(float duration) {
  duration_ = duration;
  elapsed_ = 0;
  running_ = true;
}

void BombTimerUIController::OnUpdate() {
  if (!running_) return;
  // A duration of 0 still gets one pass, which shows the fill full.
  if (duration_ >= elapsed_) {
    elapsed_ += GetWorld().GetTime().deltaTime;
    if (engine::ui::Image* f = timerFillImage.Get()) f->SetFillAmount(duration_ > 0 ? elapsed_ / duration_ : 1.f);
  } else {
    running_ = false;
  }
}
