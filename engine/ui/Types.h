#pragma once
// Plain value types shared by the UI: rectangles, colours, textures and sprites.
// UI screen coordinates are pixels with the origin at the bottom-left corner and +Y up.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

using Color = Vec4;  // straight (not premultiplied) RGBA, 0..1

namespace colors {
inline const Color kWhite{1, 1, 1, 1};
inline const Color kBlack{0, 0, 0, 1};
inline const Color kClear{0, 0, 0, 0};
}  // namespace colors

// Colour from 0xRRGGBB and an alpha.
Color Hex(uint32_t rgb, float alpha = 1.f);
uint32_t PackRgba8(const Color& c);

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Point at normalised coordinates (0,0 bottom-left, 1,1 top-right).
  Vec2 PointAt(const Vec2& n) const { return {x + width * n.x, y + height * n.y}; }
  bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  static Rect FromMinMax(const Vec2& mn, const Vec2& mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
  Rect Intersect(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// Rgba8: four bytes a pixel, premultiplied alpha. Coverage8: one byte a pixel, drawn as white at
// that coverage (glyphs), a quarter of the memory here and in the driver.
enum class PixelFormat { Rgba8, Coverage8 };
inline int BytesPerPixel(PixelFormat f) { return f == PixelFormat::Rgba8 ? 4 : 1; }

// Pixels with row 0 at the top. `version` bumps when pixels change so the renderer re-uploads.
struct Texture {
  Texture();
  Texture(int w, int h, PixelFormat format = PixelFormat::Rgba8);
  const uint64_t id;  // unique per texture; the renderer keys its GPU copies by it
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::Rgba8;
  std::vector<uint8_t> pixels;
  uint64_t version = 1;
  // Never changes once made (drawn icons): the renderer keeps the only copy of the pixels, on the
  // GPU, and hands them back here before it lets that copy go.
  bool frozen = false;
  void Touch() { ++version; }
};

// A region of a texture. `rect` is in texture pixels (row 0 at the top); `border` is the nine-slice
// inset in pixels: left, bottom, right, top.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vec4 border{0};
  float pixelsPerUnit = 1.f;
  // Radius in pixels of a rounded shape's corners (0: square), so an outline can follow it.
  float cornerRadius = 0;

  bool Valid() const { return texture != nullptr; }
  Vec2 Size() const { return Vec2(rect.width, rect.height) / pixelsPerUnit; }
  static Sprite Whole(std::shared_ptr<Texture> t, Vec4 border = Vec4(0));
};

}  // namespace engine::ui
