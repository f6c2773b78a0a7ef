#pragma once
// The loading screen's own animation: the bar fills and its label counts up while scenes load.
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class LoadingBarAnimator : public engine::Behaviour<LoadingBarAnimator> {
 public:
  engine::Ref<engine::ui::Image> fill;
  engine::Ref<engine::ui::Text> label;
  float duration = 4.2f;  // a little longer than the loader's wait, so it never stalls at 100 %

  void OnStart() override;
};
