#pragma once
// Layout rectangle of a UI element, kept on top of the object's Transform.
//
// The element's local Transform position is the position of its pivot in the parent's rect space;
// it is derived from the anchors, the parent's rect and the anchored position. The Transform's
// local scale and rotation apply as they are, so scale punches and spins need nothing special.
// Moving the Transform directly (a world-position tween) is picked up: the anchored position
// follows it. Everything is lazy: a rect is brought up to date whenever it is read.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Types.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Behaviour<RectTransform> {
 public:
  // --- Authoring values ---
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec2 AnchoredPosition() const;
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 mn, Vec2 mx);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  // Convenience: anchors, pivot, position and size in one call.
  void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
  // Stretch over the whole parent with the given insets (left, bottom, right, top).
  void Stretch(Vec4 insets = Vec4(0));
  // Size along one axis (0 = x, 1 = y) whatever the anchors are.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // --- Computed values ---
  // The rect in the element's own local space: its pivot is at (0, 0).
  Rect GetRect() const;
  Vec2 Size() const { return GetRect().Size(); }
  // World-space corners: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec3 out[4]) const;
  // The pivot in screen pixels (through the canvas camera for world-space canvases).
  Vec2 ScreenPosition() const;
  // A point given in normalised rect coordinates, in screen pixels.
  Vec2 ScreenPoint(Vec2 normalized) const;
  // Axis-aligned bounds of the rect on the screen.
  Rect ScreenRect() const;
  // Screen point -> this rect's local space (pivot at the origin). False when the point cannot
  // be mapped (a world-space canvas seen edge-on).
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // ScreenToLocal for passes that have just synced this rect (skips the walk up the parents).
  bool MapScreenToLocal(Vec2 screen, Vec2& local) const;
  // For layout groups: anchors, position and size in one go, given the parent's current rect.
  void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta, const Rect& parentRect);

  // The root canvas this element draws in, or nullptr.
  Canvas* GetCanvas() const;
  RectTransform* ParentRect() const;

  // Brings the local Transform position in line with the anchors. Returns the element's rect.
  // `parentRect` is the parent's rect when the caller already knows it (layout passes).
  Rect Sync() const;
  Rect SyncWith(const Rect& parentRect) const;

 private:
  friend class Canvas;
  Rect ParentRectValue() const;
  Rect ComputeRect(const Rect& parentRect) const;
  void Write(Vec2 localXY) const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 anchoredPosition_{0, 0};

  // Sync state: what was last written to the Transform and against which parent/reference point.
  // A copy keeps it, so a Transform moved since the last sync is still picked up; the parent is a
  // reference, so inside a clone it is the clone's matching parent.
  mutable bool synced_ = false;
  mutable Vec2 lastWritten_{0};
  mutable Vec2 lastRef_{0};
  mutable Ref<SceneObject> lastParent_;
};

}  // namespace engine::ui
