/*
 * Breaks UTF-8 text into lines and turns those lines into textured quads. Layout happens in font
 * pixels; the preferred sizes and the drawing code divide by the pixel scale to return to canvas
 * units. Both go through one cached layout lookup, so a text that has not changed is not broken
 * into lines again. Measuring and drawing add kerning and advances in the same way, and alignment
 * relies on those two sums agreeing.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }

// Kerning is added only between pairs inside the range, so the first glyph of a line takes none
// from the character that ended the line before.
float Measure(FontAtlas& f, const std::vector<uint32_t>& cps, size_t b, size_t e) {
  while (e > b && IsSpace(cps[e - 1])) --e;
  float w = 0;
  for (size_t i = b; i < e; ++i) {
    if (i > b) w += float(f.Kerning(cps[i - 1], cps[i]));
    w += float(f.GetGlyph(cps[i]).advance);
  }
  return w;
}
}  // namespace

// Greedy breaking in one pass: x holds the width of the current line so far. With 10-pixel glyphs,
// no kerning and maxWidth 50, "aaa bbb" overflows at the second b; "aaa" is emitted, start moves
// to the first b and x restarts at 20.
TextLayout LayOutText(FontAtlas& font, const std::string& text, float maxWidth, float lineSpacing) {
  TextLayout out;
  out.codepoints = DecodeUtf8(text);
  const auto& cps = out.codepoints;
  auto emit = [&](size_t b, size_t e) {
    TextLayout::Line l;
    l.begin = b;
    l.end = e;
    while (l.end > l.begin && IsSpace(cps[l.end - 1])) --l.end;
    l.width = Measure(font, cps, l.begin, l.end);
    out.lines.push_back(l);
  };
  size_t start = 0;
  size_t lastSpace = SIZE_MAX;
  float x = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    uint32_t c = cps[i];
    if (c == '\n') {
      emit(start, i);
      start = i + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      continue;
    }
    float adv = float(font.GetGlyph(c).advance) + (i > start ? float(font.Kerning(cps[i - 1], c)) : 0.f);
    // Spaces never cause a break, so they may hang past the edge, where emit trims them. The test
    // i > start leaves at least one character on each line, even a glyph wider than maxWidth.
    if (maxWidth > 0 && !IsSpace(c) && x + adv > maxWidth && i > start) {
      if (lastSpace != SIZE_MAX && lastSpace >= start) {
        emit(start, lastSpace);
        start = lastSpace + 1;
      } else {
        emit(start, i);
        start = i;
      }
      lastSpace = SIZE_MAX;
      // Measured afresh up to and including character i, because the continue skips the x += adv
      // below.
      x = Measure(font, cps, start, i + 1);
      continue;
    }
    if (IsSpace(c)) lastSpace = i;
    x += adv;
  }
  // Runs unconditionally, so empty text still yields one empty line and a trailing newline adds
  // one.
  emit(start, cps.size());
  out.lineHeight = float(font.LineSkip()) * lineSpacing;
  for (const auto& l : out.lines) out.width = std::max(out.width, l.width);
  // The line skip applies only between lines: font height 20 and line height 24 give 68 for three
  // lines.
  out.height = out.lines.empty() ? 0.f : float(font.Height()) + out.lineHeight * float(out.lines.size() - 1);
  return out;
}

float Text::PixelScale() const {
  Canvas* c = GetObject().GetComponentInParent<Canvas>(true);
  float s = c ? c->ScaleFactor() : 1.f;
  // Callers divide by this scale, so a zero or negative factor becomes 1.
  return s > 0 ? s : 1.f;
}

const std::string& Text::FaceFile() const {
  // Static, so that the function can return a reference in every case.
  static const std::string regular = kDefaultFont, boldFace = kDefaultBoldFont;
  const bool bold = fontStyle == FontStyle::Bold;
  // Without a regular font set, boldFont is not consulted.
  if (font.empty()) return bold ? boldFace : regular;
  return bold && !boldFont.empty() ? boldFont : font;
}

// The returned reference and atlas point into the cache slot, and the layout is overwritten when a
// later call rebuilds that slot. Two slots keep a preferred-width query from evicting the wrapped
// layout that drawing uses.
const TextLayout& Text::Layout(float pixelScale, float maxWidth, FontAtlas*& atlas) const {
  const std::string& path = FaceFile();
  int px = int(std::lround(float(fontSize) * pixelScale));
  CachedLayout& c = maxWidth > 0 ? wrapped_ : unbounded_;
  // The font style needs no key of its own, as it acts only through the chosen path.
  if (!c.valid || c.pixels != px || c.maxWidth != maxWidth || c.lineSpacing != lineSpacing || c.font != path ||
      c.text != text) {
    c.font = path;
    c.pixels = px;
    c.maxWidth = maxWidth;
    c.lineSpacing = lineSpacing;
    c.text = text;
    c.atlas = &FontAtlas::Get(c.font, px);
    c.layout = LayOutText(*c.atlas, text, maxWidth, lineSpacing);
    c.valid = true;
  }
  atlas = c.atlas;
  return c.layout;
}

float Text::PreferredWidth() const {
  float k = PixelScale();
  FontAtlas* f;
  return Layout(k, 0, f).width / k;
}

float Text::PreferredHeight() const {
  float k = PixelScale();
  RectTransform* rt = GetRectTransform();
  float maxW = wrap && rt ? rt->GetRect().width * k : 0.f;
  FontAtlas* f;
  return Layout(k, maxW, f).height / k;
}

void Text::Populate(MeshBuilder& mb) const {
  if (text.empty() && !showCaret) return;
  Color c = mb.Apply(DrawColor());
  if (c.w <= 0.f) return;
  const Rect& r = mb.LocalRect();
  float k = mb.PixelScale();
  FontAtlas* atlas;
  const TextLayout& lay = Layout(k, wrap ? r.width * k : 0.f, atlas);
  FontAtlas& f = *atlas;
  if (!f.Ok()) return;
  const float inv = 1.f / k;
  // The anchors are declared row by row, three to a row: MiddleRight is 5, giving column 2 and row
  // 1.
  int col = int(alignment) % 3, row = int(alignment) / 3;
  float blockH = lay.height * inv;
  // Upper edge of the block, with Y up. For a rect from 0 to 100 and a block 40 high, the middle
  // row gives 70, leaving 30 above and below.
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;
  mb.SetTexture(f.Atlas());
  float caretX = r.x, caretTop = top;
  auto glyphs = [&](Vec2 offset, const Color& color) {
    for (size_t li = 0; li < lay.lines.size(); ++li) {
      const auto& line = lay.lines[li];
      float w = line.width * inv;
      float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
      float lineTop = top - float(li) * lay.lineHeight * inv;
      // Whole pixels keep glyphs sharp.
      float px = std::round((x + offset.x) * k), py = std::round((lineTop + offset.y) * k);
      for (size_t i = line.begin; i < line.end; ++i) {
        if (i > line.begin) px += float(f.Kerning(lay.codepoints[i - 1], lay.codepoints[i]));
        const Glyph& g = f.GetGlyph(lay.codepoints[i]);
        if (g.atlas.width > 0) {
          Rect q{px * inv, (py - g.atlas.height) * inv, g.atlas.width * inv, g.atlas.height * inv};
          // Atlas rows count downwards while the quad's Y goes up, so the V coordinates are
          // swapped.
          UvRect uv{{g.atlas.x, g.atlas.y + g.atlas.height}, {g.atlas.x + g.atlas.width, g.atlas.y}};
          mb.Quad(q, uv, color);
        }
        px += float(g.advance);
      }
      // Each pass overwrites the caret position, which ends up after the last glyph of the last
      // line.
      caretX = px * inv;
      caretTop = lineTop;
    }
  };
  // The drop shadow first, so the face draws over it.
  if (shadowColor.w > 0.f) glyphs(shadowOffset, mb.Apply(Color(shadowColor.x, shadowColor.y, shadowColor.z, shadowColor.w * DrawColor().w)));
  // Running after the shadow pass also puts the caret at the face's position, without the shadow
  // offset.
  glyphs(Vec2(0), c);
  if (showCaret) {
    mb.SetTexture(nullptr);
    // One pixel after the text and two pixels wide, hanging down from the top of the last line.
    mb.Quad({caretX + inv, caretTop - f.Height() * inv, 2.f * inv, f.Height() * inv}, UvRect{}, c);
  }
}

}  // namespace engine::ui
