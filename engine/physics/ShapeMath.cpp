/*
 * Scales collider shapes and tests them against rays and spheres. ScaleShape turns a collider's
 * shape into a ScaledShape with its scale worked in; IntersectRay and OverlapsSphere then move the
 * query into that shape's frame, where boxes are axis-aligned and capsules lie along one axis.
 * Rays go on to one helper per shape, and the hit's normal is turned back to world axes at the
 * end.
 */
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {
constexpr float kThin = 1e-5f;

Vec3 AxisVector(int axis) {
  Vec3 a(0);
  a[axis] = 1;
  return a;
}

// Solves t^2 + 2bt + c = 0, which holds only for a unit d, and takes the nearer root. From (-3, 0,
// 0) along +x at a unit sphere: b = -3, c = 8, disc = 1, t = 2.
std::optional<RayHitLocal> RaySphere(const Vec3& center, float r, const Vec3& o, const Vec3& d, float maxDist) {
  Vec3 m = o - center;
  float c = glm::dot(m, m) - r * r;
  if (c <= 0) return std::nullopt;  // starts inside
  float b = glm::dot(m, d);
  if (b > 0) return std::nullopt;   // outside and pointing away
  float disc = b * b - c;
  if (disc < 0) return std::nullopt;
  float t = -b - std::sqrt(disc);
  if (t > maxDist) return std::nullopt;
  t = std::max(t, 0.f);
  return RayHitLocal{t, glm::normalize(o + d * t - center)};
}

// Ray in the box's frame.
std::optional<RayHitLocal> RayBox(const Vec3& half, const Vec3& o, const Vec3& d, float maxDist) {
  float tNear = -INFINITY, tFar = INFINITY;
  int nearAxis = -1;
  float nearSign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them: it misses if it starts outside the slab,
    // otherwise this axis sets no limit.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
      continue;
    }
    float inv = 1.f / d[i];
    float t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
    float sign = -1;  // entering through the -half face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    // The ray is inside the box only once it has entered all slabs, so the latest entry gives the
    // hit and its face. On an equal t, at an edge, the earlier axis keeps the normal.
    if (t1 > tNear) {
      tNear = t1;
      nearAxis = i;
      nearSign = sign;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return std::nullopt;
  }
  // A start exactly on a face, heading in, has tNear 0 and counts as a hit, unlike in RaySphere.
  if (nearAxis < 0 || tNear < 0 || tNear > maxDist) return std::nullopt;  // inside, behind or too far
  Vec3 n(0);
  n[nearAxis] = nearSign;
  return RayHitLocal{tNear, n};
}

float DistanceToSegmentSq(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  Vec3 q = a + ab * t - p;
  return glm::dot(q, q);
}

// Ray in the capsule's frame; the segment runs along `axis` from -h to +h.
std::optional<RayHitLocal> RayCapsule(float r, float h, int axis, const Vec3& o, const Vec3& d, float maxDist) {
  Vec3 a = AxisVector(axis);
  // Tested for the whole capsule, because RaySphere rejects only starts inside its own cap; from
  // the middle of the cylinder it would report a cap's inner side.
  if (DistanceToSegmentSq(o, -a * h, a * h) <= r * r) return std::nullopt;  // starts inside
  std::optional<RayHitLocal> best;
  auto keep = [&](std::optional<RayHitLocal> hit) {
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  };
  // Side of the cylinder between the cap centres.
  Vec3 oPerp = o - a * glm::dot(o, a), dPerp = d - a * glm::dot(d, a);
  float qa = glm::dot(dPerp, dPerp);
  // A ray along the axis cannot cross the side; the caps alone decide it.
  if (qa > 1e-12f) {
    float qb = glm::dot(oPerp, dPerp), qc = glm::dot(oPerp, oPerp) - r * r;
    float disc = qb * qb - qa * qc;
    if (disc >= 0) {
      float t = (-qb - std::sqrt(disc)) / qa;
      Vec3 p = o + d * t;
      float along = glm::dot(p, a);
      // Beyond h the side does not exist and the caps take over. With r = 1, h = 2 along y, a ray
      // from (-5, 0, 0) along +x hits the side at t = 4.
      if (t >= 0 && t <= maxDist && std::abs(along) <= h) keep(RayHitLocal{t, glm::normalize(p - a * along)});
    }
  }
  keep(RaySphere(a * h, r, o, d, maxDist));
  keep(RaySphere(-a * h, r, o, d, maxDist));
  return best;
}
}  // namespace

