/*
 * Extracts clip planes by adding and subtracting matrix rows, then tests spheres against them.
 */
#pragma once
// The six planes of a view-projection matrix, normalised, for sphere tests.
#include "engine/core/Math.h"

namespace engine {

struct Frustum {
  Vec4 planes[6]{};
  Frustum() = default;
  explicit Frustum(const Mat4& m) {
    // GLM stores columns first, so a row is gathered across the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    // Unit normals make the plane equation a true distance, comparable with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  // May accept a sphere just outside a corner, but does not reject one that touches the volume.
  bool Sphere(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

}  // namespace engine
