/*
 * Rotation maths for the quaternion tracks, plus the track that turns by Euler angles.
 */
#include "engine/tween/Track.h"

#include <cmath>

namespace engine {

glm::quat tween::EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0.f, 1.f, 0.f)) * glm::angleAxis(r.x, glm::vec3(1.f, 0.f, 0.f)) *
         glm::angleAxis(r.z, glm::vec3(0.f, 0.f, 1.f));
}

// Repeats the start-to-end turn n times by scaling its angle about one axis. A turn of 0 has no
// meaningful axis, so it returns early.
glm::quat TweenTraits<glm::quat>::Advance(const glm::quat& start, const glm::quat& end, int n) {
  const glm::quat step = glm::inverse(start) * end;
  const float angle = glm::angle(step);
  if (angle == 0.f) return start;
  return start * glm::angleAxis(angle * static_cast<float>(n), glm::axis(step));
}

namespace detail {

void EulerOffsetTrack::Apply(float eased, int cycle) {
  if (cycle == 0 && eased == 0.f) {
    set_(start_);
    return;
  }
  // Reduce in double: an endless spin reaches millions of degrees, where float has no fraction left.
  const double turns = static_cast<double>(cycle) + static_cast<double>(eased);
  glm::vec3 angles;
  for (int i = 0; i < 3; ++i) angles[i] = static_cast<float>(std::fmod(static_cast<double>(by_[i]) * turns, 360.0));
  set_(start_ * tween::EulerToQuat(angles));
}

bool EulerOffsetTrack::SetStart(const void* value, const std::type_info& type) {
  if (type != typeid(glm::quat)) return false;
  start_ = *static_cast<const glm::quat*>(value);
  hasStart_ = true;
  set_(start_);
  return true;
}

}  // namespace detail
}  // namespace engine
