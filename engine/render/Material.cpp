/*
 * Stores material properties in maps by name and derives the alpha output from them. Colour and
 * texture access goes through Canonical, so both spellings of a property reach one entry, while
 * float names are used as given. The setters here raise the version even when the value is
 * unchanged.
 */
#include "engine/render/Material.h"

namespace engine {

// The defaults describe an opaque surface, the same state SetSurfaceTransparent(m, false)
// restores.
Material::Material(ShaderKind shader, std::string n) : name(std::move(n)), shader_(shader) {
  colors_["_BaseColor"] = Vec4(1);
  floats_["_Smoothness"] = 0.3f;
  floats_["_Surface"] = 0;
  floats_["_ZWrite"] = 1;
  floats_["_SrcBlend"] = 1;
  floats_["_DstBlend"] = 0;
  floats_["_Cull"] = 2;
}

std::string Material::Canonical(const std::string& p) {
  if (p == "_Color") return "_BaseColor";
  if (p == "_MainTex") return "_BaseMap";
  return p;
}

Vec4 Material::GetColor(const std::string& property) const {
  auto it = colors_.find(Canonical(property));
  // A missing colour reads as all zeros; HasProperty tells it apart from a stored zero.
  return it == colors_.end() ? Vec4(0) : it->second;
}
void Material::SetColor(const std::string& property, const Vec4& c) {
  colors_[Canonical(property)] = c;
  ++version_;
}
float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.f : it->second;
}
void Material::SetFloat(const std::string& property, float v) {
  floats_[property] = v;
  ++version_;
}
// Integers live in the float map and are truncated towards zero when read, so 2.9 reads as 2.
int Material::GetInt(const std::string& property) const { return int(GetFloat(property)); }
void Material::SetInt(const std::string& property, int v) { SetFloat(property, float(v)); }
bool Material::HasProperty(const std::string& p) const {
  const std::string c = Canonical(p);
  return colors_.count(c) || floats_.count(c) || textures_.count(c);
}
TexturePtr Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(Canonical(property));
  return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(const std::string& property, const TexturePtr& t) {
  textures_[Canonical(property)] = t;
  ++version_;
}
bool Material::OutputsAlpha() const {
  return shader_ == ShaderKind::Unlit || IsKeywordEnabled("_SURFACE_TYPE_TRANSPARENT") || GetFloat("_Surface") != 0.f;
}

MaterialPtr MakeMaterial(const Vec4& color, ShaderKind shader, const TexturePtr& texture) {
  auto m = std::make_shared<Material>(shader);
  m->SetColor(color);
  if (texture) m->SetTexture(texture);
  return m;
}

// Queue, blend factors, depth writes and keyword must change together, or the pass and the shader
// disagree. With factors 5 and 10, a source of 1.0 at alpha 0.25 over 0.2 gives 0.25 + 0.15 = 0.4.
void SetSurfaceTransparent(Material& m, bool t) {
  m.SetFloat("_Surface", t ? 1.f : 0.f);
  m.SetFloat("_ZWrite", t ? 0.f : 1.f);
  m.SetInt("_SrcBlend", t ? 5 : 1);
  m.SetInt("_DstBlend", t ? 10 : 0);
  m.renderQueue = t ? RenderQueue::kTransparent : RenderQueue::kGeometry;
  if (t) m.EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
  else m.DisableKeyword("_SURFACE_TYPE_TRANSPARENT");
}

}  // namespace engine
