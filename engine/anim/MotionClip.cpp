/*
 * Builds motions as closures from time to a pose relative to rest, and collects them as tracks of
 * a clip. The closures own copies of their parameters, so they stay valid after the builder
 * returns and give the same pose for the same time.
 */
#include "engine/anim/MotionClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

PartPose Blend(const PartPose& a, const PartPose& b, float t) {
  return {a.offset + (b.offset - a.offset) * t, glm::slerp(a.rotation, b.rotation, t), a.scale + (b.scale - a.scale) * t};
}

// Offsets are simply added: b's offset is not turned by a's rotation.
PartPose Combine(const PartPose& a, const PartPose& b) {
  return {a.offset + b.offset, a.rotation * b.rotation, a.scale * b.scale};
}

MotionClip& MotionClip::Add(std::string part, PartMotion motion) {
  tracks.push_back({std::move(part), std::move(motion)});
  return *this;
}

namespace motion {

// Phase counts in cycles, not radians: with hz 2 and phase 0.5, t = 0.125 gives sin(2π · 0.75) =
// -1, the full swing backwards.
PartMotion Swing(const Vec3& axis, float degrees, float hz, float phase) {
  const Vec3 a = glm::normalize(axis);
  return [=](float t) {
    PartPose p;
    p.rotation = math::AngleAxis(degrees * std::sin(2 * math::kPi * (hz * t + phase)), a);
    return p;
  };
}

PartMotion Bob(const Vec3& direction, float distance, float hz, float phase) {
  return [=](float t) {
    PartPose p;
    p.offset = direction * (distance * std::sin(2 * math::kPi * (hz * t + phase)));
    return p;
  };
}

PartMotion Hold(PartPose pose) {
  return [pose](float) { return pose; };
}

PartMotion Keyframes(std::vector<Key> keys, bool smooth) {
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  auto pose = [](const Key& k) { return PartPose{k.offset, math::Euler(k.euler), k.scale}; };
  return [keys = std::move(keys), smooth, pose](float t) {
    if (keys.empty()) return PartPose{};
    if (t <= keys.front().time) return pose(keys.front());
    if (t >= keys.back().time) return pose(keys.back());
    // The two early returns leave t strictly between the first and last key, so hi is neither
    // begin nor end and hi - 1 exists.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    auto lo = hi - 1;
    float u = (t - lo->time) / std::max(1e-6f, hi->time - lo->time);
    // Smoothstep: u = 0.25 becomes 0.0625 · 2.5 = 0.156, so the speed is zero at each key.
    if (smooth) u = u * u * (3 - 2 * u);
    return Blend(pose(*lo), pose(*hi), u);
  };
}

PartMotion Layer(PartMotion a, PartMotion b) {
  return [a = std::move(a), b = std::move(b)](float t) { return Combine(a(t), b(t)); };
}

}  // namespace motion
}  // namespace engine
