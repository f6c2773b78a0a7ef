#include "menu/MenuTutorialFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Widgets.h"
#include "presentation/Localization.h"

namespace ui = engine::ui;
using engine::Vec2;
using engine::Vec3;

void TutorialFocusOverlay::Focus(engine::SceneObject* target, bool block, const std::string& hint) {
  target_ = target;
  litCompanion_ = {};
  block_ = block;
  hint_ = hint;
  if (ui::Text* t = hintText.Get()) {
    if (auto* l = t->GetObject().GetComponent<LocalizationTMPro>()) {
      l->isUsingBold = t->fontStyle == ui::FontStyle::Bold;
      l->SetText(hint);
    }
    else t->SetText(Localize(hint));
  }
  if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
  Layout();
}

void TutorialFocusOverlay::Release() {
  target_ = {};
  litCompanion_ = {};
  companion = {};
  block_ = false;
  hint_.clear();
  ShowParts(false);
  if (GetObject().ActiveSelf()) GetObject().SetActive(false);
}

bool TutorialFocusOverlay::IsShowingHole() const {
  const engine::SceneObject* t = target_.Get();
  return t && !t->IsDestroying() && t->ActiveInHierarchy() && GetObject().ActiveInHierarchy() &&
         t->GetComponent<ui::RectTransform>();
}

void TutorialFocusOverlay::OnDisable() {
  target_ = {};
  block_ = false;
}

void TutorialFocusOverlay::OnUpdate() {
  clock_ += GetWorld().GetTime().unscaledDeltaTime;
  Layout();
}

void TutorialFocusOverlay::ShowParts(bool shown) {
  for (auto& p : panes)
    if (ui::Image* i = p.Get()) i->GetObject().SetActive(shown);
  for (ui::RectTransform* r : {frame.Get(), arrow.Get(), hintPanel.Get()})
    if (r) r->GetObject().SetActive(shown);
}

// Everything is placed in the overlay root's own space, from the target's rect on the screen, so
// the target may sit on any canvas.
void TutorialFocusOverlay::Layout() {
  auto* root = GetObject().GetComponent<ui::RectTransform>();
  if (!root || !IsShowingHole()) {
    // A target that is not on screen (a panel not opened yet) leaves the screen usable.
    ShowParts(false);
    return;
  }
  ShowParts(true);
  Vec2 lo(1e9f), hi(-1e9f);
  auto span = [&](const engine::SceneObject& o) {
    const ui::Rect screen = o.GetComponent<ui::RectTransform>()->ScreenRect();
    Vec2 a, b;
    root->ScreenToLocal(screen.Min(), a);
    root->ScreenToLocal(screen.Max(), b);
    lo = glm::min(lo, glm::min(a, b));
    hi = glm::max(hi, glm::max(a, b));
  };
  span(*target_);
  if (const engine::SceneObject* c = litCompanion_.Get();
      c && !c->IsDestroying() && c->ActiveInHierarchy() && c->GetComponent<ui::RectTransform>())
    span(*c);
  const ui::Rect area = root->GetRect();
  lo = glm::max(lo - Vec2(kPadding), area.Min());
  hi = glm::min(hi + Vec2(kPadding), area.Max());
  hi = glm::max(hi, lo);
  // Panes: above, below, then the two sides between them.
  const ui::Rect rects[4] = {ui::Rect::FromMinMax({area.x, hi.y}, area.Max()),
                             ui::Rect::FromMinMax(area.Min(), {area.Max().x, lo.y}),
                             ui::Rect::FromMinMax({area.x, lo.y}, {lo.x, hi.y}),
                             ui::Rect::FromMinMax({hi.x, lo.y}, {area.Max().x, hi.y})};
  // The root's pivot is its local origin: anchor every part there.
  const Vec2 pivot = root->Pivot();
  auto put = [&](ui::RectTransform& r, const ui::Rect& at) {
    r.Set(pivot, pivot, {0, 0}, at.Min(), at.Size());
  };
  for (size_t i = 0; i < panes.size() && i < 4; ++i)
    if (ui::Image* p = panes[i].Get()) {
      put(*p->GetRectTransform(), rects[i]);
      p->raycastTarget = block_;
    }
  const ui::Rect hole = ui::Rect::FromMinMax(lo, hi);
  if (ui::RectTransform* f = frame.Get()) put(*f, hole);
  const float bob = kArrowBob * 0.5f * (1 - std::cos(static_cast<float>(clock_) * 3.14159265f / kArrowBobSeconds));
  if (ui::RectTransform* r = arrow.Get()) {
    const Vec2 size = r->SizeDelta();
    // Above the hole, pointing down; below it, pointing up, when the top of the screen is too near.
    const bool above = hi.y + size.y + kArrowBob <= area.Max().y;
    const Vec2 centre{hole.Center().x, above ? hi.y + size.y * 0.5f + bob : lo.y - size.y * 0.5f - bob};
    r->Set(pivot, pivot, {0.5f, 0.5f}, centre, size);
    r->GetTransform().SetLocalEulerAngles(Vec3(0, 0, above ? 180 : 0));
  }
  if (ui::RectTransform* h = hintPanel.Get()) {
    // On the other half of the screen from the control, so it never covers it.
    const Vec2 size = h->SizeDelta();
    const float middle = area.Center().y;
    const float y = hole.Center().y < middle ? middle + area.height * 0.18f : middle - area.height * 0.18f;
    h->Set(pivot, pivot, {0, 0}, {area.Center().x - size.x * 0.5f, y - size.y * 0.5f}, size);
  }
}

void FocusOnTargetAction::Begin(engine::SceneObject* target) {
  target_ = target;
  t_ = 0;
  if (target) rest_ = target->GetTransform().LocalScale();
  if (TutorialFocusOverlay* o = overlay_.Get()) {
    engine::Ref<engine::SceneObject> companion = o->companion;
    o->Focus(target, block_, hint_);
    if (withCompanion_) o->litCompanion_ = companion;
  }
}

bool FocusOnTargetAction::Tick(float dt) {
  engine::SceneObject* o = target_.Get();
  if (!o) return false;
  t_ += dt;
  const float k = std::min(t_ / seconds_, 1.f);
  o->GetTransform().SetLocalScale(rest_ * (1 + pulse_ * std::sin(k * 3.14159265f)));
  return k < 1;
}

void FocusOnTargetAction::Halt() {
  if (engine::SceneObject* o = target_.Get()) o->GetTransform().SetLocalScale(rest_);
}

void ScrollToEndAction::Begin(engine::SceneObject* target) {
  target_ = target;
  t_ = 0;
  auto* s = target ? target->GetComponent<ui::ScrollRect>() : nullptr;
  if (s) {
    s->StopMovement();
    from_ = s->HorizontalNormalizedPosition();
  }
}

bool ScrollToEndAction::Tick(float dt) {
  engine::SceneObject* o = target_.Get();
  auto* s = o ? o->GetComponent<ui::ScrollRect>() : nullptr;
  if (!s) return false;
  t_ += dt;
  const float k = seconds_ > 0 ? std::min(t_ / seconds_, 1.f) : 1.f;
  const float eased = 1 - (1 - k) * (1 - k);
  s->SetHorizontalNormalizedPosition(from_ + (1 - from_) * eased);
  return k < 1;
}
