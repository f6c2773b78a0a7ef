#pragma once
// Automatic layout: horizontal, vertical and grid groups, size fitters and per-element overrides.
// One pass per frame, parents before children, before raycasts and drawing.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {
class World;
}

namespace engine::ui {

class RectTransform;

// Overrides what a layout group reads from a child. Negative values mean "not set".
class LayoutElement : public Behaviour<LayoutElement> {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Preferred size of the group's content along an axis (0 = x, 1 = y), padding included.
  virtual float Preferred(int axis) const = 0;
  // Places the active children inside `rect` (the group's own rect).
  virtual void Arrange(const Rect& rect) = 0;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
};

// Children in a row (horizontal) or a column (vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  float Preferred(int axis) const override;
  void Arrange(const Rect& rect) override;

 protected:
  explicit LinearLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}
  LinearLayoutGroup(const LinearLayoutGroup&) = default;

 private:
  int mainAxis_;
};

class HorizontalLayoutGroup : public Behaviour<HorizontalLayoutGroup, LinearLayoutGroup> {
 public:
  HorizontalLayoutGroup() : Behaviour<HorizontalLayoutGroup, LinearLayoutGroup>(0) {}
  HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};
class VerticalLayoutGroup : public Behaviour<VerticalLayoutGroup, LinearLayoutGroup> {
 public:
  VerticalLayoutGroup() : Behaviour<VerticalLayoutGroup, LinearLayoutGroup>(1) {}
  VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

// Fixed-size cells filled row by row from the top-left.
class GridLayoutGroup : public Behaviour<GridLayoutGroup, LayoutGroup> {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  float Preferred(int axis) const override;
  void Arrange(const Rect& rect) override;
  int Columns(float width, int count) const;
};

// Resizes its own rect to the preferred size of its layout group or text.
class ContentSizeFitter : public Behaviour<ContentSizeFitter> {
 public:
  enum class Fit { Unconstrained, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;
  void Apply(RectTransform& rt) const;
};

// Preferred size of an element as a layout group sees it.
float PreferredSize(const RectTransform& rt, int axis);
float FlexibleSize(const RectTransform& rt, int axis);

// Applies safe areas, fitters and layout groups below every root canvas of the world.
void UpdateLayout(World& world);
void UpdateLayout(RectTransform& root);

}  // namespace engine::ui
