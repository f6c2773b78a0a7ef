#pragma once
// The hangar camera: a set place for each plane, on a rig that drifts forward with the flying
// display plane.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

struct PlaneData;
class PlaneUpgradeData;

class PlaneSwitchCameraManager : public engine::Behaviour<PlaneSwitchCameraManager> {
 public:
  static constexpr float kDriftSpeed = 5.f;  // the display plane's forward speed

  engine::Ref<engine::SceneObject> mainCamera;
  engine::Ref<engine::SceneObject> cameraParent;
  std::vector<engine::Vec3> cameraPositionsOnPlaneSwitch;  // local to the rig, index = plane id - 1
  int currentPositionIndex = 0;

  void UpdateCameraPositionOnSwitch(int index, const PlaneData* data, const PlaneUpgradeData* state);

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
};
