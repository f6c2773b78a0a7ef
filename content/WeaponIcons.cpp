/*
 * Draws the weapon icons in code instead of loading pictures. Each drawing function layers
 * signed-distance shapes on its own 128 by 128 bitmap, with y growing downward, and turns the
 * result into a sprite; later fills cover earlier ones, so the order of the calls is the depth
 * order. GunIcon and BombIcon first reduce the id to one that has its own look, then ask Cached,
 * which runs DrawGun or DrawBomb only when that key is not in the map yet.
 */
#include "content/WeaponIcons.h"

#include <algorithm>
#include <cmath>
#include <map>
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
  // Taking the larger of two distances keeps only the overlap of the shapes. The box reaches 30 to
  // each side while the casing is at most 24 wide there, so the curved casing trims the band's
  // ends.
  b.Fill([&](Vec2 p) { return std::max(body(p), sdf::Box(p, {64, 44}, {30, 5})); }, Hex(0xF2F2F2));
  b.Fill([](Vec2 p) { return sdf::Ellipse(p, {55, 48}, {5, 18}); }, Hex(0xFFFFFF, 0.25f));
  const Vec2 balls[] = {{40, 100}, {64, 110}, {88, 100}, {52, 120}, {76, 121}};
  for (Vec2 c : balls) {
    // Ball and highlight are painted as a pair so that a later ball covers an earlier one where
    // they meet: centres (64, 110) and (52, 120) are about 15.6 apart, less than two radii of 8.5.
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
    // The shade runs over the body's width, 64 - 38 = 26 to 64 + 38 = 102. At x = 64, t is 0.5 and
    // red is 0.32. Move these numbers along with the ellipse.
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
    // Eight spikes, 45 degrees apart. Each starts 30 from the centre, inside the radius 36 body,
    // so the body has to be painted after this loop to hide the roots. The lowest knob ends at 68
    // + 52 + 7 = 127, just inside the bitmap.
    const float a = 6.2831853f * float(i) / 8.f;
    const Vec2 d{std::cos(a), std::sin(a)};
    b.Fill([&](Vec2 p) { return sdf::Segment(p, c + d * 30.f, c + d * 52.f, 5); }, Hex(0x2B2F24));
    b.Fill([&](Vec2 p) { return sdf::Circle(p, c + d * 52.f, 7); }, Hex(0x3B402F));
  }
  b.Shade([&](Vec2 p) { return sdf::Circle(p, c, 36); }, [&](Vec2 p) {
    // Light falls from the upper left, as x + y grows towards the lower right. At the centre, 64 +
    // 68 - 60 gives t = 0.72.
    const float t = std::clamp((p.x + p.y - 60) / 100, 0.f, 1.f);
    return engine::ui::Color(0.36f - 0.18f * t, 0.4f - 0.18f * t, 0.3f - 0.14f * t, 1);
  });
  b.Fill([&](Vec2 p) { return sdf::Circle(p, c - Vec2(0, 10), 9); }, Hex(0xE8362A));
  b.Fill([&](Vec2 p) { return sdf::Circle(p, c - Vec2(3, 13), 3.5f); }, Hex(0xFFFFFF, 0.6f));
  return engine::ui::Sprite::Whole(b.ToTexture());
}

// A water-cooled machine gun: perforated jacket, ammunition drum, spade grip.
engine::ui::Sprite MachineGunIcon() {
  icons::Bitmap b(128, 128);
  b.Fill([](Vec2 p) { return sdf::Box(p, {14, 58}, {12, 2.5f}, 1); }, Hex(0x1C1C1C));
  b.Shade([](Vec2 p) { return sdf::Box(p, {46, 58}, {24, 8}, 3); }, [](Vec2 p) {
    const float t = std::clamp((p.y - 50) / 16, 0.f, 1.f);
    return engine::ui::Color(0.55f - 0.25f * t, 0.57f - 0.25f * t, 0.6f - 0.25f * t, 1);
  });
  // Hole centres run from x = 30 to 62, inside the jacket's 22 to 70.
  for (int i = 0; i < 5; ++i)
    b.Fill([i](Vec2 p) { return sdf::Circle(p, {30.f + 8.f * float(i), 58}, 2.4f); }, Hex(0x1E1E1E));
  b.Fill([](Vec2 p) { return sdf::Box(p, {84, 58}, {14, 11}, 2); }, Hex(0x34383C));
  // The drum's lower edge is at y = 51 and the receiver's top at 47, so drawing it later puts it
  // in front.
  b.Shade([](Vec2 p) { return sdf::Circle(p, {82, 36}, 15); }, [](Vec2 p) {
    const float t = std::clamp((p.x - 67) / 30, 0.f, 1.f);
    return engine::ui::Color(0.55f - 0.2f * t, 0.42f - 0.15f * t, 0.2f - 0.08f * t, 1);
  });
  b.Fill([](Vec2 p) { return sdf::Circle(p, {82, 36}, 5); }, Hex(0x2A2016));
  b.Fill([](Vec2 p) { return sdf::Polygon(p, {{96, 52}, {118, 46}, {122, 56}, {100, 66}}); }, Hex(0x7A4E2A));
  b.Fill([](Vec2 p) { return sdf::Polygon(p, {{80, 68}, {90, 68}, {86, 92}, {76, 92}}); }, Hex(0x6B4423));
  b.Fill([](Vec2 p) { return sdf::Box(p, {46, 52}, {22, 1.2f}); }, Hex(0xFFFFFF, 0.3f));
  return engine::ui::Sprite::Whole(b.ToTexture());
}

