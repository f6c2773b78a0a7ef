#pragma once
// A bomb weapon of the player's plane: shows the bomb's free-fall path from the plane, drops a
// pooled bomb when it is the active one and loaded, and is blind while it reloads.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "weapons/Fireable.h"

class Plane;
class ObjectPooler;

class Bomber : public engine::Behaviour<Bomber, Fireable> {
 public:
  std::string bombPoolName;
  engine::Ref<Plane> plane;
  engine::Ref<engine::LineRenderer> lineRenderer;
  int pointCounts = 20;
  engine::Ref<engine::SceneObject> bombSpawnPointTransform;
  engine::Ref<ObjectPooler> objectPooler;
  bool isActive = false;

  engine::LineRenderer* LineRenderer() const { return lineRenderer.Get(); }
  int PointCount() const { return pointCounts; }
  bool IsActive() const { return isActive; }

  engine::Event<>& OnFire() override { return onFire_; }
  void Fire() override;
  void ToggleActive(bool toggle) { isActive = toggle; }
  void SetBombSpawnPoint(engine::SceneObject* spawnPointTransform) { bombSpawnPointTransform = spawnPointTransform; }
  void EnableLineRenderer() { ShowPreview(true); }
  void DisableLineRenderer() { ShowPreview(false); }

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Vec3 SpawnPosition() const;
  void ShowPreview(bool show);
  void DrawPreview();
  engine::Routine Reload();

  engine::Event<> onFire_;
  engine::EventToken revivedToken_ = 0;
};
