#pragma once
// Makes an object trail the main camera on chosen axes (sky layers, distant scenery).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

class CameraFollow : public engine::Behaviour<CameraFollow> {
 public:
  bool followX = false, followY = false, followZ = true;
  float followFactor = 1;
  bool offsetToIntialPosition = true;
  engine::Ref<engine::Camera> camera;
  engine::Vec3 offset{0};

  void OnStart() override;
  void OnLateUpdate() override;
};
