/*
 * Compares positions between late updates and faces the object along the difference.
 */
#include "presentation/TracerStreak.h"

#include "engine/core/Transform.h"

void TracerStreak::OnLateUpdate() {
  engine::Transform& t = GetTransform();
  const engine::Vec3 now = t.Position();
  if (hasLast_) {
    const engine::Vec3 moved = now - last_;
    // This is squared length: moves up to 0.0001 keep the old rotation, as a zero vector has no
    // direction.
    if (glm::dot(moved, moved) > 1e-8f) t.SetRotation(engine::math::LookRotation(glm::normalize(moved)));
  }
  last_ = now;
  hasLast_ = true;
}
