/*
 * Ties drawable components to the shared render registry and merges static meshes by material.
 * Enabling a component adds it to the registry; disabling or destroying it takes it out. Mesh
 * renderers can also swap their shared material for a private copy.
 */
#include "engine/render/MeshRenderer.h"

#include <map>

#include "engine/core/SceneObject.h"

namespace engine {

MeshRenderer::~MeshRenderer() { RenderRegistry::Get().Remove(this); }
void MeshRenderer::OnEnable() { RenderRegistry::Get().Add(this); }
void MeshRenderer::OnDisable() { RenderRegistry::Get().Remove(this); }

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
  sharedMaterial_ = std::move(m);
  // Clears ownership so the next GetMaterial() copies the new material instead of handing out the
  // shared one for editing.
  ownsInstance_ = false;
}

Material* MeshRenderer::GetMaterial() {
  if (!ownsInstance_) {
    // The copy replaces the shared pointer, so SharedMaterial() and DrawMaterial() return it too;
    // with no material set, a default one is made.
    sharedMaterial_ = std::make_shared<Material>(sharedMaterial_ ? *sharedMaterial_ : Material());
    sharedMaterial_->name += " (Instance)";
    ownsInstance_ = true;
  }
  return sharedMaterial_.get();
}

int CombineStaticMeshes(SceneObject& root) {
  std::vector<MeshRenderer*> found;
  root.GetComponentsInChildren<MeshRenderer>(found);
  const Mat4 toRoot = root.GetTransform().WorldToLocal();
  std::map<const Material*, std::pair<MaterialPtr, MeshBuilder>> groups;
  // The map sorts by pointer address, so this keeps first-found order for the new children.
  std::vector<const Material*> order;
  for (MeshRenderer* r : found) {
    if (!r->IsActiveAndEnabled() || !r->mesh || !r->SharedMaterial()) continue;
    auto [it, fresh] = groups.try_emplace(r->SharedMaterial().get());
    if (fresh) {
      it->second.first = r->SharedMaterial();
      order.push_back(it->first);
    }
    // Vertices end up in root space: with an unrotated, unscaled root at x=10, a part at x=12
    // lands at x=2.
    it->second.second.Add(*r->mesh, toRoot * r->GetTransform().LocalToWorld());
    r->SetEnabled(false);
  }
  for (const Material* m : order) {
    auto& [material, builder] = groups[m];
    SceneObject* o = root.GetScene().CreateObject("Combined " + material->name, &root);
    o->AddComponent<MeshRenderer>(builder.BuildShared(), material);
  }
  return int(order.size());
}

SpriteRenderer::~SpriteRenderer() { RenderRegistry::Get().Remove(this); }
void SpriteRenderer::OnEnable() { RenderRegistry::Get().Add(this); }
void SpriteRenderer::OnDisable() { RenderRegistry::Get().Remove(this); }

LineRenderer::~LineRenderer() { RenderRegistry::Get().Remove(this); }
void LineRenderer::OnEnable() { RenderRegistry::Get().Add(this); }
void LineRenderer::OnDisable() { RenderRegistry::Get().Remove(this); }
void LineRenderer::SetPosition(int i, const Vec3& p) {
  // Indices outside the list are ignored; GetPosition() returns zero for them.
  if (i >= 0 && i < int(points_.size())) points_[size_t(i)] = p;
}
Vec3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < int(points_.size()) ? points_[size_t(i)] : Vec3(0);
}

DirectionalLight::~DirectionalLight() { RenderRegistry::Get().Remove(this); }
void DirectionalLight::OnEnable() { RenderRegistry::Get().Add(this); }
void DirectionalLight::OnDisable() { RenderRegistry::Get().Remove(this); }

}  // namespace engine
