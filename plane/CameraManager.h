#pragma once
// Switches the level's three virtual cameras, shakes the active one, and drifts the view away
// when the level ends.
#include "engine/core/Component.h"
#include "engine/render/CameraRig.h"
#include "plane/CameraType.h"

class CameraManager : public engine::Behaviour<CameraManager> {
 public:
  engine::Ref<engine::VirtualCamera> forwardVirtualCamera, backwardVirtualCamera, gameStartVirtualCamera;
  engine::Ref<engine::VirtualCamera> forwardVirtualCameraChannelPerlin, backwardVirtualCameraChannelPerlin;
  engine::Ref<engine::VirtualCamera> currentVirtualCameraChannelPerlin;  // whose noise is current
  CameraType currentCameraFocusDirection = CameraType::None;
  float startingIntensity = 0, shakeTimerTotal = 0, shakeTimer = 0;

  void SetFollowTarget(engine::SceneObject* targetTransform);
  void SwitchCameraFocus(CameraType cameraFocusDirection);
  void ShakeCamera(float intensity, float time);
  void MoveCamera();
  void StopMovingCamera();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
};
