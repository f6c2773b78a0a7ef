/*
 * Keeps a list of enabled canvases and answers how each one maps to the screen: its scale, its
 * projection and the placement of its root rect. Roots turns the list into drawing order for one
 * world, which both drawing and raycasts walk. Group state and safe areas are worked out here too,
 * from the object tree and the world's screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// One list of raw pointers shared by all worlds, so Roots filters by world and a canvas must leave
// the list before its memory goes away. Unregistering twice is harmless.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> r;
  return r;
}
void Unregister(Canvas* c) { std::erase(Registry(), c); }
int ModeRank(RenderMode m) {
  switch (m) {
    case RenderMode::WorldSpace: return 0;
    case RenderMode::ScreenSpaceCamera: return 1;
    case RenderMode::ScreenSpaceOverlay: return 2;
  }
  return 2;
}
}  // namespace

UiScreen& ScreenOf(World& world) {
  if (auto* es = world.GetSubsystem<UiEventSystem>()) return es->screen;
  // Shared by all worlds that have no event system, so a change made through the returned
  // reference shows up in each of them.
  static UiScreen fallback;
  return fallback;
}

const UiScreen& Canvas::Screen() const { return ScreenOf(GetWorld()); }

float Canvas::ScaleFactor() const {
  if (IsWorldSpace()) return 1.f;
  if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor;
  const UiScreen& s = Screen();
  // Avoids dividing by zero and taking the logarithm of zero, for example while the window is
  // minimised.
  if (s.width <= 0 || s.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  if (scaleMode == ScaleMode::Expand)
    return std::min(float(s.width) / referenceResolution.x, float(s.height) / referenceResolution.y);
  // Blending in log space treats doubling and halving evenly. At 3840x1080 against 1920x1080 with
  // a match of 0.5, the logs are 1 and 0, giving 2^0.5, about 1.41.
  float logW = std::log2(float(s.width) / referenceResolution.x);
  float logH = std::log2(float(s.height) / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  return std::exp2(logW + (logH - logW) * m);
}

Mat4 Canvas::ViewProjection() const {
  if (viewProjection) return viewProjection();
  const UiScreen& s = Screen();
  if (s.viewProjection) return s.viewProjection();
  return Mat4(1);
}

Vec2 Canvas::WorldToScreenPoint(const Vec3& world) const {
  if (!IsWorldSpace()) return Vec2(world);
  Vec4 clip = ViewProjection() * Vec4(world, 1.f);
  // A zero w has no projection, so a point far off the screen is returned.
  if (clip.w == 0) return {-1e9f, -1e9f};
  Vec2 ndc = Vec2(clip) / clip.w;
  const UiScreen& s = Screen();
  return {(ndc.x * 0.5f + 0.5f) * float(s.width), (ndc.y * 0.5f + 0.5f) * float(s.height)};
}

void Canvas::ApplyScreen(RectTransform& root) const {
  if (IsWorldSpace()) return;
  const UiScreen& s = Screen();
  float k = ScaleFactor();
  Transform& t = root.GetTransform();
  Vec3 pos(s.width * 0.5f, s.height * 0.5f, 0.f), scale(k, k, 1.f);
  if (t.LocalPosition() != pos) t.SetLocalPosition(pos);
  if (t.LocalScale() != scale) t.SetLocalScale(scale);
  if (t.LocalRotation() != math::Identity()) t.SetLocalRotation(math::Identity());
  // Size in canvas units: a 3840x2160 screen at scale 2 gives a 1920x1080 root.
  Vec2 size(s.width / k, s.height / k);
  // Written directly: going through the setters would land back here.
  root.anchorMin_ = root.anchorMax_ = root.pivot_ = Vec2(0.5f);
  root.sizeDelta_ = size;
  root.anchoredPosition_ = Vec2(0);
}

void Canvas::OnEnable() {
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}
void Canvas::OnDisable() { Unregister(this); }
Canvas::~Canvas() { Unregister(this); }
void Canvas::OnDestroy() { Unregister(this); }

std::vector<Canvas*> Canvas::Roots(World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry()) {
    if (&c->GetWorld() != &world || !c->IsActiveAndEnabled()) continue;
    SceneObject* p = c->GetObject().Parent();
    // The search starts at the parent, as starting at the object would find the canvas itself.
    if (p && p->GetComponentInParent<Canvas>(true)) continue;  // nested: drawn with its root
    out.push_back(c);
  }
  // Stable, so canvases with equal mode and order stay in the order they were enabled, the latest
  // on top.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    int ra = ModeRank(a->renderMode), rb = ModeRank(b->renderMode);
    return ra != rb ? ra < rb : a->sortOrder < b->sortOrder;
  });
  return out;
}

GroupState GroupStateOf(const SceneObject& object) {
  GroupState g;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    const CanvasGroup* cg = o->GetComponent<CanvasGroup>();
    if (!cg || !cg->Enabled()) continue;
    // Two nested groups at 0.5 give 0.25. A group that ignores its parents still counts itself
    // before the walk stops.
    g.alpha *= cg->alpha;
    g.interactable = g.interactable && cg->interactable;
    g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
    if (cg->ignoreParentGroups) break;
  }
  return g;
}

void SafeArea::Apply(RectTransform& rt) const {
  const UiScreen& s = ScreenOf(GetWorld());
  if (s.width <= 0 || s.height <= 0) return;
  Rect a = s.SafeAreaOrFull();
  Vec2 size(float(s.width), float(s.height));
  // Pixels become anchor fractions: on a screen 2000 high, a safe area from 100 to 1900 gives 0.05
  // and 0.95.
  Vec2 mn = a.Min() / size, mx = a.Max() / size;
  if (rt.AnchorMin() != mn || rt.AnchorMax() != mx || rt.SizeDelta() != Vec2(0) || rt.AnchoredPosition() != Vec2(0))
    rt.Set(mn, mx, rt.Pivot(), {0, 0}, {0, 0});
}

}  // namespace engine::ui
