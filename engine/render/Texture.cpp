/*
 * Makes RGBA8 images in memory, by decoding files or computing patterns, and wraps them in
 * textures. The pattern functions start from a blank image, fill it pixel by pixel and move it
 * into a shared texture; the noisy ones sum octaves of hashed lattice values. Nothing here uploads
 * to the GPU; the destructor only passes on a GL name that is still valid. The two stb
 * implementation macros place that library's function bodies in this source file, so no other one
 * may define them.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GpuTrash.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {

namespace {
// Clamping stops bright values from wrapping round, and adding 0.5 rounds to nearest, since the
// cast truncates: 0.5 becomes 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

Image Blank(int w, int h) {
  Image im;
  im.width = w;
  im.height = h;
  im.rgba.assign(size_t(w) * size_t(h) * 4, 0);
  return im;
}

// Repeatable value in 0..1 for a lattice point. Unsigned arithmetic makes the overflow well
// defined, and 24 bits are kept because a float holds that many exactly.
float Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}

// Tileable value noise with `period` cells across.
float ValueNoise(float x, float y, int period, uint32_t seed) {
  // Floor, not a plain cast, keeps the fraction in 0..1 below zero: -0.25 is cell -1, fraction
  // 0.75.
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - float(x0), fy = y - float(y0);
  // The double modulo handles negative cells, where % keeps the sign: with period 4, cell -1
  // becomes 3 and cell 4 becomes 0, so opposite edges meet.
  auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Each octave doubles the cells and halves the weight: period 4 gives 4, 8, 16 and 32 cells. Whole
// periods keep every octave tileable over u and v in 0..1. The weights add up to 0.9375, so
// dividing by norm restores the full 0..1 range.
float Fbm(float u, float v, int period, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < 4; ++o) {
    const int p = period << o;
    sum += amp * ValueNoise(u * float(p), v * float(p), p, seed + uint32_t(o));
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}
}  // namespace

// Neither At nor Set checks bounds; x and y must lie inside the image.
Vec4 Image::At(int x, int y) const {
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

void Image::Set(int x, int y, const Vec4& c) {
  uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  p[0] = ToByte(c.x);
  p[1] = ToByte(c.y);
  p[2] = ToByte(c.z);
  p[3] = ToByte(c.w);
}

bool WritePng(const std::string& path, const Image& im) {
  if (im.width <= 0 || im.height <= 0 ||
      !stbi_write_png(path.c_str(), im.width, im.height, 4, im.rgba.data(), im.width * 4)) {
    Log::Error("could not write PNG " + path);
    return false;
  }
  return true;
}

Image ReadImage(const std::string& path) {
  Image im;
  int n = 0;
  // The final 4 makes stb return four channels whatever the file holds, which the copy size below
  // relies on.
  unsigned char* data = stbi_load(path.c_str(), &im.width, &im.height, &n, 4);
  if (!data) return Image{};
  im.rgba.assign(data, data + size_t(im.width) * size_t(im.height) * 4);
  stbi_image_free(data);
  return im;
}

Texture::Texture(Image image, FilterMode filter, WrapMode wrap)
    : image_(std::move(image)), filter_(filter), wrap_(wrap) {}

Texture::Texture(std::function<Image()> make, FilterMode filter, WrapMode wrap)
    : make_(std::move(make)), filter_(filter), wrap_(wrap) {}

Texture::~Texture() {
  // After a context change the same number may name another object, so a name from an older
  // generation is dropped.
  if (gpu_ && gpuGeneration_ == gpu::ContextGeneration()) gpu::QueueDeleteTexture(gpu_);
}

namespace Textures {

TexturePtr White() {
  // Every caller shares this one texture, so editing its image would change it for all of them.
  static TexturePtr white = Solid(Vec4(1));
  return white;
}

TexturePtr Solid(const Vec4& c) {
  Image im = Blank(1, 1);
  im.Set(0, 0, c);
  return std::make_shared<Texture>(std::move(im), FilterMode::Point);
}

TexturePtr Checker(int size, int cells, const Vec4& a, const Vec4& b) {
  Image im = Blank(size, size);
  // Whole pixels per square, at least 1 to avoid dividing by zero. Size 10 with 4 cells gives
  // 2-pixel squares, so five fit across.
  const int cell = std::max(1, size / std::max(1, cells));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) im.Set(x, y, ((x / cell + y / cell) & 1) ? b : a);
  return std::make_shared<Texture>(std::move(im), FilterMode::Point);
}

TexturePtr Noise(int size, float scale, const Vec4& a, const Vec4& b, uint32_t seed) {
  Image im = Blank(size, size);
  const int period = std::max(1, int(scale));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Dividing by size, not size - 1, makes the pixel after the last one equal to pixel 0, so
      // the texture repeats without a seam.
      const float n = Fbm(float(x) / float(size), float(y) / float(size), period, seed);
      im.Set(x, y, glm::mix(a, b, n));
    }
  return std::make_shared<Texture>(std::move(im));
}

TexturePtr VerticalGradient(int height, const Vec4& top, const Vec4& bottom) {
  Image im = Blank(1, height);
  // Here the divisor is height - 1, so the last row is exactly the bottom colour; the max covers a
  // height of 1.
  for (int y = 0; y < height; ++y) im.Set(0, y, glm::mix(top, bottom, float(y) / float(std::max(1, height - 1))));
  return std::make_shared<Texture>(std::move(im), FilterMode::Bilinear, WrapMode::Clamp);
}

TexturePtr Terrain(int size, const Vec4& ground, const Vec4& top, float band, uint32_t seed) {
  Image im = Blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = float(x) / float(size), v = float(y) / float(size);
      const float n = Fbm(u, v, 4, seed);
      // Ragged grass edge: the band's depth wobbles along u.
      const float edge = band * (0.75f + 0.5f * Fbm(u, 0.5f, 8, seed + 7));
      // v is 0 at the top row. A band of 0.2 puts the edge between 0.15 and 0.25. The brightness
      // factor scales alpha as well, hence the reset to 1 below.
      Vec4 c = v < edge ? top * (0.85f + 0.3f * n) : ground * (0.7f + 0.6f * n);
      c.w = 1;
      im.Set(x, y, c);
    }
  return std::make_shared<Texture>(std::move(im));
}

TexturePtr SoftCircle(int size, float hardness) {
  Image im = Blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Vec2 d = (Vec2(float(x), float(y)) + 0.5f) / float(size) * 2.f - 1.f;
      const float r = glm::length(d);
      // Opaque out to r = hardness, clear from r = 1. With hardness 0.3, r = 0.65 gives 0.5. The
      // max avoids dividing by zero at hardness 1.
      const float a = std::clamp((1.f - r) / std::max(1e-3f, 1.f - hardness), 0.f, 1.f);
      im.Set(x, y, Vec4(1, 1, 1, a * a * (3 - 2 * a)));
    }
  return std::make_shared<Texture>(std::move(im), FilterMode::Bilinear, WrapMode::Clamp);
}

TexturePtr Arrow(int size) {
  Image im = Blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size) - 0.5f;
      const bool shaft = u < 0.55f && u > 0.08f && std::abs(v) < 0.12f;
      // The half-width shrinks from 0.36 at the base to 0 at the tip, against 0.12 for the shaft.
      const bool head = u >= 0.55f && u < 0.95f && std::abs(v) < (0.95f - u) * 0.9f;
      im.Set(x, y, Vec4(1, 1, 1, shaft || head ? 1.f : 0.f));
    }
  return std::make_shared<Texture>(std::move(im), FilterMode::Bilinear, WrapMode::Clamp);
}

}  // namespace Textures
}  // namespace engine
