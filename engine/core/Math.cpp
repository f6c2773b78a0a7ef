/*
 * Rotation, vector and scalar helpers over glm, plus gradient noise. Angles are passed in and out
 * in degrees and turned into radians for glm and the trigonometric calls. Euler and ToEuler share
 * one axis order, so a change to one needs the same change in the other. Several helpers test for
 * near-zero lengths or parallel directions before they divide or normalize.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat Euler(float x, float y, float z) {
  // The rightmost factor acts first: a vector turns about forward, then right, then up.
  return glm::angleAxis(y * kDeg2Rad, kUp) * glm::angleAxis(x * kDeg2Rad, kRight) * glm::angleAxis(z * kDeg2Rad, kForward);
}
Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }

static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // Snaps the last 1e-4 degrees to 0, so rounding noise such as -0.00001 doesn't read as a full
  // turn.
  if (a >= 360.f - 1e-4f) a = 0.f;
  return a;
}

Vec3 ToEuler(const Quat& qIn) {
  // M = Ry * Rx * Rz. Row 1 (y row) column 2 (z column) is -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // Short of straight up or down, cos(x) is positive and scales both arguments of each atan2
  // alike, so it cancels out.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all the remaining turn in Y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  // A zero-length forward has no direction to normalize.
  if (glm::length(forward) < 1e-6f) return Identity();
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: keep +X as the right axis, as a pitch about X would (nose straight
    // up or down in the play plane).
    r = glm::cross(std::abs(f.y) > 0.9f ? Vec3(0, 0, f.y > 0 ? -1.f : 1.f) : kUp, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  // The columns are where +X, +Y and +Z end up, so the result carries +Z onto forward. The up
  // column is rebuilt perpendicular to the other two, as the given up may be tilted.
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = glm::normalize(from), b = glm::normalize(to);
  float d = glm::dot(a, b);
  if (d > 1.f - 1e-6f) return Identity();
  // For opposite vectors the cross product vanishes and s below would approach 0. Any
  // perpendicular axis gives a valid half turn; the second try covers a vector lying along kRight.
  if (d < -1.f + 1e-6f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 c = glm::cross(a, b);
  // With d = cos(angle), s is 2·cos(angle/2), so no trigonometry is needed. At 90 degrees d is 0,
  // s about 1.414 and the real part about 0.707.
  float s = std::sqrt((1 + d) * 2);
  return glm::normalize(Quat(s * 0.5f, c.x / s, c.y / s, c.z / s));
}

float Angle(const Quat& a, const Quat& b) {
  // A quaternion and its negative are the same rotation, so abs measures the shorter way.
  // Differences under roughly 0.16 degrees come out as exactly 0.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Lands exactly on the target and avoids dividing by 0. Otherwise a step of 30 over a gap of 90
  // slerps by a third.
  if (angle <= 0.f) return to;
  return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-12f || lb < 1e-12f) return 0.f;
  float d = std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f);
  return std::acos(d) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = Angle(from, to);
  // The sign follows the right-hand rule about the axis: from +X to +Y about +Z is +90, the
  // reverse -90.
  return glm::dot(axis, glm::cross(from, to)) < 0.f ? -a : a;
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  // A zero-length end has no direction to turn from or to, so the blend is linear.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  Vec3 na = a / la, nb = b / lb;
  float d = std::clamp(glm::dot(na, nb), -1.f, 1.f);
  float theta = std::acos(d);
  Vec3 dir;
  // Nearly equal directions give too short a cross product for a reliable axis.
  if (theta < 1e-4f) {
    dir = glm::normalize(na + (nb - na) * t);
  } else {
    Vec3 axis = glm::cross(na, nb);
    if (glm::length(axis) < 1e-6f) {
      // Opposite directions: turn about any perpendicular axis.
      axis = glm::cross(na, std::abs(na.y) < 0.9f ? kUp : kRight);
    }
    dir = glm::angleAxis(theta * t, glm::normalize(axis)) * na;
  }
  // Length is blended apart from direction: halfway from (2,0,0) to (0,4,0) has length 3.
  return dir * (la + (lb - la) * t);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // Returns the target itself once within reach, so repeated steps arrive exactly and never
  // overshoot. A negative maxDelta moves away from the target.
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
// Floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp catches
// rounding just outside the range.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.f, length); }

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  // Takes the shorter way round: 350 to 10 gives 20, 10 to 350 gives -20, and exactly half a turn
  // stays +180.
  return d > 180.f ? d - 360.f : d;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float l = glm::length(v);
  return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}

// The tolerance is eps itself up to magnitude 1 and grows with the larger value beyond that.
bool Approximately(float a, float b, float eps) { return std::abs(a - b) <= eps * std::max(1.f, std::max(std::abs(a), std::abs(b))); }

namespace {
// Classic gradient noise on a fixed permutation.
const int kPerm[512] = {
#define P151 151,160,137,91,90,15,131,13,201,95,96,53,194,233,7,225,140,36,103,30,69,142,8,99,37,240,21,10,23,190,6,148,247,120,234,75,0,26,197,62,94,252,219,203,117,35,11,32,57,177,33,88,237,149,56,87,174,20,125,136,171,168,68,175,74,165,71,134,139,48,27,166,77,146,158,231,83,111,229,122,60,211,133,230,220,105,92,41,55,46,245,40,244,102,143,54,65,25,63,161,1,216,80,73,209,76,132,187,208,89,18,169,200,196,135,130,116,188,159,86,164,100,109,198,173,186,3,64,52,217,226,250,124,123,5,202,38,147,118,126,255,82,85,212,207,206,59,227,47,16,58,17,182,189,28,42,223,183,170,213,119,248,152,2,44,154,163,70,221,153,101,155,167,43,172,9,129,22,39,253,19,98,108,110,79,113,224,232,178,185,112,104,218,246,97,228,251,34,242,193,238,210,144,12,191,179,162,241,81,51,145,235,249,14,239,107,49,192,214,31,181,199,106,157,184,84,204,176,115,121,50,45,127,4,150,254,138,236,205,93,222,114,67,29,24,72,243,141,128,195,78,66,215,61,156,180
    P151, P151
#undef P151
};
// The slope is 0 at both 0 and 1, so neighbouring noise cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int h, float x, float y) {
  switch (h & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

float PerlinNoise(float x, float y) {
  // The mask wraps negative cells too (-1 becomes 255), so the pattern repeats every 256 units.
  int xi = static_cast<int>(std::floor(x)) & 255, yi = static_cast<int>(std::floor(y)) & 255;
  float xf = x - std::floor(x), yf = y - std::floor(y);
  float u = Fade(xf), v = Fade(yf);
  // The table holds its 256 entries twice, so the largest index, 255 + 255 + 1 = 511, needs no
  // second mask.
  int aa = kPerm[kPerm[xi] + yi], ab = kPerm[kPerm[xi] + yi + 1];
  int ba = kPerm[kPerm[xi + 1] + yi], bb = kPerm[kPerm[xi + 1] + yi + 1];
  float x1 = glm::mix(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  float x2 = glm::mix(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  // Moves the blend from around [-1, 1] into [0, 1]. At whole-number coordinates the gradients
  // contribute 0, so the result there is 0.5.
  return Clamp01((glm::mix(x1, x2, v) + 1.f) * 0.5f);
}

}  // namespace engine::math
