/*
 * Draws the built-in icons in code, with no image files. Each Make function paints shapes onto a
 * Bitmap from back to front, so the order of its calls decides what covers what. Shapes are signed
 * distance functions in pixels, with y pointing down: negative inside, zero on the edge, positive
 * outside. ToTexture turns the result into a texture, wrapped in a Sprite, and Get keeps one
 * sprite per icon after its first use.
 */
#include "engine/ui/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::ui::icons {

Bitmap::Bitmap(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Vec4(0)) {}

void Bitmap::Blend(int x, int y, const Color& c, float coverage) {
  float a = std::clamp(c.w * coverage, 0.f, 1.f);
  Vec4& d = px_[size_t(y) * w_ + x];
  d = Vec4(Vec3(c) * a, a) + d * (1.f - a);
}

std::shared_ptr<Texture> Bitmap::ToTexture() const {
  auto t = std::make_shared<Texture>(w_, h_);
  t->frozen = true;
  // Adding 0.5 before the cast rounds to nearest, so 0.5 becomes 128. The colours stay
  // premultiplied by alpha in the texture.
  for (size_t i = 0; i < px_.size(); ++i)
    for (int k = 0; k < 4; ++k) t->pixels[i * 4 + k] = uint8_t(std::clamp(px_[i][k], 0.f, 1.f) * 255.f + 0.5f);
  return t;
}

namespace sdf {
// Because of the shared sign rule, distances combine by arithmetic: min joins shapes, max
// intersects them, abs(d) - w makes a ring 2w wide, and subtracting a constant grows the shape.
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
float Ellipse(Vec2 p, Vec2 c, Vec2 radii) {
  Vec2 q = (p - c) / radii;
  float k = glm::length(q);
  // First-order distance (value over gradient): exact on the axes, close enough for icon edges.
  Vec2 grad = q / (radii * std::max(k, 1e-5f));
  // With radii (14, 7), a point 16 to the right of the centre has k = 16/14 and a gradient of
  // 1/14, giving 2. The lower bounds keep the centre from dividing by zero; it comes out as a
  // large negative value, still inside.
  return (k - 1.f) / std::max(glm::length(grad), 1e-5f);
}
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
  // Measures from a box shrunk by the radius, then takes the radius off again, so half is the full
  // half-size with rounding included. The length term covers points outside the shrunken box, the
  // min term those inside it.
  Vec2 q = glm::abs(p - c) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
  Vec2 pa = p - a, ba = b - a;
  // h is the position of the nearest point along the segment; clamping it gives round ends. a and
  // b must differ, or this divides zero by zero.
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - radius;
}
// Finds the squared distance to the nearest edge and takes one root at the end, while the sign
// comes from counting edge crossings. The winding order does not matter, and notched outlines
// work. The list must not be empty, and neighbouring points must differ.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    // A ray to the right toggles inside at each edge it crosses. Comparing both ends with the same
    // strict test counts a shared vertex consistently and skips horizontal edges, so the division
    // by the height difference is never by zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.f : 1.f) * std::sqrt(d);
}

std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at -90 degrees, which is straight up with y pointing down. Five points give ten
    // vertices 36 degrees apart, alternating outer and inner.
    float a = (-90.f + 180.f / float(points) * float(i)) * math::kDeg2Rad;
    float r = i % 2 ? inner : outer;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}
}  // namespace sdf

