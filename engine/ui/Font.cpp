/*
 * Turns text into code points and code points into glyph pictures packed in one coverage texture
 * per font file and size. GetGlyph drives the work: it looks in glyphs_, picks this font or a
 * fallback face, renders through SDL_ttf, gets a slot from Allocate and copies the alpha in.
 * Allocate fills rows from left to right and calls Grow when the texture is too short. Growth adds
 * rows at the bottom, so pixel rects handed out earlier stay correct. A font that fails to open
 * still yields a usable atlas object with zero metrics.
 */
#include "engine/ui/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/core/Log.h"

namespace engine::ui {

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n counts the continuation bytes after the lead byte. For C3 A9, n is 1 and cp starts at 3,
    // then becomes (3 << 6) | 0x29 = 0xE9.
    int n;
    uint32_t cp;
    if (c < 0x80) n = 0, cp = c;
    else if ((c >> 5) == 6) n = 1, cp = c & 0x1f;
    else if ((c >> 4) == 14) n = 2, cp = c & 0x0f;
    else if ((c >> 3) == 30) n = 3, cp = c & 0x07;
    else n = -1, cp = 0;
    bool bad = n < 0 || i + n >= s.size();
    for (int k = 1; !bad && k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) bad = true;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (bad) {
      out.push_back(0xFFFD);
      // Skipping a single byte lets decoding pick up again at the next lead byte: E2 41 gives
      // U+FFFD, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(n) + 1;
  }
  return out;
}

size_t LastCodePointBytes(std::string_view s) {
  if (s.empty()) return 0;
  // Steps back over continuation bytes (10xxxxxx) until a lead byte, at most 4 in total. For a
  // string ending in C3 A9, A9 moves n to 2 and C3 stops the loop.
  size_t n = 1;
  while (n < s.size() && n < 4 && (static_cast<unsigned char>(s[s.size() - n]) >> 6) == 2) ++n;
  return n;
}

namespace {
bool EnsureTtf() {
  // Runs once per process; a failure is remembered too, so it is logged once and not retried.
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}
// The width stays fixed so that Grow can append rows without moving existing pixels.
constexpr int kAtlasWidth = 512;
// Rows start few and double as glyphs arrive: most sizes only ever hold a few dozen glyphs.
constexpr int kAtlasFirstHeight = 32;
}  // namespace

FontAtlas& FontAtlas::Get(const std::string& path, int pixelSize) {
  static std::map<std::pair<std::string, int>, std::unique_ptr<FontAtlas>> cache;
  // Clamped before the key is built, so sizes 0 and 1 share one atlas.
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto key = std::make_pair(path, pixelSize);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, std::unique_ptr<FontAtlas>(new FontAtlas(path, pixelSize))).first;
  return *it->second;
}

FontAtlas::FontAtlas(const std::string& path, int pixelSize) : path_(path), size_(pixelSize) {
  // Created before the early returns, so Atlas() is non-null even when the font cannot be opened.
  texture_ = std::make_shared<Texture>(kAtlasWidth, kAtlasFirstHeight, PixelFormat::Coverage8);
  if (!EnsureTtf()) return;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) {
    Log::Error("Text: cannot open font " + path + ": " + TTF_GetError());
    return;
  }
  font_ = f;
  height_ = TTF_FontHeight(f);
  lineSkip_ = TTF_FontLineSkip(f);
  ascent_ = TTF_FontAscent(f);
}

FontAtlas::~FontAtlas() {
  // Fonts live until exit; SDL_ttf may already be shut down by then, so they are not closed.
}

void FontAtlas::Grow() {
  Texture& t = *texture_;
  t.pixels.resize(t.pixels.size() * 2, 0);
  t.height *= 2;
  t.Touch();
}

Rect FontAtlas::Allocate(int w, int h) {
  // Shelf packing with a one-pixel gap. At shelfX_ 500 a 12-wide glyph needs 513 columns, so it
  // starts a new shelf below the tallest glyph of the current one.
  if (shelfX_ + w + 1 > kAtlasWidth) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  while (shelfY_ + h + 1 > texture_->height) Grow();
  Rect r{float(shelfX_), float(shelfY_), float(w), float(h)};
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return r;
}

bool FontAtlas::HasGlyph(uint32_t cp) const {
  return font_ && TTF_GlyphIsProvided32(static_cast<TTF_Font*>(font_), cp) != 0;
}

void* FontAtlas::FallbackFor(uint32_t cp) {
  if (!fallbacksOpened_) {
    // Set before the attempts, so faces that fail to open are not tried again for later glyphs.
    fallbacksOpened_ = true;
    for (const char* path : {kDefaultFont, kCjkFont}) {
      if (path == path_) continue;
      if (TTF_Font* f = TTF_OpenFont(path, size_)) fallbacks_.push_back(f);
    }
  }
  for (void* f : fallbacks_)
    if (TTF_GlyphIsProvided32(static_cast<TTF_Font*>(f), cp)) return f;
  return nullptr;
}

std::vector<uint32_t> FontAtlas::Missing(std::string_view text) {
  std::vector<uint32_t> out;
  for (uint32_t cp : DecodeUtf8(text)) {
    if (cp == '\n' || cp == '\t' || HasGlyph(cp) || FallbackFor(cp)) continue;
    // Keeps each code point once, in order of first appearance.
    if (std::find(out.begin(), out.end(), cp) == out.end()) out.push_back(cp);
  }
  return out;
}

// The result is cached even when nothing could be drawn, so a missing glyph is warned about once
// per atlas. References stay valid as the map grows, since unordered_map does not move its
// elements.
const Glyph& FontAtlas::GetGlyph(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  auto* f = static_cast<TTF_Font*>(font_);
  // A glyph the font lacks comes from a face that has it, never as an empty box.
  if (f && cp > ' ' && !HasGlyph(cp)) {
    if (void* other = FallbackFor(cp)) {
      f = static_cast<TTF_Font*>(other);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(cp));
      Log::Warning(std::string("Text: no font has a glyph for ") + hex + " (" + path_ + ")");
    }
  }
  if (f) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
    SDL_Surface* s = (cp == ' ' || cp == '\t') ? nullptr : TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
      SDL_FreeSurface(s);
      if (rgba) {
        // Allocate may resize the pixel vector, so the destination pointer below must be taken
        // after this call.
        g.atlas = Allocate(rgba->w, rgba->h);
        Texture& t = *texture_;
        for (int y = 0; y < rgba->h; ++y) {
          const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
          uint8_t* dst = &t.pixels[size_t(int(g.atlas.y) + y) * size_t(t.width) + size_t(g.atlas.x)];
          const int w = std::min(rgba->w, t.width - int(g.atlas.x));  // a glyph wider than the atlas is cut
          // ABGR8888 lies in memory as R, G, B, A on little-endian machines, so byte 3 is the
          // alpha, which serves as coverage.
          for (int x = 0; x < w; ++x) dst[x] = src[x * 4 + 3];
        }
        t.Touch();
        SDL_FreeSurface(rgba);
      }
    }
  }
  return glyphs_.emplace(cp, g).first->second;
}

int FontAtlas::Kerning(uint32_t prev, uint32_t next) const {
  if (!font_) return 0;
  return TTF_GetFontKerningSizeGlyphs32(static_cast<TTF_Font*>(font_), prev, next);
}

}  // namespace engine::ui
