/*
 * Works out the limits once at start, from the LevelGenerator or else from a challenge's goals,
 * then clamps the plane on each update. Leaving the inner play area only changes a flag, while the
 * outer boundary stops the plane. With neither source found, no limits apply.
 */
#include "plane/PlaneBoundaryController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "level/LevelGenerator.h"
#include "play/ChallengesGameManager.h"

void PlaneBoundaryController::OnStart() {
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*this);
  LevelGenerator* gen = nullptr;
  GameManager* manager = nullptr;
  float top = 0, end = 0;
  if (reg->TryGet<LevelGenerator>(gen) && gen) {
    top = LevelDataHandler::GetCurrentLevel() == 1 ? 50.f : gen->HighestPlatformHeight() + 100.f;
    end = gen->RightMostSocketTransformPosition().z;
    minPlayAreaZPosition = -120;
    minBoundaryZPosition = -140;
  } else if (reg->TryGet<GameManager>(manager) && dynamic_cast<ChallengesGameManager*>(manager)) {
    const auto* challenge = static_cast<ChallengesGameManager*>(manager);
    top = challenge->MaxHeightToPassForWin() + 100.f;
    end = challenge->MaxDistanceToPassForWin();
    minPlayAreaZPosition = -140;
    minBoundaryZPosition = -160;
  } else {
    return;
  }
  minPlayAreaYPosition = 0;
  maxPlayAreaYPosition = top;
  minBoundaryYPosition = 0;
  // At least 100 high: level 1 has a top of 50, so 70 is raised to 100, while a top of 180 gives
  // 200.
  maxBoundaryYPosition = std::max(top + 20.f, 100.f);
  maxPlayAreaZPosition = end + 100.f;
  maxBoundaryZPosition = end + 120.f;
  hasLimits = true;
}

void PlaneBoundaryController::OnUpdate() {
  if (!hasLimits) return;
  engine::Transform& t = GetTransform();
  engine::Vec3 p = t.Position();
  p.y = std::clamp(p.y, minBoundaryYPosition, maxBoundaryYPosition);
  p.z = std::clamp(p.z, minBoundaryZPosition, maxBoundaryZPosition);
  t.SetPosition(p);
  // The comparisons are strict, so a plane held at height 0 counts as outside.
  isPlaneInsidePlayArea = minPlayAreaYPosition < p.y && p.y < maxPlayAreaYPosition && minPlayAreaZPosition < p.z &&
                          p.z < maxPlayAreaZPosition;
}
