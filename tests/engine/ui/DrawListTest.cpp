/*
 * Checks the geometry BuildDrawList makes from a small UI scene, along with the font atlases and
 * icon sprites used for drawing. The fixture tests put elements on the fixture's canvas, call
 * Build for a new list, and compare its vertices, indices and commands with numbers worked out by
 * hand. A list is a snapshot, so an edit to the scene shows up only after another Build. Positions
 * are screen pixels with y pointing up, and the expected values rely on the canvas centre being at
 * (960, 540).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Font.h"

using namespace uitest;

namespace {

class DrawListTest : public UiFixture {
 protected:
  UiDrawList Build() {
    UiDrawList list;
    BuildDrawList(world, list);
    return list;
  }
  struct Area {
    float total = 0;
    Vec2 centroid{0};
  };
  // Half the cross product of two edges gives each triangle's area, and abs makes the winding
  // order irrelevant. Overlapping triangles count twice, so a total that matches the expected area
  // also speaks against overlaps. The centroid is weighted by area; with no area it stays at zero,
  // which avoids a division by zero.
  static Area TriangleArea(const UiDrawList& l) {
    Area a;
    for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
      Vec2 p = l.vertices[l.indices[i]].position, q = l.vertices[l.indices[i + 1]].position,
           r = l.vertices[l.indices[i + 2]].position;
      float t = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
      a.total += t;
      a.centroid += (p + q + r) / 3.f * t;
    }
    if (a.total > 0) a.centroid /= a.total;
    return a;
  }
  // The packed colour keeps alpha in its top byte.
  static uint8_t AlphaOf(const UiVertex& v) { return uint8_t(v.color >> 24); }
};

}  // namespace

// One 100x100 image is reused with different fill settings. Area shows how much is drawn and the
// centroid shows which side it is on: a horizontal fill of 0.3 from origin 0 covers 3000 square
// pixels, and its centroid lies 35 left of the centre.
TEST_F(DrawListTest, FillMethodsCoverTheirShareOfTheRect) {
  Image* img = CreateImage(world, "fill", *canvas, {100, 100}, colors::kWhite);
  img->type = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vec2 centroidSide;  // sign of the centroid's offset from the rect centre (0: on the centre line)
  };
  // Radial fills sweep angles, so only multiples of 1/8 (rect corners) cover exactly their share.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f, {-1, 0}},  {FillMethod::Horizontal, 1, true, 0.3f, {1, 0}},
      {FillMethod::Vertical, 0, true, 0.6f, {0, -1}},    {FillMethod::Vertical, 1, true, 0.6f, {0, 1}},
      {FillMethod::Radial360, 0, true, 0.125f, {-1, -1}}, {FillMethod::Radial360, 0, true, 0.25f, {-1, -1}},
      {FillMethod::Radial360, 0, false, 0.25f, {1, -1}},  {FillMethod::Radial360, 2, true, 0.5f, {1, 0}},
      {FillMethod::Radial360, 1, true, 0.625f, {-1, -1}}, {FillMethod::Radial360, 3, false, 0.875f, {1, -1}},
      {FillMethod::Radial360, 0, true, 1.f, {0, 0}},     {FillMethod::Radial360, 0, true, 0.f, {0, 0}},
  };
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->SetFillAmount(c.amount);
    Area a = TriangleArea(Build());
    std::string what = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) + " amount " +
                       std::to_string(c.amount) + (c.clockwise ? " cw" : " ccw");
    EXPECT_NEAR(a.total, 10000.f * c.amount, 1e-2f) << what;
    // An empty fill has no centroid to compare.
    if (a.total == 0) continue;
    Vec2 off = a.centroid - Vec2(960, 540);
    // Multiplying the offset by the expected sign makes it positive on the right side: -35 * -1 =
    // 35, which passes the 1 pixel margin. A zero sign asks for the centre line instead.
    for (int k = 0; k < 2; ++k) {
      if (c.centroidSide[k] == 0) EXPECT_NEAR(off[k], 0, 1e-2f) << what;
      else EXPECT_GT(off[k] * c.centroidSide[k], 1.f) << what;
    }
  }
}

TEST_F(DrawListTest, NineSliceKeepsBordersAtTheirSize) {
  const Sprite& panel = icons::Get(icons::Icon::Panel);
  Image* img = CreateImage(world, "panel", *canvas, {600, 300}, colors::kWhite, &panel);
  ASSERT_EQ(img->type, ImageType::Sliced);
  UiDrawList l = Build();
  // Nine patches of two triangles each, with six indices per patch.
  ASSERT_EQ(l.indices.size(), 9u * 6u);
  // The first quad is the bottom-left corner: border-sized on screen, mapped to the sprite's corner.
  const UiVertex* v = &l.vertices[0];
  // v[0] and v[2] are opposite corners of the quad, so their difference is its size.
  EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, panel.border.x);
  EXPECT_FLOAT_EQ(v[2].position.y - v[0].position.y, panel.border.y);
  EXPECT_FLOAT_EQ(v[0].uv.y, panel.rect.height);  // bottom edge samples the sprite's bottom row
  EXPECT_FLOAT_EQ(v[2].uv.x, panel.border.x);
  // The patches must add up to the full 180000 square pixels, so the middle ones have to stretch
  // to fill what the fixed borders leave.
  EXPECT_NEAR(TriangleArea(l).total, 600 * 300, 1e-1f);
}

TEST_F(DrawListTest, CanvasGroupAlphaAndMasksReachTheDrawList) {
  RectTransform* panel = CreateElement(world, "panel", *canvas, {400, 400});
  auto* group = panel->GetObject().AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Image* img = CreateImage(world, "img", *panel, {100, 100}, Color(1, 1, 1, 0.8f));
  UiDrawList l = Build();
  ASSERT_EQ(l.vertices.size(), 4u);
  // Group and image alpha multiply: 0.5 * 0.8 = 0.4, stored as 102.
  EXPECT_EQ(AlphaOf(l.vertices[0]), uint8_t(std::lround(0.4f * 255)));
  EXPECT_FALSE(l.commands[0].clipped);

  group->alpha = 0;
  // A fully transparent group emits no vertices at all, rather than invisible ones.
  EXPECT_TRUE(Build().vertices.empty());
  group->alpha = 1;

  panel->GetObject().AddComponent<RectMask>();
  img->GetRectTransform()->SetAnchoredPosition({500, 0});  // entirely outside the mask
  l = Build();
  // The masked image still gets its command; the clip rectangle is what hides it. That rectangle
  // is the 400x400 panel around the centre, so it starts at 960 - 200 = 760 and 540 - 200 = 340.
  ASSERT_EQ(l.commands.size(), 1u);
  EXPECT_TRUE(l.commands[0].clipped);
  EXPECT_EQ(l.commands[0].clip, (Rect{760, 340, 400, 400}));
  // The mask also applies to raycasts: the image's own centre, at x = 1460, lies beyond the
  // panel's right edge at 1160 and hits nothing.
  EXPECT_TRUE(RaycastAll(world, img->GetRectTransform()->ScreenPosition()).empty());
}

TEST_F(DrawListTest, TextIsLaidOutWrappedAndAligned) {
  Text* t = CreateText(world, "title", *canvas, {400, 200}, "Hello", 40, colors::kWhite, TextAnchor::UpperRight);
  UiDrawList l = Build();
  ASSERT_EQ(l.vertices.size(), 5u * 4u);
  ASSERT_EQ(l.commands.size(), 1u);
  // Glyphs sample a font texture, not the white one used for plain fills.
  EXPECT_NE(l.commands[0].texture, WhiteTexture());
  float maxX = -1e9f, maxY = -1e9f;
  for (const UiVertex& v : l.vertices) {
    maxX = std::max(maxX, v.position.x);
    maxY = std::max(maxY, v.position.y);
  }
  EXPECT_NEAR(maxX, 960 + 200, 4.f);  // right-aligned
  EXPECT_LE(maxY, 540 + 100 + 0.5f);  // hangs from the top edge
  EXPECT_GT(maxY, 540 + 100 - 12.f);

  float oneLine = t->PreferredHeight();
  t->text = "A sentence long enough that it has to wrap onto more lines";
  // The preferred width is that of the unwrapped text, so it may exceed the 400 wide box, while
  // the preferred height does count the wrapped lines.
  EXPECT_GT(t->PreferredWidth(), 400.f);
  EXPECT_GE(t->PreferredHeight(), 2.5f * oneLine);
  // Without wrapping, the same long text is one line high again.
  t->wrap = false;
  EXPECT_FLOAT_EQ(t->PreferredHeight(), oneLine);
}

TEST_F(DrawListTest, TextShadowDrawsUnderTheFaceAtItsOffset) {
  Text* t = CreateText(world, "count", *canvas, {400, 200}, "18", 40, colors::kWhite);
  t->shadowColor = Vec4(0, 0, 0, 0.5f);
  t->shadowOffset = {3, -3};
  UiDrawList l = Build();
  ASSERT_EQ(l.vertices.size(), 2u * 2u * 4u);  // shadow glyphs, then face glyphs
  // Vertex i of the shadow pairs with vertex 8 + i of the face. Subtracting shadow from face gives
  // the offset negated, (-3, 3), and the tolerance leaves room for rounding by half a pixel.
  for (size_t i = 0; i < 8; ++i) {
    const Vec2 d = l.vertices[8 + i].position - l.vertices[i].position;
    EXPECT_NEAR(d.x, -3.f, 0.51f);
    EXPECT_NEAR(d.y, 3.f, 0.51f);
    EXPECT_EQ(AlphaOf(l.vertices[i]), 128);
    EXPECT_EQ(AlphaOf(l.vertices[8 + i]), 255);
  }
}

TEST_F(DrawListTest, Utf8AndBoldFacesRender) {
  // These characters take one, two, three and four bytes in UTF-8.
  EXPECT_EQ(DecodeUtf8("aé€😀"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
  // Each bad byte becomes U+FFFD and decoding goes on, so the 'b' survives; the lead byte cut off
  // at the end gives one too. The literal is split because "\xffb" would read the b as part of the
  // hex escape.
  EXPECT_EQ(DecodeUtf8("\xff" "b\xc3"), (std::vector<uint32_t>{0xFFFD, 'b', 0xFFFD}));
  EXPECT_EQ(LastCodePointBytes("x€"), 3u);
  Text* plain = CreateText(world, "plain", *canvas, {600, 100}, "Münze", 40);
  Text* bold = CreateText(world, "bold", *canvas, {600, 100}, "Münze", 40);
  bold->fontStyle = FontStyle::Bold;
  EXPECT_GT(bold->PreferredWidth(), plain->PreferredWidth());
  UiDrawList l = Build();
  // Five glyphs per word although "Münze" is six bytes long, since quads follow code points.
  EXPECT_EQ(l.vertices.size(), 2u * 5u * 4u);
  EXPECT_EQ(l.commands.size(), 2u);  // one atlas per face and size
}

// An atlas per face and size: one byte a glyph pixel, and only as many rows as its glyphs need
// (thirteen sizes on the HUD once held 7 MB of mostly empty RGBA, twice: here and in the driver).
TEST(GlyphAtlas, StartsSmallAndGrowsKeepingTheGlyphsItHas) {
  // Atlases are shared by face and size, so a size used elsewhere could already hold glyphs and
  // have grown.
  FontAtlas& f = FontAtlas::Get(kDefaultFont, 57);  // a size no other test uses
  ASSERT_TRUE(f.Ok());
  // Held by reference so that the later checks see the texture after it has grown. The glyph below
  // is a copy, and its rectangle stays as it was.
  const Texture& t = *f.Atlas();
  EXPECT_EQ(t.format, PixelFormat::Coverage8);
  const Glyph a = f.GetGlyph('A');
  EXPECT_LE(t.pixels.size(), size_t(512 * 128));
  // Copies a glyph's bytes out row by row. The width is read at call time, so the copy stays right
  // if the texture has changed since the last call.
  auto coverage = [&](const Rect& r) {
    std::vector<uint8_t> out;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
      for (int x = int(r.x); x < int(r.x + r.width); ++x) out.push_back(t.pixels[size_t(y) * size_t(t.width) + size_t(x)]);
    return out;
  };
  const std::vector<uint8_t> before = coverage(a.atlas);
  EXPECT_GT(*std::max_element(before.begin(), before.end()), 250);  // white where the letter is
  const int height = t.height;
  for (uint32_t cp = 0x410; cp < 0x450; ++cp) f.GetGlyph(cp);  // Cyrillic, more than a few rows
  EXPECT_GT(t.height, height);
  EXPECT_EQ(t.pixels.size(), size_t(t.width) * size_t(t.height));
  // The glyph is fetched again because growth may move it; its pixels must still match.
  EXPECT_EQ(coverage(f.GetGlyph('A').atlas), before);
}

TEST_F(DrawListTest, IconsAreDrawnAndShared) {
  for (auto icon : {icons::Icon::Coin, icons::Icon::Gem, icons::Icon::Bomb, icons::Icon::Gun, icons::Icon::Plane,
                    icons::Icon::Button, icons::Icon::Panel, icons::Icon::Knob, icons::Icon::Arrow}) {
    const Sprite& s = icons::Get(icon);
    ASSERT_TRUE(s.Valid());
    // Repeated lookups must return the same object, not an equal copy.
    EXPECT_EQ(&s, &icons::Get(icon));
    const auto& px = s.texture->pixels;
    size_t opaque = 0, clear = 0;
    // Pixels are four bytes with alpha last, so i steps over the alpha bytes.
    for (size_t i = 3; i < px.size(); i += 4) {
      opaque += px[i] > 250;
      clear += px[i] == 0;
      ASSERT_LE(px[i - 1], px[i]);  // premultiplied: no channel above alpha
    }
    // px.size() / 4 is the pixel count, so more than about 1 pixel in 200 must be nearly opaque.
    EXPECT_GT(opaque, px.size() / 4 / 200) << int(icon);  // something is drawn
    EXPECT_GT(clear, 0u) << int(icon);                    // and the corners stay clear
  }
}
