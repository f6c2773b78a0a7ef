/*
 * Tweens a single value from 0 to 1 over the set duration and writes it to both the bar and the
 * label, so the two cannot disagree.
 */
#include "play/LoadingBarAnimator.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

void LoadingBarAnimator::OnStart() {
  engine::Ref<engine::ui::Image> bar = fill;
  engine::Ref<engine::ui::Text> text = label;
  float value = 0;
  GetWorld()
      .Tweens()
      .To<float>([value] { return value; },
                 [bar, text](const float& v) {
                   if (auto* b = bar.Get()) b->SetFillAmount(v);
                   // Rounded to the nearest whole percent: 0.456 reads as 46%.
                   if (auto* t = text.Get()) t->SetText(std::to_string(static_cast<int>(std::round(v * 100))) + "%");
                 },
                 1.f, duration)
      .SetEase(engine::Ease::InOutSine)
      .SetUpdate(true)
      .SetTarget(this);
}
