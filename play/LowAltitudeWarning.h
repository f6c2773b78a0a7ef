#pragma once
// "PULL UP!" before the plane flies into the ground: the warning blinks while the ground (or a
// vehicle, standing or wrecked: `groundMask` holds their layers) lies within `lookAheadSeconds` of
// flight along the plane's heading.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"

class LowAltitudeWarning : public engine::Behaviour<LowAltitudeWarning> {
 public:
  engine::Ref<engine::SceneObject> warning;
  engine::LayerMask groundMask = 0;
  float lookAheadSeconds = 1.1f;

  bool Warning() const { return on_; }
  int ExecutionOrder() const override { return 10; }
  void OnUpdate() override;

 private:
  bool GroundAhead() const;
  bool on_ = false;
  float blink_ = 0;
};
