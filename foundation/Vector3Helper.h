#pragma once
// Projections onto an axis plane, so gameplay distances and directions can ignore the depth axis.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Vector3Helper {
 public:
  enum class Plane3D : int32_t { XY = 0, XZ = 1, YZ = 2 };

  static engine::Vec2 GetVector2InPlane(Plane3D plane, const engine::Vec3& vector3);
  static float FindDistanceInPlane(Plane3D plane, const engine::Vec3& a, const engine::Vec3& b);
  static float GetVector3DotInVector2(Plane3D plane3D, const engine::Vec3& a, const engine::Vec3& b);
};

// A live object's handle, or an empty one once the object has been destroyed.
template <class T>
engine::Ref<T> OrNull(const engine::Ref<T>& obj) {
  return obj ? obj : engine::Ref<T>();
}
