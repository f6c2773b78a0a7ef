#pragma once
// Canvases (the roots of UI trees), their screen, canvas groups, safe areas and rect masks.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Types.h"

namespace engine {
class World;
}

namespace engine::ui {

class RectTransform;

// What the window tells the UI: its size in pixels, the safe area (notches) and, for world-space
// canvases, the main camera's view-projection.
struct UiScreen {
  int width = 1920;
  int height = 1080;
  Rect safeArea{0, 0, 0, 0};  // empty: the whole screen
  std::function<Mat4()> viewProjection;

  Rect SafeAreaOrFull() const { return safeArea.Empty() ? Rect{0, 0, float(width), float(height)} : safeArea; }
};

// The screen of a world: the one held by its UiEventSystem, or a 1920x1080 default without one.
UiScreen& ScreenOf(World& world);

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
// Expand: the whole reference resolution stays on screen at any aspect (the smaller of the width
// and height scales), so wide and tall screens both add room instead of cutting it.
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

// Root of a UI tree. Screen-space canvases cover the screen and scale from a reference resolution;
// camera-space canvases are laid out the same way (in screen pixels) and are tied to the camera
// only in name, so screen positions read through their camera are plain pixels. World-space
// canvases take their placement from their Transform and are projected with the screen's
// view-projection.
class Canvas : public Behaviour<Canvas> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortOrder = 0;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.f;  // 0: follow the width, 1: follow the height
  float constantScaleFactor = 1.f;
  // Per-canvas camera; when empty the screen's view-projection is used.
  std::function<Mat4()> viewProjection;

  // Canvas units -> screen pixels (1 for world-space canvases).
  float ScaleFactor() const;
  bool IsWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
  const UiScreen& Screen() const;
  Mat4 ViewProjection() const;
  // World position -> screen pixels. For screen-space canvases world space is screen space.
  Vec2 WorldToScreenPoint(const Vec3& world) const;
  // Places the root for the current screen; called whenever the root's rect is read.
  void ApplyScreen(RectTransform& root) const;

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Enabled root canvases of a world, in drawing order (world space, camera, overlay; then sort order).
  static std::vector<Canvas*> Roots(World& world);

  // Full layout passes run on this canvas so far: the layout skips a canvas none of which changed.
  int LayoutPasses() const { return layout_.passes; }

 private:
  friend void UpdateLayout(World& world);
  // What the last layout pass saw: the tree's version before it, and the layout inputs kept in
  // plain fields (texts, groups, elements, fitters) with the screen, folded into one hash.
  struct LayoutState {
    const Canvas* owner = nullptr;  // a copied canvas starts afresh
    uint64_t hierarchy = 0;
    uint64_t inputs = 0;
    std::vector<std::pair<const Component*, int>> watched;  // component, kind
    int passes = 0;
  };
  LayoutState layout_;
};

// Fades and locks a subtree. Groups multiply their alpha down the tree; any group with
// blocksRaycasts off makes its subtree invisible to pointer raycasts (they pass through).
class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// The combined effect of the groups above an object (itself included).
struct GroupState {
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const SceneObject& object);

// Keeps its own rect inside the screen's safe area, by moving its anchors. Put it right under
// the canvas with zero size delta.
class SafeArea : public Behaviour<SafeArea> {
 public:
  void Apply(RectTransform& rt) const;
};

// Clips every graphic below it to its rect (screen-aligned bounds), for drawing and raycasts.
// `padding` (left, bottom, right, top, in its own units) narrows the clip of its children only:
// a scroll strip whose own frame also holds a caption at one end.
class RectMask : public Behaviour<RectMask> {
 public:
  Vec4 padding{0};
  // `r` narrowed by the padding, which `scale` takes from its own units to r's.
  Rect Inset(const Rect& r, Vec2 scale = Vec2(1)) const {
    return Rect::FromMinMax(r.Min() + Vec2(padding.x, padding.y) * scale, r.Max() - Vec2(padding.z, padding.w) * scale);
  }
};

}  // namespace engine::ui
