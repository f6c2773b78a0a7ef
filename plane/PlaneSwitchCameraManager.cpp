/*
 * Moves the hangar camera to the place listed for the plane whenever PlaneManager announces a
 * switch, and drifts its parent rig forward every frame. The camera's place is local, so the two
 * movements add up.
 */
#include "plane/PlaneSwitchCameraManager.h"

#include "engine/core/World.h"
#include "menu/PlaneManager.h"

void PlaneSwitchCameraManager::OnEnable() {
  PlaneManager::OnPlaneSwitch.Add(this, [this](int i, const PlaneData* d, PlaneUpgradeData* u) {
    UpdateCameraPositionOnSwitch(i, d, u);
  });
}

void PlaneSwitchCameraManager::OnDisable() { PlaneManager::OnPlaneSwitch.RemoveAll(this); }

void PlaneSwitchCameraManager::UpdateCameraPositionOnSwitch(int, const PlaneData* data, const PlaneUpgradeData*) {
  if (!data) return;
  const int index = data->id - 1;
  // Id 1 uses entry 0; an id without an entry leaves the camera and the index as they were.
  if (index < 0 || index >= static_cast<int>(cameraPositionsOnPlaneSwitch.size())) return;
  currentPositionIndex = index;
  if (engine::SceneObject* cam = mainCamera.Get())
    cam->GetTransform().SetLocalPosition(cameraPositionsOnPlaneSwitch[static_cast<size_t>(index)]);
}

void PlaneSwitchCameraManager::OnUpdate() {
  engine::SceneObject* rig = cameraParent.Get();
  if (!rig) return;
  engine::Vec3 p = rig->GetTransform().Position();
  p.z += kDriftSpeed * GetWorld().GetTime().deltaTime;
  rig->GetTransform().SetPosition(p);
}