namespace {
using namespace sdf;

// t is clamped, so a gradient holds its end colours beyond its range.
Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

Sprite MakeCoin() {
  Bitmap b(128, 128);
  Vec2 c(64, 64);
  b.Fill([&](Vec2 p) { return Circle(p, c + Vec2(0, 3), 58); }, Hex(0x000000, 0.25f));
  b.Fill([&](Vec2 p) { return Circle(p, c, 58); }, Hex(0xB8770B));
  // The face has radius 50 on a disc of 58, leaving an 8 px rim. The gradient spans the face's
  // height, y 14 to 114.
  b.Shade([&](Vec2 p) { return Circle(p, c, 50); }, [&](Vec2 p) { return Mix(Hex(0xFFE27A), Hex(0xE8A317), (p.y - 14) / 100); });
  // A ring from radius 38 to 42.
  b.Fill([&](Vec2 p) { return std::abs(Circle(p, c, 40)) - 2.f; }, Hex(0xC98A10));
  auto star = StarPoints(c, 27, 11);
  // Subtracting an offset from p moves the shape the other way, so this copy sits 2 px lower, as a
  // shadow.
  b.Fill([&](Vec2 p) { return Polygon(p - Vec2(0, 2), star); }, Hex(0xB8770B, 0.7f));
  b.Fill([&](Vec2 p) { return Polygon(p, star); }, Hex(0xFFF1B0));
  b.Fill([&](Vec2 p) { return Ellipse(p, {44, 34}, {14, 7}); }, Hex(0xFFFFFF, 0.35f));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeGem() {
  Bitmap b(128, 128);
  std::vector<Vec2> outline = {{20, 46}, {42, 20}, {86, 20}, {108, 46}, {64, 110}};
  b.Fill([&](Vec2 p) { return Polygon(p - Vec2(0, 4), outline); }, Hex(0x000000, 0.25f));
  // Grown by 1.5 px, so a thin dark rim stays visible around the facets, which reuse the outline's
  // own corners.
  b.Fill([&](Vec2 p) { return Polygon(p, outline) - 1.5f; }, Hex(0x0E5F8A));
  b.Fill([&](Vec2 p) { return Polygon(p, {{20, 46}, {54, 46}, {64, 110}}); }, Hex(0x1A8FC4));
  b.Fill([&](Vec2 p) { return Polygon(p, {{54, 46}, {74, 46}, {64, 110}}); }, Hex(0x4FD3F7));
  b.Fill([&](Vec2 p) { return Polygon(p, {{74, 46}, {108, 46}, {64, 110}}); }, Hex(0x23A9DD));
  b.Fill([&](Vec2 p) { return Polygon(p, {{20, 46}, {42, 20}, {54, 46}}); }, Hex(0x5FD8FF));
  b.Fill([&](Vec2 p) { return Polygon(p, {{42, 20}, {86, 20}, {74, 46}, {54, 46}}); }, Hex(0xA8F0FF));
  b.Fill([&](Vec2 p) { return Polygon(p, {{86, 20}, {108, 46}, {74, 46}}); }, Hex(0x3CC0EE));
  b.Fill([&](Vec2 p) { return Segment(p, {48, 27}, {60, 27}, 2.5f); }, Hex(0xFFFFFF, 0.8f));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeBomb() {
  Bitmap b(128, 128);
  auto body = [](Vec2 p) { return Ellipse(p, {64, 70}, {25, 42}); };
  std::vector<Vec2> fins = {{40, 8}, {88, 8}, {76, 36}, {52, 36}};
  b.Fill([&](Vec2 p) { return Polygon(p, fins); }, Hex(0x2E3316));
  b.Fill([&](Vec2 p) { return Box(p, {64, 22}, {4, 16}); }, Hex(0x1F230F));
  // Painted after the fins, so it covers their lower ends.
  b.Shade(body, [](Vec2 p) { return Mix(Hex(0x6E7A35), Hex(0x3C441C), (p.x - 40) / 50); });
  // The max clips the band, y 44 to 52, to the outline of the body.
  b.Fill([&](Vec2 p) { return std::max(body(p), Box(p, {64, 48}, {30, 4})); }, Hex(0xE0C040));
  b.Fill([&](Vec2 p) { return Ellipse(p, {54, 66}, {5, 22}); }, Hex(0xFFFFFF, 0.25f));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeGun() {
  Bitmap b(128, 128);
  b.Fill([&](Vec2 p) { return Box(p, {58, 60}, {50, 4}, 2); }, Hex(0x303030));
  b.Fill([&](Vec2 p) { return Box(p, {52, 60}, {22, 9}, 3); }, Hex(0x5A5A5A));
  // Five dots at x 36 to 68, within the part painted just before them, which spans 30 to 74.
  for (int i = 0; i < 5; ++i)
    b.Fill([&](Vec2 p) { return Circle(p, {36.f + 8.f * float(i), 60}, 2.2f); }, Hex(0x202020));
  b.Fill([&](Vec2 p) { return Box(p, {88, 58}, {16, 13}, 3); }, Hex(0x3A3A3A));
  b.Fill([&](Vec2 p) { return Polygon(p, {{86, 70}, {98, 70}, {94, 98}, {82, 98}}); }, Hex(0x6B4423));
  b.Fill([&](Vec2 p) { return Polygon(p, {{102, 50}, {124, 54}, {124, 70}, {102, 68}}); }, Hex(0x7A4E2A));
  b.Fill([&](Vec2 p) { return Box(p, {84, 46}, {6, 3}, 1); }, Hex(0x202020));
  b.Fill([&](Vec2 p) { return Box(p, {8, 60}, {3, 6}, 1); }, Hex(0x202020));
  b.Fill([&](Vec2 p) { return Box(p, {80, 53}, {18, 1.5f}); }, Hex(0xFFFFFF, 0.2f));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakePlane() {
  Bitmap b(128, 128);
  const Color olive = Hex(0x6B7F3A), dark = Hex(0x4A5A26);
  b.Fill([&](Vec2 p) { return Polygon(p, {{12, 62}, {18, 30}, {32, 30}, {42, 60}}); }, dark);
  b.Fill([&](Vec2 p) { return Ellipse(p, {22, 62}, {14, 4}); }, dark);
  // The gradient covers the body's full height, y 52 to 76.
  b.Shade([&](Vec2 p) { return Ellipse(p, {64, 64}, {50, 12}); }, [&](Vec2 p) { return Mix(Hex(0x85994A), olive, (p.y - 52) / 24); });
  b.Fill([&](Vec2 p) { return Ellipse(p, {74, 53}, {13, 9}); }, Hex(0xA8D8F0));
  b.Fill([&](Vec2 p) { return Segment(p, {70, 47}, {80, 47}, 1.5f); }, Hex(0xFFFFFF, 0.8f));
  b.Fill([&](Vec2 p) { return Ellipse(p, {68, 72}, {26, 6}); }, dark);
  // Three discs on one centre, largest first; each smaller one leaves a ring of the one below.
  b.Fill([&](Vec2 p) { return Circle(p, {46, 64}, 7); }, Hex(0x1F4E9C));
  b.Fill([&](Vec2 p) { return Circle(p, {46, 64}, 4.5f); }, Hex(0xFFFFFF));
  b.Fill([&](Vec2 p) { return Circle(p, {46, 64}, 2.5f); }, Hex(0xC0392B));
  b.Fill([&](Vec2 p) { return Box(p, {114, 64}, {4, 6}, 3); }, Hex(0x333333));
  b.Fill([&](Vec2 p) { return Box(p, {119, 64}, {1.5f, 26}, 1.5f); }, Hex(0x999999, 0.7f));
  b.Fill([&](Vec2 p) { return Segment(p, {60, 76}, {56, 88}, 1.5f); }, Hex(0x222222));
  b.Fill([&](Vec2 p) { return Circle(p, {56, 89}, 3); }, Hex(0x222222));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeButton() {
  Bitmap b(96, 96);
  b.Fill([&](Vec2 p) { return Box(p, {48, 51}, {44, 42}, 22); }, Hex(0x000000, 0.35f));
  b.Fill([&](Vec2 p) { return Box(p, {48, 46}, {44, 42}, 22); }, Hex(0x9A9A9A));
  // The face spans y 6 to 82 on a base spanning 4 to 88, so more of the base shows below (6 px)
  // than above (2 px).
  b.Shade([&](Vec2 p) { return Box(p, {48, 44}, {41, 38}, 19); }, [](Vec2 p) { return Mix(Hex(0xFFFFFF), Hex(0xD6D6D6), (p.y - 6) / 76); });
  b.Fill([&](Vec2 p) { return Box(p, {48, 16}, {28, 2.5f}, 2.5f); }, Hex(0xFFFFFF, 0.6f));
  // Borders are left, bottom, right, top. They must contain the rounded corners, or slicing would
  // stretch the curves. The face's lower corners begin 33 px above the bottom edge, hence 34
  // there; the shadow's upper corners end at 31, inside 32.
  Sprite s = Sprite::Whole(b.ToTexture(), Vec4(32, 34, 32, 32));
  s.cornerRadius = 22;
  return s;
}

Sprite MakePanel() {
  Bitmap b(96, 96);
  b.Fill([&](Vec2 p) { return Box(p, {48, 50}, {44, 44}, 22); }, Hex(0x000000, 0.4f));
  b.Fill([&](Vec2 p) { return Box(p, {48, 47}, {44, 44}, 22); }, Hex(0xFFFFFF));
  b.Shade([&](Vec2 p) { return Box(p, {48, 47}, {39, 39}, 18); }, [](Vec2 p) { return Mix(Hex(0xC8C8C8), Hex(0x9C9C9C), (p.y - 8) / 80); });
  // The corner curves end within 28 px of the bitmap's edges, so a border of 32 holds them.
  Sprite s = Sprite::Whole(b.ToTexture(), Vec4(32, 32, 32, 32));
  s.cornerRadius = 22;
  return s;
}

Sprite MakeCircle() {
  Bitmap b(256, 256);
  b.Fill([](Vec2 p) { return Circle(p, {128, 128}, 124); }, Hex(0xFFFFFF, 0.18f));
  // The ring runs from radius 118 to 124, so its outer edge meets that of the disc.
  b.Fill([](Vec2 p) { return std::abs(Circle(p, {128, 128}, 121)) - 3.f; }, Hex(0xFFFFFF, 0.75f));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeKnob() {
  Bitmap b(128, 128);
  b.Fill([](Vec2 p) { return Circle(p, {64, 68}, 58); }, Hex(0x000000, 0.3f));
  b.Fill([](Vec2 p) { return Circle(p, {64, 64}, 58); }, Hex(0xA0A0A0));
  // The gradient is radial around (52, 48), up and left of the centre, which places the brightest
  // spot there. The far edge is 73 px away, beyond the 70 px range, so Mix holds the darker
  // colour.
  b.Shade([](Vec2 p) { return Circle(p, {64, 64}, 53); },
         [](Vec2 p) { return Mix(Hex(0xFFFFFF), Hex(0xCFCFCF), glm::length(p - Vec2(52, 48)) / 70); });
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeArrow() {
  Bitmap b(256, 256);
  // A notched arrowhead near the top edge, with the rest of the bitmap clear. Turning the sprite
  // about its centre therefore carries the arrow around a circle.
  b.Fill([](Vec2 p) { return Polygon(p, {{128, 2}, {164, 34}, {128, 24}, {92, 34}}); }, Hex(0xFFFFFF));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeCheck() {
  Bitmap b(64, 64);
  // The two strokes share the end (27, 47), so the joint is round, and min makes them one shape.
  b.Fill([](Vec2 p) { return std::min(Segment(p, {14, 34}, {27, 47}, 5), Segment(p, {27, 47}, {51, 17}, 5)); },
         Hex(0xFFFFFF));
  return Sprite::Whole(b.ToTexture());
}

Sprite MakeRoundedFill() {
  Bitmap b(32, 32);
  b.Fill([](Vec2 p) { return Box(p, {16, 16}, {15, 15}, 10); }, Hex(0xFFFFFF));
  // The curves end 11 px from the edges, inside the 12 px borders, leaving an 8 px middle to
  // stretch.
  Sprite s = Sprite::Whole(b.ToTexture(), Vec4(12, 12, 12, 12));
  s.cornerRadius = 10;
  return s;
}

Sprite MakeStar() {
  Bitmap b(128, 128);
  auto pts = StarPoints({64, 68}, 60, 25);
  b.Fill([&](Vec2 p) { return Polygon(p - Vec2(0, 3), pts); }, Hex(0x000000, 0.25f));
  b.Shade([&](Vec2 p) { return Polygon(p, pts); }, [](Vec2 p) { return Mix(Hex(0xFFE680), Hex(0xF0A500), (p.y - 10) / 110); });
  return Sprite::Whole(b.ToTexture());
}
}  // namespace

const Sprite& Get(Icon icon) {
  // Indexed by the enum's value, so a new icon needs a larger array as well as its own case. An
  // invalid sprite marks a slot not yet drawn.
  static std::array<Sprite, 13> cache;
  Sprite& s = cache[size_t(icon)];
  if (s.Valid()) return s;
  switch (icon) {
    case Icon::Coin: s = MakeCoin(); break;
    case Icon::Gem: s = MakeGem(); break;
    case Icon::Bomb: s = MakeBomb(); break;
    case Icon::Gun: s = MakeGun(); break;
    case Icon::Plane: s = MakePlane(); break;
    case Icon::Button: s = MakeButton(); break;
    case Icon::Panel: s = MakePanel(); break;
    case Icon::Circle: s = MakeCircle(); break;
    case Icon::Knob: s = MakeKnob(); break;
    case Icon::Arrow: s = MakeArrow(); break;
    case Icon::Check: s = MakeCheck(); break;
    case Icon::RoundedFill: s = MakeRoundedFill(); break;
    case Icon::Star: s = MakeStar(); break;
  }
  return s;
}

}  // namespace engine::ui::icons
