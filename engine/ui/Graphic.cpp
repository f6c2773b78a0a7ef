/*
 * Builds the geometry of UI images. Populate works out the final colour, leaves early if nothing
 * would show, sets the texture and hands over to one of three builders. Each builder works in the
 * element's local space, where y points up, and pairs positions with texture coordinates, whose
 * rows run downwards. Without a sprite the image is a plain colour block.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

const std::shared_ptr<Texture>& WhiteTexture() {
  static const std::shared_ptr<Texture> t = [] {
    auto w = std::make_shared<Texture>(1, 1);
    std::fill(w->pixels.begin(), w->pixels.end(), uint8_t(255));
    return w;
  }();
  return t;
}

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

// The default accepts the whole rect; subclasses can override it for other shapes.
bool Graphic::HitTest(Vec2 local, const Rect& rect) const { return rect.Contains(local); }

void Image::SetFillAmount(float f) { fillAmount = std::clamp(f, 0.f, 1.f); }

void Image::SetNativeSize() {
  if (!sprite.Valid()) return;
  if (RectTransform* rt = GetRectTransform()) rt->SetSizeDelta(sprite.Size());
}

void Image::Populate(MeshBuilder& mb) const {
  const Rect& r = mb.LocalRect();
  Color c = mb.Apply(DrawColor());
  if (c.w <= 0.f || r.Empty()) return;
  mb.SetTexture(sprite.Valid() ? sprite.texture : nullptr);
  switch (type) {
    case ImageType::Simple: Simple(mb, r, c); break;
    case ImageType::Sliced: Sliced(mb, r, c); break;
    case ImageType::Filled: Filled(mb, r, c); break;
  }
}

void Image::Simple(MeshBuilder& mb, const Rect& r, const Color& c) const {
  Rect q = r;
  if (preserveAspect && sprite.Valid() && sprite.rect.height > 0 && r.height > 0) {
    float spriteAspect = sprite.rect.width / sprite.rect.height;
    // The rect is wider than the sprite, so the width shrinks and the quad is centred. A square
    // sprite in a 200x100 rect gets a width of 100 and moves right by 50.
    if (r.width / r.height > spriteAspect) {
      q.width = r.height * spriteAspect;
      q.x = r.x + (r.width - q.width) * 0.5f;
    } else {
      q.height = r.width / spriteAspect;
      q.y = r.y + (r.height - q.height) * 0.5f;
    }
  }
  mb.Quad(q, sprite.Valid() ? UvRect::Of(sprite) : UvRect{}, c);
}

void Image::Sliced(MeshBuilder& mb, const Rect& r, const Color& c) const {
  if (!sprite.Valid() || sprite.border == Vec4(0)) return Simple(mb, r, c);
  // The lower bound keeps a zero multiplier from causing a division by zero.
  float ppu = sprite.pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 1e-4f);
  // Border sizes in local units: left, bottom, right, top; shrunk when the rect is too small.
  Vec4 b = sprite.border / ppu;
  // Two 20-unit borders in a 30-unit width scale by 0.75 to 15 each. The middle column is then
  // empty and the loop below skips it.
  float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.f;
  float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.f;
  b.x *= sx;
  b.z *= sx;
  b.y *= sy;
  b.w *= sy;
  float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  // Matching texture coordinates: the borders in texture pixels.
  const Rect& s = sprite.rect;
  float us[4] = {s.x, s.x + sprite.border.x, s.x + s.width - sprite.border.z, s.x + s.width};
  // Runs from the bottom edge up to match ys. A 96 px sprite at y 0 with borders of 34 at the
  // bottom and 32 at the top gives 96, 62, 32, 0.
  float vs[4] = {s.y + s.height, s.y + s.height - sprite.border.y, s.y + sprite.border.w, s.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      Rect q = Rect::FromMinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
      if (q.Empty()) continue;
      mb.Quad(q, UvRect{{us[i], vs[j]}, {us[i + 1], vs[j + 1]}}, c);
    }
}

namespace {
// Point where a ray from the centre at `deg` leaves the unit square, in normalised coordinates.
Vec2 SquareEdge(float deg) {
  // The scale t brings the larger component to 0.5: 0 degrees gives (1, 0.5) and 45 degrees gives
  // (1, 1). That component is at least about 0.7 before scaling, so the division is well defined.
  float a = deg * math::kDeg2Rad;
  Vec2 d(std::cos(a), std::sin(a));
  float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return Vec2(0.5f) + d * t;
}
}  // namespace

void Image::Filled(MeshBuilder& mb, const Rect& r, const Color& c) const {
  // Clamped again because fillAmount is public and can be set without SetFillAmount.
  float f = std::clamp(fillAmount, 0.f, 1.f);
  if (f <= 0.f) return;
  UvRect uv = sprite.Valid() ? UvRect::Of(sprite) : UvRect{};
  auto local = [&](Vec2 n) { return r.PointAt(n); };
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    Vec2 n0(0), n1(1);
    // Position and texture are trimmed alike, so the sprite is uncovered rather than squeezed. At
    // 0.25, origin 1 covers 0.75 to 1 and origin 0 covers 0 to 0.25.
    if (fillOrigin == 1) n0[axis] = 1.f - f;
    else n1[axis] = f;
    Rect q = Rect::FromMinMax(local(n0), local(n1));
    mb.Quad(q, UvRect{uv.At(n0), uv.At(n1)}, c);
    return;
  }
  if (f >= 1.f) return mb.Quad(r, uv, c);
  static const float kStart[4] = {-90.f, 0.f, 90.f, 180.f};
  float start = kStart[std::clamp(fillOrigin, 0, 3)];
  float dir = fillClockwise ? -1.f : 1.f;
  float sweep = f * 360.f;
  // Angles, measured from the start, at which the fan needs a rim vertex. Without the corners a
  // triangle would cut straight across them.
  std::vector<float> steps = {0.f};
  for (float corner : {45.f, 135.f, 225.f, 315.f}) {
    // Angle from the start to the corner in the fill direction; adding 720 keeps fmod's input
    // positive. Clockwise from the top at 0.25, the corner at 45 degrees gives 45, inside the
    // sweep of 90, while the others give 135 or more. The steps become 0, 45, 90.
    float s = std::fmod(dir * (corner - start) + 720.f, 360.f);
    if (s > 0.f && s < sweep) steps.push_back(s);
  }
  std::sort(steps.begin(), steps.end());
  steps.push_back(sweep);
  Vec2 centre(0.5f);
  uint32_t ci = mb.Vertex(local(centre), uv.At(centre), c);
  uint32_t prev = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    Vec2 n = SquareEdge(start + dir * steps[i]);
    uint32_t vi = mb.Vertex(local(n), uv.At(n), c);
    if (i > 0) {
      // Swapping the last two vertices keeps the triangles counter-clockwise for both fill
      // directions.
      if (fillClockwise) mb.Triangle(ci, vi, prev);
      else mb.Triangle(ci, prev, vi);
    }
    prev = vi;
  }
}

}  // namespace engine::ui
