#pragma once
// Procedural animation clips: for each named part (a child object, by path below the animated
// object), a function of time giving its pose relative to the part's rest pose.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Relative to the part's rest pose (its local transform when the animator first bound it).
struct PartPose {
  Vec3 offset{0};               // added to the rest position
  Quat rotation{1, 0, 0, 0};    // applied after the rest rotation
  Vec3 scale{1};                // multiplies the rest scale
};

PartPose Blend(const PartPose& a, const PartPose& b, float t);  // t = 0: a, 1: b
PartPose Combine(const PartPose& a, const PartPose& b);          // a, then b on top

// Seconds since the state began (already wrapped into [0, length) for looping clips).
using PartMotion = std::function<PartPose(float time)>;

struct MotionTrack {
  std::string part;  // "Body/ArmL"; empty for the animated object itself
  PartMotion motion;
};

struct MotionClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = true;
  std::vector<MotionTrack> tracks;

  MotionClip& Add(std::string part, PartMotion motion);
};
using MotionClipPtr = std::shared_ptr<const MotionClip>;

// Building blocks for motions.
namespace motion {
// Rotation back and forth about `axis` (local), `degrees` either way, `hz` full swings per second.
PartMotion Swing(const Vec3& axis, float degrees, float hz, float phase = 0);
// Movement back and forth along `direction` (local units).
PartMotion Bob(const Vec3& direction, float distance, float hz, float phase = 0);
// A held pose.
PartMotion Hold(PartPose pose);

struct Key {
  float time;
  Vec3 offset{0};
  Vec3 euler{0};  // degrees
  Vec3 scale{1};
};
// Interpolates between keys (sorted by time), smoothly (ease in and out) unless `smooth` is false;
// holds the first and last key outside their range.
PartMotion Keyframes(std::vector<Key> keys, bool smooth = true);
// Both motions at once.
PartMotion Layer(PartMotion a, PartMotion b);
}  // namespace motion

}  // namespace engine
