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
  int Kerning(uint32_t prev, uint32_t next) const;
  const std::shared_ptr<Texture>& Atlas() const { return texture_; }
  size_t GlyphCount() const { return glyphs_.size(); }

 private:
  FontAtlas(const std::string& path, int pixelSize);
  Rect Allocate(int w, int h);
  void Grow();

  void* font_ = nullptr;  // TTF_Font
  int size_;
  int height_ = 0, lineSkip_ = 0, ascent_ = 0;
  std::shared_ptr<Texture> texture_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
};

}  // namespace engine::ui
