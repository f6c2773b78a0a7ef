#pragma once
// Keeps the player's plane inside the level's box and tells whether it is inside the play area.
#include "engine/core/Component.h"

class PlaneBoundaryController : public engine::Behaviour<PlaneBoundaryController> {
 public:
  float minBoundaryYPosition = 0, maxBoundaryYPosition = 0, minBoundaryZPosition = 0, maxBoundaryZPosition = 0;
  float minPlayAreaYPosition = 0, maxPlayAreaYPosition = 0, minPlayAreaZPosition = 0, maxPlayAreaZPosition = 0;

  bool IsPlaneInsidePlayArea() const { return isPlaneInsidePlayArea; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  bool isPlaneInsidePlayArea = true;
  bool hasLimits = false;  // set once the level's extent is known
};
