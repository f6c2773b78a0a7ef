#pragma once
// One small cooldown widget per fitted bomb: its icon, and a fill that runs while it reloads.
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

class BombTimerUIController : public engine::Behaviour<BombTimerUIController> {
 public:
  engine::Ref<engine::ui::Image> bombIcon;
  engine::Ref<engine::ui::Image> timerFillImage;

  void InitializeIcon(const engine::ui::Sprite& icon);
  void StartTimer(float duration);
  void OnUpdate() override;

 private:
  float duration_ = 0;
  float elapsed_ = 0;
  bool running_ = false;
};
