#pragma once
// Presentation that follows a target's damage events: a health bar over it, a wreck mesh swapped
// in on destruction, and materials blackened on destruction.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

// A burnt wreck: dark, but lit, so its shape still reads (pure black would draw as a flat hole).
inline const engine::Vec4 kWreckColor{0.2f, 0.17f, 0.15f, 1};

class IDamageable;
class IExplodable;
namespace engine {
class Camera;
}

class HealthUIController : public engine::Behaviour<HealthUIController> {
 public:
  engine::Ref<IDamageable> damageable;
  engine::Ref<engine::ui::Canvas> healthBarCanvas;
  engine::Ref<engine::ui::Image> healthBarFill;
  engine::Ref<engine::ui::Image> delayedHealthBarFill;  // optional
  bool showUIOnStartTakingDamage = false;
  engine::Ref<engine::Camera> mainCamera;

  void OnHealthChanged();

  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;
  void OnDestroy() override;
};

class DestroyedMeshController : public engine::Behaviour<DestroyedMeshController> {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> meshRenderesToDisable;  // the intact meshes
  engine::Ref<engine::MeshRenderer> meshRenderer;                        // the wreck
  engine::Ref<IExplodable> explodable;

  void ChangeMesh();

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
};

class DestroyedMeshMaterialController : public engine::Behaviour<DestroyedMeshMaterialController> {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> meshRenderersToChangeColor;
  engine::Ref<IExplodable> explodable;

  void ChangeMeshMaterialColor();

  void OnEnable() override;
  void OnDisable() override;
};
