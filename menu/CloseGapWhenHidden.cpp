/*
 * Records where the column rests, then moves it when the hidden state flips, measuring from that
 * record so repeated lifts cannot add up.
 */
#include "menu/CloseGapWhenHidden.h"

void CloseGapWhenHidden::OnUpdate() {
  if (rest_.size() != column.size()) {
    rest_.clear();
    for (auto& r : column) rest_.push_back(r.Get() ? r->AnchoredPosition() : engine::Vec2(0));
    lifted_ = false;
  }
  const engine::SceneObject* a = above.Get();
  // A missing element counts as hidden.
  const bool lift = !a || !a->ActiveSelf();
  if (lift == lifted_) return;
  lifted_ = lift;
  for (size_t i = 0; i < column.size(); ++i)
    if (engine::ui::RectTransform* r = column[i].Get()) r->SetAnchoredPosition(rest_[i] + engine::Vec2(0, lift ? this->lift : 0));
}
