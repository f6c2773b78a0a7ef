#pragma once
// Points a tracer's streak along the way it moved since the last frame, so a shot reads as a
// streak in any direction although it is spawned without a rotation.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TracerStreak : public engine::Behaviour<TracerStreak> {
 public:
  void OnEnable() override { hasLast_ = false; }
  void OnLateUpdate() override;

 private:
  engine::Vec3 last_{0};
  bool hasLast_ = false;
};
