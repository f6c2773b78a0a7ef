#pragma once
// World conventions, kept in one place: left-handed, +Y up, +Z forward, +X right.
// Euler angles are degrees, applied Z first, then X, then Y: q = Ry * Rx * Rz.
// A positive X angle pitches the nose down; forward of (-30, 0, 0) is (0, sin 30, cos 30).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

Quat Identity();
Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
// Angles in [0, 360), the way an editor shows them.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +Z is `forward` and whose +Y is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Rotation turning `from` onto `to` by the shortest arc.
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);        // degrees
float Angle(const Vec3& a, const Vec3& b);        // degrees, unsigned
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
// Spherical interpolation of directions: angle and length both interpolate.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
float Lerp(float a, float b, float t);            // t clamped
float InverseLerp(float a, float b, float v);     // clamped
float Clamp01(float v);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);    // degrees, in [-180, 180]
float PerlinNoise(float x, float y);              // [0, 1]
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
bool Approximately(float a, float b, float eps = 1e-5f);
}  // namespace math
}  // namespace engine
