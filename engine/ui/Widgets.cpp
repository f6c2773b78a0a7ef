/*
 * Gives the interactive controls their behaviour: pointer, key and text events change a stored
 * value, the value drives anchors, tints or text, and listeners hear of it last. Value setters
 * share a Set that redraws even when the value is unchanged but notifies only on a real change.
 * Handlers that extend those of Selectable call the base version first, which keeps the tint state
 * right. Scroll areas and their bars are linked both ways: the area writes size and value
 * silently, and a bar's own changes return through a listener.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// ---------------------------------------------------------------- Selectable

bool Selectable::IsInteractable() const { return interactable_ && GroupStateOf(GetObject()).interactable; }

void Selectable::SetInteractable(bool v) {
  interactable_ = v;
  RefreshTint();
}

// With any other transition the graphic's tint is left alone.
void Selectable::ApplyTint(const Color& c) {
  if (transition != Transition::ColorTint) return;
  if (Graphic* g = targetGraphic.Get()) g->tint = c * colors.colorMultiplier;
}

// Disabled outranks pressed, which outranks hovered, so a control disabled under a held pointer
// shows as disabled at once.
void Selectable::RefreshTint() {
  if (!IsActiveAndEnabled()) return;
  if (!IsInteractable()) ApplyTint(colors.disabled);
  else if (pressed_) ApplyTint(colors.pressed);
  else if (hovered_) ApplyTint(colors.highlighted);
  else ApplyTint(colors.normal);
}

void Selectable::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  RefreshTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  RefreshTint();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  RefreshTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  RefreshTint();
}
void Selectable::OnEnable() { RefreshTint(); }
void Selectable::OnDisable() {
  // Cleared so that a control disabled in mid-press does not come back looking pressed or hovered.
  pressed_ = hovered_ = false;
  // Applied directly, because RefreshTint does nothing for a control that is not active and
  // enabled.
  ApplyTint(colors.normal);
}
// Repeated each update because the group state behind IsInteractable can change without an event
// reaching this control.
void Selectable::OnUpdate() { RefreshTint(); }

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(PointerEventData&) { Press(); }

// Clicks and calls from code meet the same test, so a disabled button does not raise onClick
// either way.
void Button::Press() {
  if (IsActiveAndEnabled() && IsInteractable()) onClick.Raise();
}

// ---------------------------------------------------------------- Toggle

void Toggle::SetIsOn(bool v) { Set(v, true); }
void Toggle::SetIsOnWithoutNotify(bool v) { Set(v, false); }

// The new state is stored before the group hears of it, so the others are switched off while this
// one already counts as on. They raise their own onValueChanged even when notify is false here.
void Toggle::Set(bool v, bool notify) {
  if (v == isOn_) return UpdateGraphic();
  isOn_ = v;
  if (v)
    if (ToggleGroup* g = group.Get()) g->NotifyOn(*this);
  UpdateGraphic();
  if (notify) onValueChanged.Raise(v);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  // Only clicks ask the group. SetIsOn(false) from code switches the last active toggle off
  // regardless.
  if (isOn_ && group && !group->MaySwitchOff(*this)) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group.Get()) g->Register(*this);
  UpdateGraphic();
}

// Drops entries whose toggle is gone, then adds this one unless it is listed, so repeated enabling
// leaves no duplicates.
void ToggleGroup::Register(Toggle& t) {
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  for (auto& r : toggles_)
    if (r.Get() == &t) return;
  toggles_.emplace_back(&t);
}

void ToggleGroup::NotifyOn(Toggle& on) {
  Register(on);
  // Iterates over a copy: switching a toggle off raises its listeners, and one of them could
  // register a toggle and change the list during the loop.
  auto copy = toggles_;
  for (auto& r : copy)
    if (Toggle* t = r.Get(); t && t != &on && t->IsOn()) t->SetIsOn(false);
}

bool ToggleGroup::MaySwitchOff(const Toggle&) const { return allowSwitchOff; }

// ---------------------------------------------------------------- Slider

namespace {
int AxisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool ReversedOf(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

// Changes one axis and keeps the other as laid out. Equal lo and hi pin both anchors to one point,
// as a slider handle needs. Unchanged anchors are not written again.
void SetAxisAnchors(RectTransform& rt, int axis, float lo, float hi) {
  Vec2 mn = rt.AnchorMin(), mx = rt.AnchorMax();
  if (mn[axis] == lo && mx[axis] == hi) return;
  mn[axis] = lo;
  mx[axis] = hi;
  rt.SetAnchors(mn, mx);
}

// Pointer position along `axis` as a 0..1 fraction of `area`; false when it cannot be mapped.
bool AxisFraction(const RectTransform& area, Vec2 screen, int axis, float& out) {
  Vec2 local;
  if (!area.ScreenToLocal(screen, local)) return false;
  Rect r = area.GetRect();
  float size = r.Size()[axis];
  if (size <= 0) return false;
  // Not clamped: a pointer outside the area gives a value below 0 or above 1, which callers limit
  // themselves.
  out = (local[axis] - r.Min()[axis]) / size;
  return true;
}
}  // namespace

void Slider::Set(float v, bool notify) {
  // The limits may be given in reverse order, while std::clamp needs the smaller one first.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (wholeNumbers) v = std::round(v);
  // Still redraws, as the range may have changed around the value: at 5, raising the maximum from
  // 10 to 20 over a minimum of 0 moves the handle from 0.5 to 0.25.
  if (v == value_) return UpdateVisuals();
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
// Listeners are notified only if the new limit forces the value to change.
void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}

// An empty range counts as 0, which avoids dividing by zero.
float Slider::NormalizedValue() const { return max_ == min_ ? 0.f : math::InverseLerp(min_, max_, value_); }
void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * math::Clamp01(n)); }

// A reversed slider fills from the far end: at 0.25 the fill spans 0.75 to 1 and the handle sits
// at 0.75.
void Slider::UpdateVisuals() {
  int axis = AxisOf(direction);
  bool rev = ReversedOf(direction);
  float n = NormalizedValue();
  if (RectTransform* f = fillRect.Get()) rev ? SetAxisAnchors(*f, axis, 1.f - n, 1.f) : SetAxisAnchors(*f, axis, 0.f, n);
  if (RectTransform* h = handleRect.Get()) {
    float a = rev ? 1.f - n : n;
    SetAxisAnchors(*h, axis, a, a);
  }
}

void Slider::FollowPointer(const PointerEventData& e) {
  // Measured in the parent of the handle, or else of the fill, because their anchors are fractions
  // of that same rectangle.
  RectTransform* area = handleRect ? handleRect->ParentRect() : fillRect ? fillRect->ParentRect() : nullptr;
  float t;
  if (!area || !AxisFraction(*area, e.position, AxisOf(direction), t)) return;
  t = math::Clamp01(t);
  // Undoes the mirroring of UpdateVisuals, so the handle lands under the pointer.
  SetNormalizedValue(ReversedOf(direction) ? 1.f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e);
}
// Dragging starts with the first movement, without the usual threshold, so the handle does not lag
// behind the press.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }
void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e);
}
void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

// ---------------------------------------------------------------- Scrollbar

int Scrollbar::Axis() const {
  return direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}
bool Scrollbar::Reversed() const {
  return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::Set(float v, bool notify) {
  v = math::Clamp01(v);
  // Snaps to evenly spaced stops, both ends included: with 5 steps, 0.3 becomes 0.25. The test
  // above 1 keeps the divisor from being zero.
  if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
  if (v == value_) return UpdateVisuals();
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(v);
}
void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }
void Scrollbar::SetSize(float s) {
  size_ = math::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.Get();
  if (!h) return;
  // The handle takes up size_ of the track, so its lower edge travels only the rest. Value 0.25
  // and size 0.2 put it at 0.2 to 0.4, or at 0.6 to 0.8 when reversed.
  float moved = value_ * (1.f - size_);
  if (Reversed()) SetAxisAnchors(*h, Axis(), 1.f - moved - size_, 1.f - moved);
  else SetAxisAnchors(*h, Axis(), moved, moved + size_);
}

bool Scrollbar::PointerOnHandle(Vec2 screen) const { return handleRect && handleRect->ContainsScreenPoint(screen); }

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable() || !handleRect || PointerOnHandle(e.position)) return;
  // A press beside the handle pages one handle length towards the pointer.
  RectTransform* area = handleRect->ParentRect();
  float t;
  if (!area || !AxisFraction(*area, e.position, Axis(), t)) return;
  // Mirrored so that the pointer and the centre below are compared in the direction in which the
  // value grows.
  if (Reversed()) t = 1.f - t;
  float centre = value_ * (1.f - size_) + size_ * 0.5f;
  SetValue(value_ + (t > centre ? size_ : -size_));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

// Remembers how far from the handle's centre it was gripped, so it does not jump to the pointer
// when the drag begins. A press beside the handle leaves the offset at 0, and the centre then
// follows the pointer.
void Scrollbar::OnBeginDrag(PointerEventData& e) {
  dragOffset_ = 0;
  // Uses the press position, since the pointer may have left the handle by the time the drag
  // begins.
  if (!IsInteractable() || !handleRect || !PointerOnHandle(e.pressPosition)) return;
  RectTransform* area = handleRect->ParentRect();
  float t;
  if (!area || !AxisFraction(*area, e.pressPosition, Axis(), t)) return;
  float centre = value_ * (1.f - size_) + size_ * 0.5f;
  // Kept in track coordinates, before mirroring; OnDrag subtracts it at the same stage.
  dragOffset_ = t - (Reversed() ? 1.f - centre : centre);
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (!IsInteractable() || !handleRect) return;
  RectTransform* area = handleRect->ParentRect();
  float t;
  if (!area || !AxisFraction(*area, e.position, Axis(), t)) return;
  float centre = t - dragOffset_;
  if (Reversed()) centre = 1.f - centre;
  // Inverts the centre formula used above: centre 0.5 with size 0.2 gives 0.4 / 0.8 = 0.5. A
  // handle that fills the track has no travel, so its value is 0.
  SetValue(size_ >= 1.f ? 0.f : (centre - size_ * 0.5f) / (1.f - size_));
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

// ---------------------------------------------------------------- ScrollRect

namespace {
// Turns a pull past the edge into a smaller visible stretch with the same sign. In a view of 100,
// pulling 100 shows about 35.5, and the result stays below the view size however far the pull
// goes.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.f - 1.f / (std::abs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize * (overStretch < 0 ? -1.f : 1.f);
}

// A critically damped spring step: e approximates exp(-x), which keeps the motion stable for long
// frames. The velocity is read and updated, so the caller must keep it between steps.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the step has reached or passed the target from either side; snapping there prevents
  // swinging back and forth.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetObject().GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Rect r = View()->GetRect();
  return {r.Min(), r.Max()};
}

// Measures the content in the view's local space by transforming its world corners, so scale and
// rotation between the two are taken into account.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  if (!c || !v) return {};
  Vec3 corners[4];
  c->WorldCorners(corners);
  Mat4 toView = v->GetTransform().WorldToLocal();
  // Starts inverted, so the first corner sets both limits.
  Bounds b{Vec2(1e30f), Vec2(-1e30f)};
  for (auto& w : corners) {
    Vec2 p(toView * Vec4(w, 1.f));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  // Content smaller than the view behaves as if it filled the view around its pivot.
  Bounds view = ViewBounds();
  Vec2 excess = view.Size() - b.Size();
  Vec2 pivot = c->Pivot();
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      // With a view of 100, content of 60 and pivot 1, the 40 spare units all go below, so short
      // content stays at the top.
      b.min[a] -= excess[a] * pivot[a];
      b.max[a] += excess[a] * (1.f - pivot[a]);
    }
  return b;
}

// Returns the correction that would make the content cover the view again after moving by delta,
// or zero if it already does. With the view starting at 0 and the content's lower edge at 10, the
// result is -10. The small tolerance keeps rounding noise from causing endless corrections.
Vec2 ScrollRect::Offset(Vec2 delta) const {
  Vec2 off(0);
  if (movementType == Movement::Unrestricted) return off;
  Bounds c = ContentBounds(), v = ViewBounds();
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    float mn = c.min[a] + delta[a], mx = c.max[a] + delta[a];
    // One branch is enough: the bounds are at least as large as the view, so only one side can be
    // uncovered at a time.
    if (mn > v.min[a] + 0.001f) off[a] = v.min[a] - mn;
    else if (mx < v.max[a] - 0.001f) off[a] = v.max[a] - mx;
  }
  return off;
}

// 0 means the left or bottom edges meet, 1 the right or top edges. Content of 300 in a view of 100
// hides 200; with its lower edge 50 below the view's, the position is 0.25.
Vec2 ScrollRect::NormalizedPosition() const {
  Vec2 n(0);
  if (!content) return n;
  Bounds c = ContentBounds(), v = ViewBounds();
  for (int a = 0; a < 2; ++a) {
    float hidden = c.Size()[a] - v.Size()[a];
    if (hidden <= 0.001f) n[a] = v.min[a] > c.min[a] + 0.001f ? 1.f : 0.f;
    else n[a] = (v.min[a] - c.min[a]) / hidden;
  }
  return n;
}

// The inverse of NormalizedPosition on one axis: 0.25 with 200 hidden puts the content's lower
// edge 50 below the view's. The value is not clamped here.
void ScrollRect::SetAxisNormalized(int axis, float value) {
  RectTransform* c = content.Get();
  if (!c) return;
  Bounds cb = ContentBounds(), vb = ViewBounds();
  float hidden = cb.Size()[axis] - vb.Size()[axis];
  float desiredMin = vb.min[axis] - value * hidden;
  float delta = desiredMin - cb.min[axis];
  if (std::abs(delta) < 0.001f) return;
  Vec2 p = c->AnchoredPosition();
  p[axis] += delta;
  c->SetAnchoredPosition(p);
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
  SetAxisNormalized(0, n.x);
  SetAxisNormalized(1, n.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetAxisNormalized(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetAxisNormalized(1, v); }

// Content moves by dragging, wheel and inertia come through here, so a locked axis keeps its place
// whatever was computed for it.
void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vec2 cur = c->AnchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->SetAnchoredPosition(p);
}

// Pressing on gliding content stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = Vec2(0); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  // The start point is stored in the view's space, which does not move along with the content
  // being dragged.
  if (!content || !View()->ScreenToLocal(e.position, pointerStart_)) return;
  velocity = Vec2(0);
  contentStart_ = content->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  Vec2 local;
  if (!dragging_ || !content || !View()->ScreenToLocal(e.position, local)) return;
  // Computed from the start of the drag, not added up event by event, so errors do not accumulate
  // and the content returns with the pointer.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  Vec2 off = Offset(pos - content->AnchoredPosition());
  // First pulls the content fully back to the edge. The elastic branch then gives part of the
  // stretch back: 100 past the edge of a 100-unit view ends up about 35.5 past it.
  pos += off;
  if (movementType == Movement::Elastic) {
    Vec2 view = ViewBounds().Size();
    for (int a = 0; a < 2; ++a)
      if (off[a] != 0) pos[a] -= RubberDelta(off[a], view[a]);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  Vec2 d = e.scrollDelta;
  // When only one axis scrolls, the stronger wheel component drives it, so a sideways wheel also
  // moves a vertical list.
  if (vertical && !horizontal) {
    if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
    d.x = 0;
  } else if (horizontal && !vertical) {
    if (std::abs(d.y) > std::abs(d.x)) d.x = -d.y;
    d.y = 0;
  }
  // Y is negated: a positive wheel step lowers the content and reveals what lies above.
  Vec2 pos = content->AnchoredPosition() + Vec2(d.x, -d.y) * scrollSensitivity;
  // Only clamped movement is corrected at once; elastic overshoot is pulled back by Advance.
  if (movementType == Movement::Clamped) pos += Offset(pos - content->AnchoredPosition());
  SetContentPosition(pos);
}

// One step of free movement. Bars are hooked first, as they may have been reassigned; then the
// content moves, the bars are synchronised and listeners hear of a changed position last.
void ScrollRect::Advance(float dt) {
  HookScrollbars();
  RectTransform* c = content.Get();
  if (!c) return;
  // Skipped for a zero step, which would divide by zero in the velocity estimate. Bars and
  // listeners are still updated.
  if (dt > 0) {
    Vec2 pos = c->AnchoredPosition();
    Vec2 off = Offset(Vec2(0));
    if (!dragging_ && (off != Vec2(0) || velocity != Vec2(0))) {
      for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
          velocity[a] = 0;
          continue;
        }
        // Outside the edge the spring takes over from inertia, starting with the present speed so
        // the handover is smooth.
        if (movementType == Movement::Elastic && off[a] != 0) {
          float v = velocity[a];
          pos[a] = SmoothDamp(pos[a], pos[a] + off[a], v, elasticity, dt);
          // Speeds below one unit a second become zero, so the motion ends instead of creeping on.
          velocity[a] = std::abs(v) < 1.f ? 0.f : v;
        } else if (inertia) {
          // The rate is the share of speed kept after one second, which makes the slowdown
          // independent of frame rate: 0.25 leaves half the speed after half a second.
          velocity[a] *= std::pow(decelerationRate, dt);
          if (std::abs(velocity[a]) < 1.f) velocity[a] = 0;
          pos[a] += velocity[a] * dt;
        } else {
          velocity[a] = 0;
        }
      }
      if (movementType == Movement::Clamped) pos += Offset(pos - c->AnchoredPosition());
      SetContentPosition(pos);
    }
    if (dragging_ && inertia) {
      Vec2 now = (c->AnchoredPosition() - prevPosition_) / dt;
      // Blends towards the latest drag speed, by 20% for a 0.02 s frame, so one jerky frame does
      // not decide the glide after release.
      velocity = glm::mix(velocity, now, std::min(dt * 10.f, 1.f));
    }
    prevPosition_ = c->AnchoredPosition();
  }
  SyncScrollbars();
  Vec2 n = NormalizedPosition();
  if (n != lastNotified_) {
    lastNotified_ = n;
    onValueChanged.Raise(n);
  }
}

void ScrollRect::SyncScrollbars() {
  if (!horizontalScrollbar && !verticalScrollbar) return;
  Bounds cb = ContentBounds(), vb = ViewBounds();
  Vec2 off = Offset(Vec2(0));
  Vec2 n = NormalizedPosition();
  Scrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
  for (int a = 0; a < 2; ++a) {
    if (!bars[a]) continue;
    // Overshoot shortens the handle: a view of 100 over content of 400 gives 0.25, but only 0.2
    // when pulled 20 past the edge.
    float size = cb.Size()[a] > 0 ? math::Clamp01((vb.Size()[a] - std::abs(off[a])) / cb.Size()[a]) : 1.f;
    bars[a]->SetSize(size);
    // Must stay silent, or the listener added in HookScrollbars would scroll the content in
    // response to its own movement.
    bars[a]->SetValueWithoutNotify(n[a]);
  }
}

// Compares the assigned bars with those listened to, so it can run every frame and acts only on a
// change. The old bar loses its listener before the new one gets it.
void ScrollRect::HookScrollbars() {
  if (!(hookedH_.get() == horizontalScrollbar)) {
    if (Scrollbar* old = hookedH_.get().Get()) old->onValueChanged.RemoveAll(this);
    hookedH_.get() = horizontalScrollbar;
    if (Scrollbar* h = hookedH_.get().Get())
      h->onValueChanged.Add(this, [this](float v) { SetHorizontalNormalizedPosition(v); });
  }
  if (!(hookedV_.get() == verticalScrollbar)) {
    if (Scrollbar* old = hookedV_.get().Get()) old->onValueChanged.RemoveAll(this);
    hookedV_.get() = verticalScrollbar;
    if (Scrollbar* v = hookedV_.get().Get())
      v->onValueChanged.Add(this, [this](float x) { SetVerticalNormalizedPosition(x); });
  }
}

void ScrollRect::OnEnable() {
  HookScrollbars();
  if (content) prevPosition_ = content->AnchoredPosition();
}

// The listeners capture this, so they are removed here. Clearing the hooked references makes the
// next OnEnable attach them again.
void ScrollRect::OnDisable() {
  if (Scrollbar* h = hookedH_.get().Get()) h->onValueChanged.RemoveAll(this);
  if (Scrollbar* v = hookedV_.get().Get()) v->onValueChanged.RemoveAll(this);
  hookedH_.get() = nullptr;
  hookedV_.get() = nullptr;
  dragging_ = false;
  velocity = Vec2(0);
}

// Runs on unscaled time, so scrolling goes on while game time is slowed or stopped.
void ScrollRect::OnLateUpdate() { Advance(GetWorld().GetTime().unscaledDeltaTime); }

// ---------------------------------------------------------------- InputField

namespace {
// The first byte carries the length and top bits, each further byte six more bits: U+20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18));
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
}
}  // namespace

void InputField::Set(std::string t, bool notify) {
  if (characterLimit > 0) {
    auto cps = DecodeUtf8(t);
    // The limit counts code points, not bytes, so the cut does not split a character.
    if (int(cps.size()) > characterLimit) {
      t.clear();
      for (int i = 0; i < characterLimit; ++i) AppendUtf8(t, cps[i]);
    }
  }
  if (t == text_) return Refresh();
  text_ = std::move(t);
  Refresh();
  if (notify) onValueChanged.Raise(text_);
}

void InputField::SetText(std::string t) { Set(std::move(t), true); }
void InputField::SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) {
    t->text = text_;
    // The caret shows for the first 0.53 s of each 1.06 s cycle; resetting blink_ to 0 makes it
    // visible at once.
    t->showCaret = focused_ && std::fmod(blink_, 1.06f) < 0.53f;
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

// Rejects control characters, then judges by the text so far. Typing only appends, so a minus is
// accepted only while the text is empty, and a decimal point only once.
bool InputField::Accepts(uint32_t cp) const {
  if (cp < 32 || cp == 127) return false;
  switch (contentType) {
    case ContentType::Standard: return true;
    case ContentType::IntegerNumber: return (cp >= '0' && cp <= '9') || (cp == '-' && text_.empty());
    case ContentType::DecimalNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && text_.empty()) || (cp == '.' && text_.find('.') == std::string::npos);
  }
  return false;
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!focused_ && IsInteractable()) OnSelect();
}

void InputField::OnSelect() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  blink_ = 0;
  Refresh();
}

void InputField::OnDeselect() {
  // Enter or Escape has already cleared the focus, so a later deselect does not raise onEndEdit
  // again.
  if (!focused_) return;
  focused_ = false;
  Refresh();
  onEndEdit.Raise(text_);
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_) return;
  std::string before = text_;
  int count = int(DecodeUtf8(text_).size());
  // Each accepted character is appended before the next is judged, since Accepts looks at text_.
  // In a decimal field "1.2.3" therefore becomes "1.23".
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (characterLimit > 0 && count >= characterLimit) break;
    if (!Accepts(cp)) continue;
    AppendUtf8(text_, cp);
    ++count;
  }
  blink_ = 0;
  Refresh();
  // Raised once for the whole input, and not at all if everything was rejected.
  if (text_ != before) onValueChanged.Raise(text_);
}

void InputField::OnKey(UiKey key) {
  if (!focused_) return;
  switch (key) {
    case UiKey::Backspace:
      if (!text_.empty()) {
        // Removes all bytes of the last code point, as cutting a single byte could leave broken
        // UTF-8.
        text_.resize(text_.size() - LastCodePointBytes(text_));
        blink_ = 0;
        Refresh();
        onValueChanged.Raise(text_);
      }
      break;
    case UiKey::Enter:
    case UiKey::Escape:
      // Both keys end editing and keep the text; Escape does not restore the earlier one. Focus is
      // cleared before listeners run, so they see the field as no longer being edited.
      focused_ = false;
      Refresh();
      onEndEdit.Raise(text_);
      break;
    default: break;
  }
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Refresh();
}

void InputField::OnUpdate() {
  Selectable::OnUpdate();
  if (!focused_) return;
  // Unscaled time keeps the caret blinking while the game is paused.
  blink_ += GetWorld().GetTime().unscaledDeltaTime;
  Refresh();
}

}  // namespace engine::ui
