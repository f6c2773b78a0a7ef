#pragma once
// What the UI hands to the GPU: triangles in screen pixels, grouped by texture and clip rect.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/Types.h"

namespace engine {
class World;
}

namespace engine::ui {

class Canvas;

struct UiVertex {
  Vec2 position;  // screen pixels, origin bottom-left
  Vec2 uv;        // texture pixels, row 0 at the top (so atlases may grow mid-frame)
  uint32_t color; // RGBA8, straight alpha
};

struct UiDrawCmd {
  std::shared_ptr<Texture> texture;
  bool clipped = false;
  Rect clip;  // screen pixels
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> commands;
  void Clear();
  // Starts a new command unless the last one has the same texture and clip.
  void SetState(const std::shared_ptr<Texture>& texture, bool clipped, const Rect& clip);
};

// Texture coordinates (pixels) of a quad's bottom-left and top-right corners; the default fits
// the 1x1 white texture.
struct UvRect {
  Vec2 bottomLeft{0, 1};
  Vec2 topRight{1, 0};
  Vec2 At(Vec2 n) const { return bottomLeft + (topRight - bottomLeft) * n; }
  static UvRect Of(const Sprite& s);
};

// Lets a graphic emit geometry in its own local space; the builder maps it to the screen.
class MeshBuilder {
 public:
  MeshBuilder(UiDrawList& list, const Mat4& localToWorld, const Canvas* canvas, bool clipped, Rect clip,
              float alpha, const Rect& localRect);
  void SetTexture(const std::shared_ptr<Texture>& texture);  // nullptr: plain white
  uint32_t Vertex(Vec2 local, Vec2 uv, const Color& color);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  void Quad(const Rect& local, const UvRect& uv, const Color& color);
  // Multiplies the graphic's colour by the canvas group alpha.
  Color Apply(const Color& c) const { return {c.x, c.y, c.z, c.w * alpha_}; }
  float Alpha() const { return alpha_; }
  // The element's rect in its own space, already brought up to date by the caller.
  const Rect& LocalRect() const { return rect_; }
  // Canvas units -> screen pixels, for rasterising text at screen resolution.
  float PixelScale() const { return pixelScale_; }
  // Drops everything emitted since Begin() (a world-space graphic behind the camera).
  void Begin();
  void End();

 private:
  UiDrawList& list_;
  Mat4 m_;
  const Canvas* canvas_;
  bool project_;
  Mat4 vp_{1};
  float screenW_ = 1, screenH_ = 1;
  bool clipped_;
  Rect clip_;
  float alpha_;
  Rect rect_;
  float pixelScale_ = 1.f;
  size_t vStart_ = 0, iStart_ = 0, cStart_ = 0;
  bool behind_ = false;
};

// Lays out every root canvas of the world and collects its graphics, back to front.
void BuildDrawList(World& world, UiDrawList& out);

}  // namespace engine::ui
