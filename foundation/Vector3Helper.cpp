/*
 * Drops one axis from 3D vectors and measures in the remaining two. A plane value outside the enum
 * yields zero instead of failing.
 */
#include "foundation/Vector3Helper.h"

using engine::Vec2;
using engine::Vec3;

Vec2 Vector3Helper::GetVector2InPlane(Plane3D plane, const Vec3& v) {
  switch (plane) {
    case Plane3D::XY: return {v.x, v.y};
    case Plane3D::XZ: return {v.x, v.z};
    case Plane3D::YZ: return {v.y, v.z};
  }
  return {0, 0};
}

// Example in XZ: (0, 5, 0) and (3, 9, 4) differ by (3, 4) once y is dropped, giving a distance of
// 5.
float Vector3Helper::FindDistanceInPlane(Plane3D plane, const Vec3& a, const Vec3& b) {
  switch (plane) {
    case Plane3D::XY:
    case Plane3D::XZ:
    case Plane3D::YZ: return glm::length(GetVector2InPlane(plane, a) - GetVector2InPlane(plane, b));
  }
  return 0.f;
}

float Vector3Helper::GetVector3DotInVector2(Plane3D plane, const Vec3& a, const Vec3& b) {
  switch (plane) {
    case Plane3D::XY: return a.x * b.x + a.y * b.y;
    case Plane3D::XZ: return a.x * b.x + a.z * b.z;
    case Plane3D::YZ: return a.y * b.y + a.z * b.z;
  }
  return 0.f;
}
