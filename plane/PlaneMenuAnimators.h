#pragma once
// The main menu's display plane: a slow rotation loop through authored angles while it drifts
// forward on a small circle, and spinning propellers.
#include "engine/core/Fresh.h"
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class PlaneMoveAnimator : public engine::Behaviour<PlaneMoveAnimator> {
 public:
  static constexpr float kCircleRadius = 0.25f;
  static constexpr float kDriftSpeed = 5.f;  // the hangar camera drifts at the same speed

  std::vector<engine::Vec3> rotationAngles;  // Euler degrees, visited in order
  float totalDuration = 8;
  engine::Fresh<engine::Sequence> rotationSequence;
  float timeElapesed = 0;

  PlaneMoveAnimator() = default;

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override { rotationSequence->Kill(); }
};

class PlanePropellorAnimator : public engine::Behaviour<PlanePropellorAnimator> {
 public:
  std::vector<engine::Ref<engine::SceneObject>> propellerTransforms;
  float timeToCompleteOneRotation = 0.5f;
  engine::Fresh<engine::Sequence> propellerSequence;

  PlanePropellorAnimator() = default;

  void OnStart() override;
  void OnDestroy() override { propellerSequence->Kill(); }
};
