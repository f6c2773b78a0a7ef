#pragma once
// Moves a column of elements up into the place of the one above them while that one is hidden,
// so a button that is not offered yet leaves no empty gap (the gem box under the daily button).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

class CloseGapWhenHidden : public engine::Behaviour<CloseGapWhenHidden> {
 public:
  engine::Ref<engine::SceneObject> above;
  float lift = 0;  // canvas units the column moves up while `above` is hidden
  std::vector<engine::Ref<engine::ui::RectTransform>> column;

  void OnUpdate() override;

 private:
  std::vector<engine::Vec2> rest_;  // the column's places under a shown `above`
  bool lifted_ = false;
};
