#pragma once
// Surface description: shader, base colour, base texture, named properties and keywords.
// Materials are shared by pointer; a renderer clones its own instance on the first write through
// MeshRenderer::GetMaterial(), so a colour change on one renderer does not reach the others.
//
// Properties the renderer reads:
//   "_BaseColor" (also "_Color")   colour                      SetColor/GetColor
//   "_BaseMap"  (also "_MainTex")  texture                     SetTexture/GetTexture
//   "_Smoothness"                  float 0..1, specular size
//   "_Surface"                     float, 1 = transparent
//   "_ZWrite"                      float, 0 = no depth writes
//   "_SrcBlend", "_DstBlend"       int blend factors (0 zero, 1 one, 2 dst colour, 3 src colour,
//                                  4 1-dst colour, 5 src alpha, 6 1-src colour, 7 dst alpha,
//                                  8 1-dst alpha, 10 1-src alpha)
//   "_Cull"                        int, 0 = both sides, 2 = back faces culled (default)
//   render queue                   < 2500 opaque pass, >= 2500 transparent pass (back to front)
//   keyword "_SURFACE_TYPE_TRANSPARENT"  the lit shader outputs alpha
//   keyword "_EMISSION" with "_EmissionColor"  added unlit
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ShaderKind { Lit, Unlit };

namespace RenderQueue {
constexpr int kBackground = 1000;
constexpr int kGeometry = 2000;
constexpr int kAlphaTest = 2450;
constexpr int kTransparent = 3000;
constexpr int kOverlay = 4000;
}  // namespace RenderQueue

class Material {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  ShaderKind Shader() const { return shader_; }
  void SetShader(ShaderKind s) { shader_ = s; }

  Vec4 GetColor(const std::string& property = "_BaseColor") const;
  void SetColor(const Vec4& c) { SetColor("_BaseColor", c); }
  void SetColor(const std::string& property, const Vec4& c);
  Vec4 Color() const { return GetColor(); }

  float GetFloat(const std::string& property) const;
  void SetFloat(const std::string& property, float v);
  int GetInt(const std::string& property) const;
  void SetInt(const std::string& property, int v);
  bool HasProperty(const std::string& property) const;

  TexturePtr GetTexture(const std::string& property = "_BaseMap") const;
  void SetTexture(const TexturePtr& t) { SetTexture("_BaseMap", t); }
  void SetTexture(const std::string& property, const TexturePtr& t);
  // Texture coordinates scale/offset of the base map.
  Vec2 textureScale{1, 1};
  Vec2 textureOffset{0, 0};

  void EnableKeyword(const std::string& k) {
    keywords_.insert(k);
    ++version_;
  }
  void DisableKeyword(const std::string& k) {
    keywords_.erase(k);
    ++version_;
  }
  bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
  const std::set<std::string>& Keywords() const { return keywords_; }

  int renderQueue = RenderQueue::kGeometry;

  // Derived render state.
  bool IsTransparent() const { return renderQueue >= 2500; }
  bool ZWrite() const { return GetFloat("_ZWrite") != 0.f; }
  int SrcBlend() const { return GetInt("_SrcBlend"); }
  int DstBlend() const { return GetInt("_DstBlend"); }
  bool OutputsAlpha() const;
  bool CullBack() const { return GetInt("_Cull") != 0; }

  // Bumps on every change; the renderer uses it to skip rebuilding batch keys.
  uint64_t Version() const { return version_; }

 private:
  static std::string Canonical(const std::string& p);

  ShaderKind shader_;
  std::map<std::string, Vec4> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, TexturePtr> textures_;
  std::set<std::string> keywords_;
  uint64_t version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

MaterialPtr MakeMaterial(const Vec4& color, ShaderKind shader = ShaderKind::Lit, const TexturePtr& texture = nullptr);

// The look switch of a body material: transparent with alpha blending (queue 3000) or opaque (2000).
void SetSurfaceTransparent(Material& m, bool transparent);

}  // namespace engine