bool ScaledShape::Collapsed() const {
  switch (kind) {
    case ShapeKind::Box: return halfExtents.x < kThin || halfExtents.y < kThin || halfExtents.z < kThin;
    case ShapeKind::Sphere:
    // A zero halfSegment is fine, as such a capsule is a sphere.
    case ShapeKind::Capsule: return radius < kThin;
  }
  return true;
}

ScaledShape ScaleShape(const LocalShape& s, const Vec3& k) {
  ScaledShape out;
  out.kind = s.kind;
  switch (s.kind) {
    case ShapeKind::Box: out.halfExtents = glm::abs(s.size) * k * 0.5f; break;
    case ShapeKind::Sphere: out.radius = std::abs(s.radius) * std::max({k.x, k.y, k.z}); break;
    // The height includes both caps. Radius 0.5 and height 2 along y, scaled by (1, 3, 2), give
    // radius 1 and halfSegment 3 - 1 = 2. A height shorter than the caps gives 0.
    case ShapeKind::Capsule: {
      int ax = std::clamp(s.axis, 0, 2);
      float across = std::max(k[(ax + 1) % 3], k[(ax + 2) % 3]);
      out.axis = ax;
      out.radius = std::abs(s.radius) * across;
      out.halfSegment = std::max(0.f, std::abs(s.height) * k[ax] * 0.5f - out.radius);
      break;
    }
  }
  return out;
}

std::optional<RayHitLocal> IntersectRay(const ScaledShape& shape, const ShapePose& pose, const Vec3& origin,
                                        const Vec3& direction, float maxDistance) {
  Quat inv = glm::conjugate(pose.rotation);
  // The conjugate inverts a unit quaternion. Moving and rotating keep lengths, so the hit distance
  // needs no conversion back.
  Vec3 o = inv * (origin - pose.position), d = inv * direction;
  std::optional<RayHitLocal> hit;
  switch (shape.kind) {
    case ShapeKind::Box: hit = RayBox(shape.halfExtents, o, d, maxDistance); break;
    case ShapeKind::Sphere: hit = RaySphere(Vec3(0), shape.radius, o, d, maxDistance); break;
    case ShapeKind::Capsule: hit = RayCapsule(shape.radius, shape.halfSegment, shape.axis, o, d, maxDistance); break;
  }
  if (hit) hit->normal = pose.rotation * hit->normal;
  return hit;
}

bool OverlapsSphere(const ScaledShape& shape, const ShapePose& pose, const Vec3& center, float radius) {
  Vec3 c = glm::conjugate(pose.rotation) * (center - pose.position);
  switch (shape.kind) {
    case ShapeKind::Box: {
      // From the centre to the nearest point of the box; zero when the centre lies inside, which
      // therefore overlaps.
      Vec3 q = glm::clamp(c, -shape.halfExtents, shape.halfExtents) - c;
      return glm::dot(q, q) <= radius * radius;
    }
    case ShapeKind::Sphere: {
      float r = radius + shape.radius;
      return glm::dot(c, c) <= r * r;
    }
    case ShapeKind::Capsule: {
      Vec3 a = AxisVector(shape.axis) * shape.halfSegment;
      float r = radius + shape.radius;
      return DistanceToSegmentSq(c, -a, a) <= r * r;
    }
  }
  return false;
}

}  // namespace engine::physics_detail
