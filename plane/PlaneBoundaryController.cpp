#include "plane/PlaneBoundaryController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "level/LevelGenerator.h"

void PlaneBoundaryController::OnStart() {
  LevelGenerator* gen = nullptr;
  if (!ServiceLocator::ForSceneOf(*this)->TryGet<LevelGenerator>(gen) || !gen) return;
  const float top = LevelDataHandler::GetCurrentLevel() == 1 ? 50.f : gen->HighestPlatformHeight() + 100.f;
  const float end = gen->RightMostSocketTransformPosition().z;
  minPlayAreaZPosition = -120;
  minBoundaryZPosition = -140;
  minPlayAreaYPosition = 0;
  maxPlayAreaYPosition = top;
  minBoundaryYPosition = 0;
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
  isPlaneInsidePlayArea = minPlayAreaYPosition < p.y && p.y < maxPlayAreaYPosition && minPlayAreaZPosition < p.z &&
                          p.z < maxPlayAreaZPosition;
}
