#pragma once
// UTF-8 text drawn from a glyph atlas: font, size, bold, colour, alignment, wrapping.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class FontAtlas;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };

// A laid-out block of text in font pixels.
struct TextLayout {
  struct Line {
    size_t begin = 0, end = 0;  // code point range, trailing spaces excluded
    float width = 0;
  };
  std::vector<uint32_t> codepoints;
  std::vector<Line> lines;
  float width = 0;   // widest line
  float height = 0;  // all lines
  float lineHeight = 0;
};
// maxWidth <= 0: no wrapping. Breaks at spaces, inside a word only when it does not fit alone.
TextLayout LayOutText(FontAtlas& font, const std::string& text, float maxWidth, float lineSpacing);

class Text : public Behaviour<Text, Graphic> {
 public:
  std::string text;
  int fontSize = 32;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;         // off: lines run past the rect's width
  float lineSpacing = 1.f;
  std::string font;         // font file; empty: DejaVu Sans (bold face for bold)
  std::string boldFont;     // bold face of `font`; empty: bold texts in `font` draw its regular face
  bool showCaret = false;   // a caret after the last character (input fields)
  Color shadowColor{0, 0, 0, 0};  // a drop shadow keeps text readable over a busy sky; alpha 0: none
  Vec2 shadowOffset{3, -3};       // canvas units

  void SetText(std::string t) { text = std::move(t); }
  // The font file the text is drawn with: `font`, its bold face when bold, or DejaVu Sans.
  const std::string& FaceFile() const;
  // Size the text wants, in canvas units; the height wraps at the current width.
  float PreferredWidth() const;
  float PreferredHeight() const;
  void Populate(MeshBuilder& mb) const override;

 private:
  struct CachedLayout {
    bool valid = false;
    std::string text, font;
    int pixels = 0;
    float maxWidth = 0, lineSpacing = 0;
    FontAtlas* atlas = nullptr;
    TextLayout layout;
  };
  // Layouts are cached: one wrapped at the rect's width, one unbounded (preferred width).
  const TextLayout& Layout(float pixelScale, float maxWidth, FontAtlas*& atlas) const;
  float PixelScale() const;
  mutable CachedLayout wrapped_, unbounded_;
};

}  // namespace engine::ui
