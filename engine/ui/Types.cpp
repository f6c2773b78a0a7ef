/*
 * Converts and packs colours, clips rectangles and creates textures and sprites. Texture ids come
 * from one atomic counter starting at 1, so they are not reused when a texture dies.
 */
#include "engine/ui/Types.h"

#include <algorithm>
#include <atomic>

namespace engine::ui {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

Color Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
}

// Red lands in the lowest byte and alpha in the highest. Adding 0.5 rounds to nearest: 0.5 becomes
// 128.
uint32_t PackRgba8(const Color& c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

// Rectangles that do not overlap give a zero size, never a negative one.
Rect Rect::Intersect(const Rect& o) const {
  Vec2 mn = glm::max(Min(), o.Min());
  Vec2 mx = glm::min(Max(), o.Max());
  if (mx.x < mn.x) mx.x = mn.x;
  if (mx.y < mn.y) mx.y = mn.y;
  return FromMinMax(mn, mx);
}

Texture::Texture() : id(g_nextTextureId++) {}
Texture::Texture(int w, int h, PixelFormat f)
    : id(g_nextTextureId++), width(w), height(h), format(f), pixels(size_t(w) * h * BytesPerPixel(f), 0) {}

Sprite Sprite::Whole(std::shared_ptr<Texture> t, Vec4 border) {
  Sprite s;
  // Read the size before the move below empties t.
  s.rect = {0, 0, float(t->width), float(t->height)};
  s.texture = std::move(t);
  s.border = border;
  return s;
}

}  // namespace engine::ui
