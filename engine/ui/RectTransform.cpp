/*
 * Derives an element's rect and its Transform position from anchors, pivot, size delta and
 * anchored position, and maps points between the rect and the screen. Sync climbs to the topmost
 * rect and works back down, with SyncWith doing one level from a given parent rect. The last
 * written position and reference point are cached to tell when something else moved the Transform.
 * Setters therefore sync before changing a value, so such a move is measured against the old
 * layout.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

// Looks at the direct parent only; a plain object in between cuts the chain, and the element is
// then laid out against an empty rect.
RectTransform* RectTransform::ParentRect() const {
  SceneObject* p = GetObject().Parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(true); }

Rect RectTransform::ComputeRect(const Rect& parentRect) const {
  // A parent 800 wide with anchors 0.25 and 0.75 and a delta of 20 gives 400 + 20 = 420; a centred
  // pivot puts the left edge at -210.
  Vec2 size = parentRect.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::ParentRectValue() const {
  if (RectTransform* p = ParentRect()) return p->Sync();
  return {};
}

Rect RectTransform::Sync() const {
  RectTransform* parent = ParentRect();
  if (!parent) {
    // A screen-space root canvas gets its values from ApplyScreen rather than from a parent, so it
    // skips SyncWith.
    if (Canvas* c = GetObject().GetComponent<Canvas>(); c && !c->IsWorldSpace()) {
      c->ApplyScreen(const_cast<RectTransform&>(*this));
      return ComputeRect({});
    }
  }
  return SyncWith(parent ? parent->Sync() : Rect{});
}

Rect RectTransform::SyncWith(const Rect& parentRect) const {
  // The reference point lies between the anchors at the pivot's fraction: anchors 0.25 and 0.75
  // with pivot 0.5 pick the parent's middle.
  Vec2 ref = parentRect.PointAt(anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
  SceneObject* parent = GetObject().Parent();
  Vec2 local(GetTransform().LocalPosition());
  // The move was made against the old reference point, unless the parent changed. With an old
  // reference of 0, a Transform moved to 50 and a new reference of 10, the anchored position
  // becomes 50 and the element ends at 60. On the first sync the anchors win over the Transform.
  if (synced_ && local != lastWritten_) {
    // Something moved the Transform itself; the anchored position follows it.
    anchoredPosition_ = local - (parent == lastParent_.Get() ? lastRef_ : ref);
  }
  // Stored after the check above, which still needs the previous values.
  lastRef_ = ref;
  lastParent_ = parent;
  synced_ = true;
  Write(ref + anchoredPosition_);
  return ComputeRect(parentRect);
}

void RectTransform::Write(Vec2 localXY) const {
  Transform& t = GetTransform();
  Vec3 lp = t.LocalPosition();
  // Keeps z, which the layout does not own, and leaves the Transform alone when nothing changed.
  if (lp.x != localXY.x || lp.y != localXY.y) t.SetLocalPosition({localXY, lp.z});
  lastWritten_ = localXY;
}

Vec2 RectTransform::AnchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Sync();
  anchoredPosition_ = v;
  // Sync has just refreshed the reference point, so one write is enough and no second walk is
  // needed.
  Write(lastRef_ + v);
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }
// The anchored position is kept, so the element shifts along with its new reference point.
void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
  Sync();
  anchorMin_ = mn;
  anchorMax_ = mx;
  Sync();
}
void RectTransform::SetPivot(Vec2 v) {
  Sync();
  pivot_ = v;
  Sync();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  Sync();
  // No second sync: the size does not affect where the pivot sits.
  sizeDelta_ = v;
}

void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
  // Without this, the final Sync could take an earlier outside move for a new one and overwrite
  // the anchored position given here.
  Sync();
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = anchoredPosition;
  Sync();
}

void RectTransform::Stretch(Vec4 insets) {
  // Pivot-independent: the offsets below put the edges at the insets.
  Vec2 offMin(insets.x, insets.y), offMax(-insets.z, -insets.w);
  Sync();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  // With a parent 800 wide, left inset 10 and right inset 30, the delta is -40 and the width 760.
  // A centred pivot gets 10 - 20 = -10, which puts the left edge at 10.
  sizeDelta_ = offMax - offMin;
  anchoredPosition_ = offMin + sizeDelta_ * pivot_;
  Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = ParentRectValue();
  Vec2 sd = SizeDelta();
  // Reverses ComputeRect: for a size of 420 over a 400 anchor span the delta is 20, and it goes
  // negative when the size is below the span.
  float parentSpan = axis == 0 ? pr.width * (anchorMax_.x - anchorMin_.x) : pr.height * (anchorMax_.y - anchorMin_.y);
  sd[axis] = size - parentSpan;
  SetSizeDelta(sd);
}

Rect RectTransform::GetRect() const { return Sync(); }

void RectTransform::WorldCorners(Vec3 out[4]) const {
  Rect r = Sync();
  const Transform& t = GetTransform();
  out[0] = t.TransformPoint({r.x, r.y, 0});
  out[1] = t.TransformPoint({r.x, r.y + r.height, 0});
  out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

Vec2 RectTransform::ScreenPoint(Vec2 normalized) const {
  Rect r = Sync();
  Vec2 p = r.PointAt(normalized);
  Vec3 w = GetTransform().TransformPoint({p, 0});
  Canvas* c = GetCanvas();
  // Without a canvas, world x and y are taken as screen pixels.
  return c ? c->WorldToScreenPoint(w) : Vec2(w);
}

Vec2 RectTransform::ScreenPosition() const {
  Sync();
  Vec3 w = GetTransform().Position();
  Canvas* c = GetCanvas();
  return c ? c->WorldToScreenPoint(w) : Vec2(w);
}

Rect RectTransform::ScreenRect() const {
  Vec3 corners[4];
  WorldCorners(corners);
  Canvas* c = GetCanvas();
  // Rotation can make any corner the extreme one, so all four are compared.
  Vec2 mn(1e30f), mx(-1e30f);
  for (auto& w : corners) {
    Vec2 s = c ? c->WorldToScreenPoint(w) : Vec2(w);
    mn = glm::min(mn, s);
    mx = glm::max(mx, s);
  }
  return Rect::FromMinMax(mn, mx);
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
  Sync();
  return MapScreenToLocal(screen, local);
}

void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta,
                              const Rect& parentRect) {
  // Turns an outside move into a changed anchored position, so the comparison below fails and the
  // group puts the child back.
  SyncWith(parentRect);
  if (anchorMin_ == anchorMin && anchorMax_ == anchorMax && anchoredPosition_ == anchoredPosition &&
      sizeDelta_ == sizeDelta)
    return;
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  SyncWith(parentRect);
}

bool RectTransform::MapScreenToLocal(Vec2 screen, Vec2& local) const {
  Canvas* c = GetCanvas();
  Vec3 origin, dir;
  if (c && c->IsWorldSpace()) {
    const UiScreen& s = c->Screen();
    Mat4 inv = glm::inverse(c->ViewProjection());
    // Maps pixels to -1..1 without flipping y: x = 200 on a screen 800 wide gives -0.5.
    Vec2 ndc(screen.x / float(s.width) * 2.f - 1.f, screen.y / float(s.height) * 2.f - 1.f);
    // Two depths on the same pixel give two world points, and the line through them is the
    // pointer's ray.
    Vec4 a = inv * Vec4(ndc, 0.f, 1.f), b = inv * Vec4(ndc, 0.5f, 1.f);
    if (a.w == 0 || b.w == 0) return false;
    origin = Vec3(a) / a.w;
    dir = Vec3(b) / b.w - origin;
  } else {
    origin = {screen, -1.f};
    dir = {0, 0, 1};
  }
  const Transform& t = GetTransform();
  // Intersects the ray with the rect's plane; a ray almost parallel to it has no usable hit, so
  // the mapping fails.
  Vec3 n = t.TransformDirection({0, 0, 1});
  float denom = glm::dot(n, dir);
  if (std::abs(denom) < 1e-8f) return false;
  float k = glm::dot(n, t.Position() - origin) / denom;
  local = Vec2(t.InverseTransformPoint(origin + dir * k));
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  // The rect is tested only after a successful mapping, as `local` is not set otherwise.
  return ScreenToLocal(screen, local) && GetRect().Contains(local);
}

}  // namespace engine::ui
