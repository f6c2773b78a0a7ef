/*
 * Computes where laid-out UI elements go by walking a canvas tree from parent to child. Visit lets
 * a safe area and a size fitter change an element first, syncs its rect, has its layout group
 * place the children, then descends. Groups ask PreferredSize and FlexibleSize for a child's
 * wishes and write the result through PlaceChild. UpdateLayout for a world remembers the tree
 * version and a hash of the inputs per root canvas, and skips a canvas when both still match.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Layout treats a disabled component as if it were absent, so callers test one pointer for both
// cases.
template <class T>
T* EnabledOn(const SceneObject& o) {
  T* t = o.GetComponent<T>();
  return t && t->Enabled() ? t : nullptr;
}

// Fraction of free space placed before the content: x 0/0.5/1 for left/centre/right,
// y 0/0.5/1 for upper/middle/lower (y is measured down from the top).
float AlignFraction(TextAnchor a, int axis) {
  // The anchor's value is read as row * 3 + column: value 5 gives column 2, so 1 across, and row
  // 1, so 0.5 down.
  int i = axis == 0 ? int(a) % 3 : int(a) / 3;
  return float(i) * 0.5f;
}

// Here axis 0 is x and axis 1 is y, the same numbering that indexes a Vec2 in this code.
float PadSum(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }
float PadStart(const Padding& p, int axis) { return axis == 0 ? p.left : p.top; }

// Puts a child with its top-left corner at `pos` (measured right and down from the parent's top-left).
void PlaceChild(RectTransform& child, const Rect& parentRect, Vec2 pos, Vec2 size, bool setW, bool setH) {
  // Both anchors land on the parent's top-left, so the size delta is the size itself. An axis the
  // group does not control keeps its own delta. The y offset is negated because rect space runs up
  // while `pos` runs down: pos (10, 20), size (100, 40) and a centred pivot give an anchored
  // position of (60, -40).
  Vec2 sd = child.SizeDelta();
  if (setW) sd.x = size.x;
  if (setH) sd.y = size.y;
  Vec2 piv = child.Pivot();
  Vec2 anchored(pos.x + size.x * piv.x, -(pos.y + size.y * (1.f - piv.y)));
  child.SetLayout({0, 1}, {0, 1}, anchored, sd, parentRect);
}

// What the element's own content asks for: a group wins over text, and an element with neither
// reports its current size. LayoutElement is not consulted here, so a fitter calling this directly
// ignores the overrides that PreferredSize applies.
float ContentPreferred(const RectTransform& rt, int axis) {
  const SceneObject& o = rt.GetObject();
  if (auto* g = EnabledOn<LayoutGroup>(o)) return g->Preferred(axis);
  if (auto* t = EnabledOn<Text>(o)) return axis == 0 ? t->PreferredWidth() : t->PreferredHeight();
  return rt.GetRect().Size()[axis];
}
}  // namespace

float PreferredSize(const RectTransform& rt, int axis) {
  if (auto* le = EnabledOn<LayoutElement>(rt.GetObject())) {
    float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
    // Zero counts as a real override; a negative value falls through to the content.
    if (p >= 0) return p;
  }
  return ContentPreferred(rt, axis);
}

float FlexibleSize(const RectTransform& rt, int axis) {
  if (auto* le = EnabledOn<LayoutElement>(rt.GetObject())) {
    float f = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (f >= 0) return f;
  }
  return 0;
}

// Child order is kept and becomes the placement order. Preferred and Arrange both take their list
// from here, so a group measures the same children it places.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (const auto& ch : GetObject().Children()) {
    if (!ch->ActiveSelf()) continue;
    RectTransform* rt = ch->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = EnabledOn<LayoutElement>(*ch); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

float LinearLayoutGroup::Preferred(int axis) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  auto kids = LayoutChildren();
  float total = 0;
  for (RectTransform* c : kids) {
    float s = control ? PreferredSize(*c, axis) : c->GetRect().Size()[axis];
    // Sizes add up along the main axis, while the largest child decides the cross axis. Children
    // of 100, 50 and 80 with spacing 10 and padding 5 + 5 need 260 along the row; across it, the
    // same sizes would need 90.
    total = axis == mainAxis_ ? total + s : std::max(total, s);
  }
  if (axis == mainAxis_ && !kids.empty()) total += spacing * float(kids.size() - 1);
  return total + PadSum(padding, axis);
}

void LinearLayoutGroup::Arrange(const Rect& rect) {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  const int main = mainAxis_, cross = 1 - mainAxis_;
  const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
  const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
  const bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
  const bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float availMain = rect.Size()[main] - PadSum(padding, main);
  const float availCross = rect.Size()[cross] - PadSum(padding, cross);

  std::vector<float> sizes, weights;
  float used = spacing * float(kids.size() - 1), weightSum = 0;
  for (RectTransform* c : kids) {
    // The parent's rect is already known, so SyncWith avoids the walk up the ancestors that
    // GetRect would make.
    float s = controlMain ? PreferredSize(*c, main) : c->SyncWith(rect).Size()[main];
    float w = FlexibleSize(*c, main);
    // Forced expansion gives a child a weight of at least 1 but keeps a larger flexible weight.
    if (expandMain) w = std::max(w, 1.f);
    sizes.push_back(s);
    weights.push_back(w);
    used += s;
    weightSum += w;
  }
  // Slots grow into the free space by weight; children fill their slots only when controlled.
  float free = availMain - used;
  // With 300 available, spacing 10 and children of 50 and 100, 140 is free; equal weights make
  // slots of 120 and 170. An uncontrolled first child stays 50 wide and is aligned inside its 120
  // slot, 35 in when centred.
  std::vector<float> slots = sizes;
  if (free > 0 && weightSum > 0) {
    for (size_t i = 0; i < slots.size(); ++i) slots[i] += free * weights[i] / weightSum;
    // The slots have absorbed the space, so it must not also shift the starting position below.
    free = 0;
  }
  // Content that is too long leaves `free` negative; the clamp then starts it at the padding and
  // lets it run past the far edge.
  float pos = PadStart(padding, main) + std::max(free, 0.f) * AlignFraction(childAlignment, main);
  for (size_t i = 0; i < kids.size(); ++i) {
    RectTransform& c = *kids[i];
    Vec2 size = c.SyncWith(rect).Size();
    float childMain = controlMain ? slots[i] : sizes[i];
    float crossSize = controlCross ? (expandCross ? availCross : std::min(PreferredSize(c, cross), availCross))
                                   : size[cross];
    size[main] = childMain;
    size[cross] = crossSize;
    Vec2 at(0);
    at[main] = pos + (slots[i] - childMain) * AlignFraction(childAlignment, main);
    // This offset is not clamped: an uncontrolled child of 140 in 100, centred, starts 20 before
    // the padding and sticks out equally on both sides.
    at[cross] = PadStart(padding, cross) + (availCross - crossSize) * AlignFraction(childAlignment, cross);
    bool setMain = controlMain, setCross = controlCross;
    // PlaceChild wants width and height flags, so main and cross are swapped back for a column.
    PlaceChild(c, rect, at, size, main == 0 ? setMain : setCross, main == 1 ? setMain : setCross);
    pos += slots[i] + spacing;
  }
}

// A fixed row count becomes a column count by rounding up: 7 children in 3 rows need (7 + 2) / 3 =
// 3 columns. The flexible case adds one spacing to the width because n cells have n - 1 gaps: 320
// inner width, cells of 100 and spacing 10 give 330 / 110 = 3. The result is at least 1, so
// callers can divide by it.
int GridLayoutGroup::Columns(float width, int count) const {
  switch (constraint) {
    case Constraint::FixedColumnCount: return std::max(constraintCount, 1);
    case Constraint::FixedRowCount: return std::max(1, (count + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1));
    case Constraint::Flexible: break;
  }
  float inner = width - padding.left - padding.right;
  return std::max(1, int(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
}

float GridLayoutGroup::Preferred(int axis) const {
  int n = int(LayoutChildren().size());
  if (n == 0) return PadSum(padding, axis);
  int cols;
  // A flexible grid cannot derive its preferred width from its current width, as a fitter would
  // feed the result back in. It aims for a square instead: 7 children give 3 columns. The height
  // does use the current width, through Columns.
  if (axis == 0 && constraint == Constraint::Flexible) cols = int(std::ceil(std::sqrt(float(n))));
  else cols = Columns(GetObject().GetComponent<RectTransform>()->GetRect().width, n);
  // Columns beyond the number of children would reserve empty cells.
  cols = std::min(cols, n);
  int rows = (n + cols - 1) / cols;
  int count = axis == 0 ? cols : rows;
  return PadSum(padding, axis) + cellSize[axis] * float(count) + spacing[axis] * float(count - 1);
}

void GridLayoutGroup::Arrange(const Rect& rect) {
  auto kids = LayoutChildren();
  int n = int(kids.size());
  if (n == 0) return;
  int cols = std::min(Columns(rect.width, n), n);
  int rows = (n + cols - 1) / cols;
  Vec2 block(cellSize.x * float(cols) + spacing.x * float(cols - 1), cellSize.y * float(rows) + spacing.y * float(rows - 1));
  Vec2 avail(rect.width - padding.left - padding.right, rect.height - padding.top - padding.bottom);
  // Spare space is shared out by alignment for the whole block; a block larger than the area
  // starts at the padding.
  Vec2 start(padding.left + std::max(avail.x - block.x, 0.f) * AlignFraction(childAlignment, 0),
             padding.top + std::max(avail.y - block.y, 0.f) * AlignFraction(childAlignment, 1));
  for (int i = 0; i < n; ++i) {
    // With 3 columns, child 4 falls in column 1 of row 1; cells of 100 and spacing 10 put it at
    // (110, 110) from the start.
    Vec2 at = start + Vec2(float(i % cols), float(i / cols)) * (cellSize + spacing);
    PlaceChild(*kids[i], rect, at, cellSize, true, true);
  }
}

void ContentSizeFitter::Apply(RectTransform& rt) const {
  // Width goes before height because a flexible grid's preferred height depends on the width just
  // set.
  for (int axis = 0; axis < 2; ++axis) {
    Fit f = axis == 0 ? horizontalFit : verticalFit;
    if (f != Fit::PreferredSize) continue;
    float want = ContentPreferred(rt, axis);
    // The tolerance keeps rounding differences from rewriting the size on each pass.
    if (std::abs(rt.GetRect().Size()[axis] - want) > 1e-4f) rt.SetSizeWithCurrentAnchors(axis, want);
  }
}

namespace {
using Watched = std::vector<std::pair<const Component*, int>>;
// Tells LayoutInputs which type to cast a watched component to, so the tag must match the
// component's real type.
enum WatchKind { kText, kElement, kLinear, kGrid, kFitter };

// The order matters: the safe area and fitter change this rect, Arrange needs the final rect, and
// the children need the anchors Arrange gave them. An inactive object, or one without a
// RectTransform, ends the walk for its whole subtree. A null `parentRect` makes the root sync
// through its own parents.
void Visit(SceneObject& o, const Rect* parentRect, Watched* watch) {
  if (!o.ActiveInHierarchy()) return;
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (!rt) return;
  if (auto* s = EnabledOn<SafeArea>(o)) s->Apply(*rt);
  auto* fitter = EnabledOn<ContentSizeFitter>(o);
  if (fitter) fitter->Apply(*rt);
  Rect r = parentRect ? rt->SyncWith(*parentRect) : rt->Sync();
  auto* group = EnabledOn<LayoutGroup>(o);
  if (group) group->Arrange(r);
  if (watch) {
    if (fitter) watch->emplace_back(fitter, kFitter);
    // Any group that is not a grid is recorded as linear, so a new kind of group needs its own tag
    // and its own case in LayoutInputs.
    if (group) watch->emplace_back(group, dynamic_cast<const GridLayoutGroup*>(group) ? kGrid : kLinear);
    if (auto* t = EnabledOn<Text>(o)) watch->emplace_back(t, kText);
    if (auto* e = EnabledOn<LayoutElement>(o)) watch->emplace_back(e, kElement);
  }
  for (const auto& ch : o.Children()) Visit(*ch, &r, watch);
}

// Xor followed by multiply makes the result depend on the order of the values, so swapping left
// and right padding is noticed.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  Hash& operator<<(uint64_t v) {
    h = (h ^ v) * 1099511628211ull;
    return *this;
  }
  Hash& operator<<(float f) {
    uint32_t u;
    // Floats are hashed by their bits, without rounding, so even a tiny change alters the input.
    std::memcpy(&u, &f, sizeof u);
    return *this << uint64_t(u);
  }
  Hash& operator<<(Vec2 v) { return *this << v.x << v.y; }
  Hash& operator<<(const Padding& p) { return *this << p.left << p.right << p.top << p.bottom; }
  Hash& operator<<(const std::string& s) { return *this << uint64_t(std::hash<std::string>{}(s)); }
};

// Everything a layout pass reads that is kept in plain fields, where no setter can say it changed.
uint64_t LayoutInputs(const Canvas& canvas, const Watched& watched) {
  Hash h;
  const UiScreen& s = canvas.Screen();
  h << uint64_t(s.width) << uint64_t(s.height) << s.safeArea.x << s.safeArea.y << s.safeArea.width
    << s.safeArea.height << uint64_t(canvas.renderMode) << uint64_t(canvas.scaleMode) << canvas.referenceResolution
    << canvas.matchWidthOrHeight << canvas.constantScaleFactor;
  for (const auto& [c, kind] : watched) {
    switch (kind) {
      case kText: {
        const auto& t = *static_cast<const Text*>(c);
        h << t.text << uint64_t(t.fontSize) << uint64_t(t.fontStyle) << uint64_t(t.wrap) << t.lineSpacing << t.font
          << t.boldFont;
        break;
      }
      case kElement: {
        const auto& e = *static_cast<const LayoutElement*>(c);
        h << uint64_t(e.ignoreLayout) << e.minWidth << e.minHeight << e.preferredWidth << e.preferredHeight
          << e.flexibleWidth << e.flexibleHeight;
        break;
      }
      case kLinear: {
        const auto& g = *static_cast<const LinearLayoutGroup*>(c);
        // The four flags are packed into bits 0 to 3: controlling and expanding the width gives 1
        // + 4 = 5.
        h << g.padding << uint64_t(g.childAlignment) << g.spacing
          << uint64_t(g.childControlWidth | g.childControlHeight << 1 | g.childForceExpandWidth << 2 |
                      g.childForceExpandHeight << 3);
        break;
      }
      case kGrid: {
        const auto& g = *static_cast<const GridLayoutGroup*>(c);
        h << g.padding << uint64_t(g.childAlignment) << g.cellSize << g.spacing << uint64_t(g.constraint)
          << uint64_t(g.constraintCount);
        break;
      }
      case kFitter: {
        const auto& f = *static_cast<const ContentSizeFitter*>(c);
        h << uint64_t(f.horizontalFit) << uint64_t(f.verticalFit);
        break;
      }
    }
  }
  return h.h;
}
}  // namespace

// Runs the pass unconditionally and records nothing, so the canvas's saved state is left as it
// was.
void UpdateLayout(RectTransform& root) { Visit(root.GetObject(), nullptr, nullptr); }

void UpdateLayout(World& world) {
  for (Canvas* c : Canvas::Roots(world)) {
    // In the test below, the version comparison has to come before LayoutInputs, which
    // dereferences the watched pointers.
    Canvas::LayoutState& st = c->layout_;
    SceneObject& root = c->GetObject();
    // The watched components are still there while the tree's version holds: a destroy bumps it.
    if (st.owner == c && st.hierarchy == root.HierarchyVersion() && st.inputs == LayoutInputs(*c, st.watched))
      continue;
    // The version from before the pass: a pass that moved anything runs again next time, as a
    // fitter over a group can need a second pass to settle.
    st.hierarchy = root.HierarchyVersion();
    // Visit appends to the list, so entries from the previous pass must go first.
    st.watched.clear();
    Visit(root, nullptr, &st.watched);
    st.owner = c;
    // Hashed after the walk, when the list holds the components this pass met; the next call
    // hashes the same list for comparison.
    st.inputs = LayoutInputs(*c, st.watched);
    ++st.passes;
  }
}

}  // namespace engine::ui
