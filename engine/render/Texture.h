#pragma once
// RGBA8 images: textures for materials and sprites, procedural patterns, PNG output.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // row 0 is the top row
  Vec4 At(int x, int y) const;
  void Set(int x, int y, const Vec4& c);
};

// Writes the image as PNG; false (and a logged error) when the file cannot be written.
bool WritePng(const std::string& path, const Image& image);
// Reads a PNG/JPEG into RGBA8; an empty image when it fails.
Image ReadImage(const std::string& path);

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
 public:
  explicit Texture(Image image, FilterMode filter = FilterMode::Bilinear, WrapMode wrap = WrapMode::Repeat);
  // An image made on first use: a procedural texture that a headless run never draws costs nothing.
  explicit Texture(std::function<Image()> make, FilterMode filter = FilterMode::Bilinear,
                   WrapMode wrap = WrapMode::Repeat);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return GetImage().width; }
  int Height() const { return GetImage().height; }
  const Image& GetImage() const {
    if (make_) {
      image_ = make_();
      make_ = nullptr;
    }
    return image_;
  }
  Image& EditImage() {  // the GPU copy refreshes on next use
    GetImage();
    ++version_;
    return image_;
  }
  bool Made() const { return !make_; }
  FilterMode Filter() const { return filter_; }
  WrapMode Wrap() const { return wrap_; }
  std::string name;

  // Renderer-side handle.
  uint32_t& GpuName() const { return gpu_; }
  uint64_t Version() const { return version_; }
  uint64_t& GpuVersion() const { return gpuVersion_; }
  uint32_t& GpuGeneration() const { return gpuGeneration_; }

 private:
  mutable Image image_;
  mutable std::function<Image()> make_;
  FilterMode filter_;
  WrapMode wrap_;
  uint64_t version_ = 1;
  mutable uint32_t gpu_ = 0;
  mutable uint64_t gpuVersion_ = 0;
  mutable uint32_t gpuGeneration_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

// Procedural patterns, so terrain, sky and effects look like a game without bought art.
namespace Textures {
TexturePtr White();  // 1x1, shared
TexturePtr Solid(const Vec4& color);
TexturePtr Checker(int size, int cells, const Vec4& a, const Vec4& b);
// Smooth value noise blended between two colours; `scale` is the feature count across.
TexturePtr Noise(int size, float scale, const Vec4& a, const Vec4& b, uint32_t seed = 1);
TexturePtr VerticalGradient(int height, const Vec4& top, const Vec4& bottom);
// Ground: noisy base colour with a lighter band along the top (grass on earth).
TexturePtr Terrain(int size, const Vec4& ground, const Vec4& top, float topBand, uint32_t seed = 1);
// White disc with a soft edge (particles, blob shadows).
TexturePtr SoftCircle(int size, float hardness = 0.3f);
// White arrow pointing to +U (right), transparent elsewhere.
TexturePtr Arrow(int size);
}  // namespace Textures

}  // namespace engine
