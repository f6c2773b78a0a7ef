#include "plane/DesktopSteering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "foundation/ServiceLocator.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"

namespace {
constexpr float kDegToRad = 3.14159265f / 180.f;
// The first-level limit lets the stick climb or dive about 11.3 degrees (y clamped to 0.2).
constexpr float kLimitedPitch = 11.3f;
}  // namespace

engine::Vec2 DesktopSteering::Heading() const {
  const float a = pitch_ * kDegToRad;
  return {(facingBack_ ? -1.f : 1.f) * std::cos(a), std::sin(a)};
}

void DesktopSteering::SyncFromStick() {
  // A drag or the gamepad may have moved the stick since the keys last did: start from there.
  const FixedJoystick* j = joystick.Get();
  if (!j || glm::length(j->input) < 1e-4f) return;
  const engine::Vec2 d = glm::normalize(j->input);
  pitch_ = std::asin(std::clamp(d.y, -1.f, 1.f)) / kDegToRad;
  if (std::fabs(d.x) > 1e-3f) facingBack_ = d.x < 0;
}

float DesktopSteering::KeyTurnRate(float heldSeconds) const {
  const float ramp = rampSeconds > 0 ? std::clamp(heldSeconds / rampSeconds, 0.f, 1.f) : 1.f;
  return turnRate * (tapShare + (1.f - tapShare) * ramp);
}

void DesktopSteering::OnUpdate() {
  const engine::Input* input = GetWorld().GetSubsystem<engine::Input>();
  FixedJoystick* j = joystick.Get();
  if (!input || !j) return;
  const engine::Vec2 pad = input->GamepadStick();
  if (glm::length(pad) > 0.1f) {
    flipping_ = false;
    j->Steer(pad);
    return;
  }
  const float dt = GetWorld().GetTime().deltaTime;
  const bool up = input->ActionHeld(engine::Action::SteerUp), down = input->ActionHeld(engine::Action::SteerDown);
  const bool left = input->ActionDown(engine::Action::SteerLeft), right = input->ActionDown(engine::Action::SteerRight);
  const bool turning = up != down;
  held_ = turning ? held_ + dt : 0.f;
  if (!turning && !left && !right && !flipping_) return;
  if (!flipping_) SyncFromStick();
  Plane* p = nullptr;
  if (ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(p) && p && p->RotateSpeed() > 0) turnRate = p->RotateSpeed() * turnRateShare;
  if (turning) pitch_ += (up ? 1.f : -1.f) * KeyTurnRate(held_) * dt;
  const bool wasBack = facingBack_;
  if (left) facingBack_ = true;
  if (right) facingBack_ = false;
  // While the first level holds the stick forward, so do the keys: no jump when the hold lifts.
  const float limit = j->limitControl ? kLimitedPitch : 90.f;
  if (j->limitControl) facingBack_ = false;
  pitch_ = std::clamp(pitch_, -limit, limit);
  if (facingBack_ != wasBack && glm::length(j->LerpInput()) > 1e-4f) flipping_ = true;
  if (flipping_) {
    // Up first; once the nose is near the vertical (or already heading the new way, nose high
    // enough) the stick takes the mirrored heading and the plane comes over the top.
    const engine::Vec2 d = glm::normalize(j->LerpInput());
    const engine::Vec2 h = Heading();
    const bool over = d.y > 0.94f || (d.x * h.x > 0 && d.y >= h.y - 0.05f);
    if (!over) {
      j->Steer({0, 1});
      return;
    }
    flipping_ = false;
  }
  j->Steer(Heading());
}