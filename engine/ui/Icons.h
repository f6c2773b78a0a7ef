#pragma once
// Procedurally drawn sprites, generated on first use and shared: currencies, weapons, planes,
// buttons, panels and the joystick parts. Button and panel sprites are white-ish and nine-sliced,
// so an Image's colour gives them their hue.
#include "engine/ui/Types.h"

namespace engine::ui::icons {

enum class Icon {
  Coin,
  Gem,
  Bomb,
  Gun,
  Plane,
  Button,       // rounded, raised; nine-slice
  Panel,        // rounded with a bright rim; nine-slice
  Circle,       // translucent disc with a ring (joystick background)
  Knob,         // shaded disc (joystick handle, slider handle)
  Arrow,        // chevron at the top edge of a square, pointing up (joystick arrows)
  Check,        // tick mark
  RoundedFill,  // small rounded rect for bars and slider tracks; nine-slice
  Star,
};

const Sprite& Get(Icon icon);

// Drawing surface for new icons: signed-distance shapes blended with antialiased edges.
class Bitmap {
 public:
  Bitmap(int w, int h);
  int Width() const { return w_; }
  int Height() const { return h_; }
  // `sdf` gives the signed distance in pixels (negative inside) of a pixel centre (y down);
  // `color` gives the straight-alpha colour there.
  template <class Sdf, class Col>
  void Shade(Sdf&& sdf, Col&& color) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
        float cov = 0.5f - sdf(p);
        if (cov <= 0.f) continue;
        Blend(x, y, color(p), cov > 1.f ? 1.f : cov);
      }
  }
  template <class Sdf>
  void Fill(Sdf&& sdf, const Color& c) {
    Shade(sdf, [&](Vec2) { return c; });
  }
  std::shared_ptr<Texture> ToTexture() const;

 private:
  void Blend(int x, int y, const Color& c, float coverage);
  int w_, h_;
  std::vector<Vec4> px_;  // premultiplied
};

namespace sdf {
float Circle(Vec2 p, Vec2 c, float r);
float Ellipse(Vec2 p, Vec2 c, Vec2 radii);
float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0);
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius);
float Polygon(Vec2 p, const std::vector<Vec2>& pts);
// The corners of a star pointing up (y down), for Polygon.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points = 5);
}  // namespace sdf

}  // namespace engine::ui::icons
