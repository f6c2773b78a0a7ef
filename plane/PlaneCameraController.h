#pragma once
// Picks the forward or backward camera from the plane's heading and shakes it on a crash.
#include "engine/core/Component.h"

class Plane;
class CameraManager;
class GameManager;

class PlaneCameraController : public engine::Behaviour<PlaneCameraController> {
 public:
  engine::Ref<Plane> plane;
  engine::Ref<CameraManager> cameraManager;
  engine::Ref<GameManager> gameManager;

  void StopFollow();
  void PlayCameraShake();
  void ChangeCameraPositinToDirection();

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
};
