#pragma once
// Exact ray and sphere tests against the three collider shapes, used by the physics queries.
// Internal to the physics module.
#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {

// A collider's shape with its object's scale applied, still in the collider's own frame.
struct ScaledShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0};     // box
  float radius = 0;        // sphere, capsule
  float halfSegment = 0;   // capsule: half the distance between the two cap centres
  int axis = 1;            // capsule
  // Too thin to collide with (an object scaled to zero to hide it).
  bool Collapsed() const;
  bool operator==(const ScaledShape&) const = default;
};

// `absScale` is the absolute lossy scale of the collider's object.
ScaledShape ScaleShape(const LocalShape& shape, const Vec3& absScale);

struct ShapePose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

struct RayHitLocal {
  float distance = 0;
  Vec3 normal{0};
};

// `direction` is unit length. A ray starting inside the shape misses it.
std::optional<RayHitLocal> IntersectRay(const ScaledShape& shape, const ShapePose& pose, const Vec3& origin,
                                        const Vec3& direction, float maxDistance);

// True when the shape and the sphere overlap or touch.
bool OverlapsSphere(const ScaledShape& shape, const ShapePose& pose, const Vec3& center, float radius);

}  // namespace engine::physics_detail
