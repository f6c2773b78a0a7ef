#pragma once
// Drawable components: meshes, world sprites, lines, and the scene's directional light.
// Enabling or disabling the component shows or hides what it draws.
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)), sharedMaterial_(std::move(material)) {}
  ~MeshRenderer() override;

  MeshPtr mesh;
  bool castShadows = true;
  bool receiveShadows = true;

  // The material as assigned; writing to it changes every renderer that shares it.
  const MaterialPtr& SharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own copy, made from the shared material on first use.
  Material* GetMaterial();
  bool HasOwnMaterial() const { return ownsInstance_; }
  // The material used for drawing (own copy if one was made).
  const Material* DrawMaterial() const { return sharedMaterial_.get(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RenderRegistry;
  MaterialPtr sharedMaterial_;
  // A copy draws with the same material; its first GetMaterial() makes its own instance.
  Fresh<bool> ownsInstance_;
  RegistrySlot registryIndex_;
};

// Static batching: merges the meshes of the active, enabled mesh renderers under `root` (root
// included) into one renderer per material, placed on new children of `root`, and disables the
// originals. Use it on scenery that never moves on its own; moving `root` moves the merged result.
// Returns the number of merged renderers made.
int CombineStaticMeshes(SceneObject& root);

// A textured quad in the object's XY plane (facing -Z), or turned to face the camera.
class SpriteRenderer : public Behaviour<SpriteRenderer> {
 public:
  ~SpriteRenderer() override;
  TexturePtr sprite;
  Vec4 color{1};
  Vec2 size{1, 1};        // world units before the transform's scale
  Vec2 pivot{0.5f, 0.5f}; // 0..1 within the quad
  bool flipX = false;
  bool flipY = false;
  bool billboard = false; // face the camera instead of using the object's rotation
  bool additive = false;
  int sortingOrder = 0;   // drawn after lower orders at the same queue

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RenderRegistry;
  RegistrySlot registryIndex_;
};

// A camera-facing ribbon through a list of points, optionally drawn as dashes.
class LineRenderer : public Behaviour<LineRenderer> {
 public:
  ~LineRenderer() override;
  bool useWorldSpace = true;
  float startWidth = 0.2f;
  float endWidth = 0.2f;
  Vec4 startColor{1};
  Vec4 endColor{1};
  float dashLength = 0;  // 0: solid; otherwise dash and gap lengths in world units
  float gapLength = 0;
  TexturePtr texture;    // optional, stretched along each dash
  bool additive = false;

  int PositionCount() const { return int(points_.size()); }
  void SetPositionCount(int n) { points_.resize(size_t(n > 0 ? n : 0)); }
  void SetPosition(int i, const Vec3& p);
  Vec3 GetPosition(int i) const;
  void SetPositions(const std::vector<Vec3>& points) { points_ = points; }
  const std::vector<Vec3>& Positions() const { return points_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RenderRegistry;
  std::vector<Vec3> points_;
  RegistrySlot registryIndex_;
};

// The sun: travels along the object's forward axis.
class DirectionalLight : public Behaviour<DirectionalLight> {
 public:
  ~DirectionalLight() override;
  Vec3 color{1, 0.97f, 0.9f};
  float intensity = 1.f;
  bool shadows = true;
  float shadowStrength = 0.6f;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct RenderRegistry;
  RegistrySlot registryIndex_;
};

}  // namespace engine
