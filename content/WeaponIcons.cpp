#include "content/WeaponIcons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Icons.h"
#include "engine/ui/Types.h"

namespace content {
namespace {
namespace icons = engine::ui::icons;
namespace sdf = engine::ui::icons::sdf;
using engine::Vec2;
using engine::ui::Hex;

// Red casing with a white band, and its bomblets spilling out below.
engine::ui::Sprite ClusterIcon() {
  icons::Bitmap b(128, 128);
  auto body = [](Vec2 p) { return sdf::Ellipse(p, {64, 52}, {24, 38}); };
  b.Fill([](Vec2 p) { return sdf::Polygon(p, {{42, 4}, {86, 4}, {76, 28}, {52, 28}}); }, Hex(0x5A1A14));
  b.Fill(body, Hex(0xC8382A));
  b.Fill([&](Vec2 p) { return std::max(body(p), sdf::Box(p, {64, 44}, {30, 5})); }, Hex(0xF2F2F2));
  b.Fill([](Vec2 p) { return sdf::Ellipse(p, {55, 48}, {5, 18}); }, Hex(0xFFFFFF, 0.25f));
  const Vec2 balls[] = {{40, 100}, {64, 110}, {88, 100}, {52, 120}, {76, 121}};
  for (Vec2 c : balls) {
    b.Fill([c](Vec2 p) { return sdf::Circle(p, c, 8.5f); }, Hex(0x2A2A2A));
    b.Fill([c](Vec2 p) { return sdf::Circle(p, c - Vec2(2.5f, 2.5f), 3); }, Hex(0xFFFFFF, 0.35f));
  }
  return engine::ui::Sprite::Whole(b.ToTexture());
}

// Fat dark-steel body with a red nose band and broad fins.
engine::ui::Sprite HeavyIcon() {
  icons::Bitmap b(128, 128);
  auto body = [](Vec2 p) { return sdf::Ellipse(p, {64, 72}, {38, 50}); };
  b.Fill([](Vec2 p) { return sdf::Polygon(p, {{22, 4}, {106, 4}, {90, 34}, {38, 34}}); }, Hex(0x1E2226));
  b.Shade(body, [](Vec2 p) {
    const float t = std::clamp((p.x - 26) / 76, 0.f, 1.f);
    return engine::ui::Color(0.42f - 0.2f * t, 0.45f - 0.2f * t, 0.5f - 0.2f * t, 1);
  });
  b.Fill([&](Vec2 p) { return std::max(body(p), sdf::Box(p, {64, 104}, {40, 7})); }, Hex(0xC0302A));
  b.Fill([&](Vec2 p) { return std::max(body(p), sdf::Box(p, {64, 52}, {40, 3})); }, Hex(0x15181B));
  b.Fill([](Vec2 p) { return sdf::Ellipse(p, {48, 64}, {7, 26}); }, Hex(0xFFFFFF, 0.2f));
  return engine::ui::Sprite::Whole(b.ToTexture());
}

// A spiked sea mine with a red lamp.
engine::ui::Sprite MineIcon() {
  icons::Bitmap b(128, 128);
  const Vec2 c{64, 68};
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * float(i) / 8.f;
    const Vec2 d{std::cos(a), std::sin(a)};
    b.Fill([&](Vec2 p) { return sdf::Segment(p, c + d * 30.f, c + d * 52.f, 5); }, Hex(0x2B2F24));
    b.Fill([&](Vec2 p) { return sdf::Circle(p, c + d * 52.f, 7); }, Hex(0x3B402F));
  }
  b.Shade([&](Vec2 p) { return sdf::Circle(p, c, 36); }, [&](Vec2 p) {
    const float t = std::clamp((p.x + p.y - 60) / 100, 0.f, 1.f);
    return engine::ui::Color(0.36f - 0.18f * t, 0.4f - 0.18f * t, 0.3f - 0.14f * t, 1);
  });
  b.Fill([&](Vec2 p) { return sdf::Circle(p, c - Vec2(0, 10), 9); }, Hex(0xE8362A));
  b.Fill([&](Vec2 p) { return sdf::Circle(p, c - Vec2(3, 13), 3.5f); }, Hex(0xFFFFFF, 0.6f));
  return engine::ui::Sprite::Whole(b.ToTexture());
}
}  // namespace

engine::ui::Sprite BombIcon(int bombId) {
  switch (bombId) {
    case 2: return ClusterIcon();
    case 3: return HeavyIcon();
    case 4: return MineIcon();
    default: return icons::Get(icons::Icon::Bomb);
  }
}
}  // namespace content
