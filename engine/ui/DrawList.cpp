/*
 * Turns the canvases of a world into one list of screen-space triangles. Collector walks each
 * root's tree depth first, passing down the parent's rect, alpha and clip, and gives each active
 * graphic a MeshBuilder to emit into. The builder maps local points to pixels and appends to the
 * shared vertex, index and command arrays. Since parents are emitted before children and siblings
 * in order, later geometry lies on top.
 */
#include "engine/ui/DrawList.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// The vectors keep their capacity, so a list reused each frame soon stops allocating.
void UiDrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
}

void UiDrawList::SetState(const std::shared_ptr<Texture>& texture, bool clipped, const Rect& clip) {
  if (!commands.empty()) {
    UiDrawCmd& last = commands.back();
    bool same = last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip);
    if (same) return;
    // A command that has no indices yet is retargeted, so state changes with no geometry between
    // them leave no empty command behind.
    if (last.indexCount == 0) {
      last.texture = texture;
      last.clipped = clipped;
      last.clip = clip;
      return;
    }
  }
  UiDrawCmd c;
  c.texture = texture;
  c.clipped = clipped;
  c.clip = clip;
  c.firstIndex = uint32_t(indices.size());
  commands.push_back(std::move(c));
}

UvRect UvRect::Of(const Sprite& s) {
  // Rows count from the top, so the bottom edge has the larger y: a rect at (10, 20) sized 30x40
  // gives bottom left (10, 60) and top right (40, 20).
  return {{s.rect.x, s.rect.y + s.rect.height}, {s.rect.x + s.rect.width, s.rect.y}};
}

MeshBuilder::MeshBuilder(UiDrawList& list, const Mat4& localToWorld, const Canvas* canvas, bool clipped, Rect clip,
                         float alpha, const Rect& localRect)
    : list_(list), m_(localToWorld), canvas_(canvas), project_(canvas && canvas->IsWorldSpace()), clipped_(clipped),
      clip_(clip), alpha_(alpha), rect_(localRect) {
  if (canvas) pixelScale_ = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.f;
  if (project_) {
    vp_ = canvas->ViewProjection();
    screenW_ = float(canvas->Screen().width);
    screenH_ = float(canvas->Screen().height);
  }
}

void MeshBuilder::SetTexture(const std::shared_ptr<Texture>& texture) {
  list_.SetState(texture ? texture : WhiteTexture(), clipped_, clip_);
}

uint32_t MeshBuilder::Vertex(Vec2 local, Vec2 uv, const Color& color) {
  // Triangle adds to the last command, so one must exist. This covers just an empty list: a later
  // graphic that doesn't call SetTexture continues with the previous command's texture and clip.
  if (list_.commands.empty()) SetTexture(nullptr);
  Vec4 w = m_ * Vec4(local, 0.f, 1.f);
  Vec2 screen(w);
  if (project_) {
    Vec4 clip = vp_ * w;
    // The vertex is still stored, with its unprojected position, so that the returned indices stay
    // valid until End drops the whole graphic.
    if (clip.w <= 1e-6f) behind_ = true;
    else screen = {(clip.x / clip.w * 0.5f + 0.5f) * screenW_, (clip.y / clip.w * 0.5f + 0.5f) * screenH_};
  }
  list_.vertices.push_back({screen, uv, PackRgba8(color)});
  return uint32_t(list_.vertices.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  list_.indices.insert(list_.indices.end(), {a, b, c});
  list_.commands.back().indexCount += 3;
}

void MeshBuilder::Quad(const Rect& r, const UvRect& uv, const Color& color) {
  uint32_t a = Vertex({r.x, r.y}, uv.At({0, 0}), color);
  uint32_t b = Vertex({r.x, r.y + r.height}, uv.At({0, 1}), color);
  uint32_t c = Vertex({r.x + r.width, r.y + r.height}, uv.At({1, 1}), color);
  uint32_t d = Vertex({r.x + r.width, r.y}, uv.At({1, 0}), color);
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void MeshBuilder::Begin() {
  vStart_ = list_.vertices.size();
  iStart_ = list_.indices.size();
  cStart_ = list_.commands.size();
  behind_ = false;
}

// One vertex behind the camera discards the entire graphic, since triangles are not cut at the
// near plane.
void MeshBuilder::End() {
  if (!behind_) return;
  list_.vertices.resize(vStart_);
  list_.indices.resize(iStart_);
  list_.commands.resize(cStart_);
  // The graphic may have extended a command that existed before it. If that one starts at index 30
  // and held 12 indices, adding 6 made it 18, and after the resize 42 - 30 restores 12.
  if (!list_.commands.empty())
    list_.commands.back().indexCount = uint32_t(list_.indices.size()) - list_.commands.back().firstIndex;
}

namespace {
struct Collector {
  UiDrawList& out;
  const Canvas& canvas;
  // Scratch space for all levels of the recursion: an object is done with it before its children
  // are visited.
  std::vector<Graphic*> graphics;

  void Visit(SceneObject& o, const Rect* parentRect, float alpha, bool clipped, Rect clip) {
    if (!o.ActiveInHierarchy()) return;
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = parentRect ? rt->SyncWith(*parentRect) : rt->Sync();
    if (auto* cg = o.GetComponent<CanvasGroup>(); cg && cg->Enabled())
      alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
    if (alpha <= 0.f) return;
    Rect childClip;
    bool insetChildren = false;
    if (auto* m = o.GetComponent<RectMask>(); m && m->Enabled()) {
      Rect s = rt->ScreenRect();
      // The clip from before this mask is kept because the padding narrows the children's clip and
      // not that of the mask's own graphics.
      const Rect before = clip;
      const bool wasClipped = clipped;
      clip = clipped ? clip.Intersect(s) : s;
      clipped = true;
      if (clip.Empty()) return;
      if (m->padding != Vec4(0) && r.width > 0 && r.height > 0) {
        // The padding in screen pixels, from this rect's own scale on screen.
        const Rect in = m->Inset(s, Vec2(s.width / r.width, s.height / r.height));
        childClip = wasClipped ? before.Intersect(in) : in;
        insetChildren = true;
      }
    }
    const Mat4& m = o.GetTransform().LocalToWorld();
    graphics.clear();
    o.GetComponents<Graphic>(graphics);
    for (Graphic* g : graphics) {
      if (!g->IsActiveAndEnabled()) continue;
      MeshBuilder mb(out, m, &canvas, clipped, clip, alpha, r);
      mb.Begin();
      g->Populate(mb);
      mb.End();
    }
    if (insetChildren && childClip.Empty()) return;
    for (const auto& child : o.Children()) Visit(*child, &r, alpha, clipped, insetChildren ? childClip : clip);
  }
};
}  // namespace

void BuildDrawList(World& world, UiDrawList& out) {
  out.Clear();
  UpdateLayout(world);
  // Nested canvases are not in Roots. They are reached by the walk and use the root's scale and
  // projection.
  for (Canvas* c : Canvas::Roots(world)) {
    Collector col{out, *c, {}};
    col.Visit(c->GetObject(), nullptr, 1.f, false, {});
  }
}

}  // namespace engine::ui
