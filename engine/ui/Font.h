#pragma once
// TrueType fonts through SDL2_ttf, rasterised glyph by glyph into a cached atlas texture.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Types.h"

namespace engine::ui {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Latin, Cyrillic, kana and kanji in one face (fonts-noto-cjk); face 0 of the collection is Japanese.
inline constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline constexpr const char* kCjkBoldFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);
// Length in bytes of the last code point of `s` (for backspace).
size_t LastCodePointBytes(std::string_view s);

struct Glyph {
  Rect atlas;     // in atlas pixels, row 0 at the top
  int advance = 0;
};

class FontAtlas {
 public:
  // Shared atlas for a font file at a pixel size; the first call per key opens the font.
  static FontAtlas& Get(const std::string& path, int pixelSize);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  bool Ok() const { return font_ != nullptr; }
  int PixelSize() const { return size_; }
  int Height() const { return height_; }      // one line's glyph box
  int LineSkip() const { return lineSkip_; }  // distance between baselines
  int Ascent() const { return ascent_; }
  const Glyph& GetGlyph(uint32_t codepoint);
  // The font file itself has the glyph (no fallback face, no missing-glyph box).
  bool HasGlyph(uint32_t codepoint) const;
  // Code points of `text` that neither the font nor a fallback face can draw.
  std::vector<uint32_t> Missing(std::string_view text);
  int Kerning(uint32_t prev, uint32_t next) const;
  const std::shared_ptr<Texture>& Atlas() const { return texture_; }
  size_t GlyphCount() const { return glyphs_.size(); }

 private:
  FontAtlas(const std::string& path, int pixelSize);
  Rect Allocate(int w, int h);
  void Grow();
  // A face that draws `cp` when this font lacks it: DejaVu, then Noto Sans CJK; nullptr if none.
  void* FallbackFor(uint32_t cp);

  void* font_ = nullptr;  // TTF_Font
  std::string path_;
  std::vector<void*> fallbacks_;  // opened on the first glyph this font lacks
  bool fallbacksOpened_ = false;
  int size_;
  int height_ = 0, lineSkip_ = 0, ascent_ = 0;
  std::shared_ptr<Texture> texture_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
};

}  // namespace engine::ui