// A heavy cannon: thick tapered barrel, muzzle brake, breech block and a round shot beside it.
engine::ui::Sprite CannonIcon() {
  icons::Bitmap b(128, 128);
  // The barrel is 12 high at the muzzle and 24 at the breech; the shade spans the taller end, y =
  // 46 to 70.
  b.Shade([](Vec2 p) { return sdf::Polygon(p, {{18, 52}, {80, 46}, {80, 70}, {18, 64}}); }, [](Vec2 p) {
    const float t = std::clamp((p.y - 46) / 24, 0.f, 1.f);
    return engine::ui::Color(0.45f - 0.22f * t, 0.5f - 0.22f * t, 0.38f - 0.18f * t, 1);
  });
  b.Fill([](Vec2 p) { return sdf::Box(p, {14, 58}, {7, 11}, 2); }, Hex(0x2A2E22));
  b.Fill([](Vec2 p) { return sdf::Box(p, {14, 58}, {1.5f, 11}); }, Hex(0x111111));
  // Starts at x = 78 and so covers the barrel's square end at 80.
  b.Fill([](Vec2 p) { return sdf::Box(p, {92, 58}, {14, 17}, 3); }, Hex(0x3E4436));
  b.Fill([](Vec2 p) { return sdf::Box(p, {40, 58}, {3, 9}, 1); }, Hex(0xC9A23A));
  b.Fill([](Vec2 p) { return sdf::Polygon(p, {{96, 75}, {108, 75}, {102, 100}, {90, 100}}); }, Hex(0x5C3A1E));
  b.Fill([](Vec2 p) { return sdf::Box(p, {50, 50}, {28, 1.5f}); }, Hex(0xFFFFFF, 0.25f));
  b.Shade([](Vec2 p) { return sdf::Circle(p, {34, 96}, 13); }, [](Vec2 p) {
    const float t = std::clamp((p.x + p.y - 110) / 36, 0.f, 1.f);
    return engine::ui::Color(0.35f - 0.2f * t, 0.35f - 0.2f * t, 0.37f - 0.2f * t, 1);
  });
  b.Fill([](Vec2 p) { return sdf::Circle(p, {30, 92}, 3.5f); }, Hex(0xFFFFFF, 0.45f));
  return engine::ui::Sprite::Whole(b.ToTexture());
}
}  // namespace

namespace {
// Drawn once per id and shared, like the kit icons.
engine::ui::Sprite Cached(std::map<int, engine::ui::Sprite>& cache, int id, engine::ui::Sprite (*draw)(int)) {
  // One lookup serves both cases: on a miss, emplace returns the position of the new entry, and
  // the function hands back a copy of it.
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, draw(id)).first;
  return it->second;
}
engine::ui::Sprite DrawGun(int gunId) { return gunId == 2 ? CannonIcon() : MachineGunIcon(); }
engine::ui::Sprite DrawBomb(int bombId) {
  // Id 1 has no case of its own and takes the kit's bomb through the default.
  switch (bombId) {
    case 2: return ClusterIcon();
    case 3: return HeavyIcon();
    case 4: return MineIcon();
    default: return icons::Get(icons::Icon::Bomb);
  }
}
}  // namespace

// The reduced id is the cache key, so GunIcon(7) shares the entry of GunIcon(1) and unknown ids do
// not each add a copy of the same drawing.
engine::ui::Sprite GunIcon(int gunId) {
  static std::map<int, engine::ui::Sprite> cache;
  return Cached(cache, gunId == 2 ? 2 : 1, DrawGun);
}

// Ids outside 2 to 4 become 1. A new bomb look needs this range widened as well as a case in
// DrawBomb, or its id still shows the plain bomb.
engine::ui::Sprite BombIcon(int bombId) {
  static std::map<int, engine::ui::Sprite> cache;
  return Cached(cache, bombId >= 2 && bombId <= 4 ? bombId : 1, DrawBomb);
}
}  // namespace content
