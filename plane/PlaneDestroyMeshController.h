#pragma once
// On a child holding the wreck mesh: when the plane hits the ground the intact meshes hide and the
// blackened wreck with its colliders takes their place; a revive puts the intact plane back.
#include "engine/core/Fresh.h"
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

class Plane;

class PlaneDestroyMeshController : public engine::Behaviour<PlaneDestroyMeshController> {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> meshRenderesToDisable;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  std::vector<engine::Ref<engine::Collider>> colliders;
  engine::Ref<Plane> plane;
  bool isEnemyPlane = false;

  void ChangeMesh();
  void ResetMesh();

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  void SetColliders(bool on);
};

// Blackens the plane's materials when it hits the ground and restores them on revive.
class PlaneDestroyMeshMaterialController : public engine::Behaviour<PlaneDestroyMeshMaterialController> {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> meshRenderersToChangeColor;
  engine::Ref<Plane> plane;
  bool isEnemyPlane = false;

  void ChangeMeshMaterialColor();
  void ResetMeshMaterialColor();

  PlaneDestroyMeshMaterialController() = default;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The material each renderer drew with before it was blackened (index as the list).
  engine::Fresh<std::vector<engine::MaterialPtr>> original_;
};
