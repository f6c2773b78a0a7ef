#pragma once
// Keys and a gamepad steer the on-screen stick for desktop players.
//
// Keys steer by heading, not by direction: Up/Down (W/S) raise or lower the nose gradually while
// held and the heading holds on release; Left/Right (A/D) flip the flying direction, keeping the
// climb or dive. A gamepad's stick points the stick where it points, like a finger.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FixedJoystick;

class DesktopSteering : public engine::Behaviour<DesktopSteering> {
 public:
  engine::Ref<FixedJoystick> joystick;
  float turnRate = 60;  // degrees per second the keys turn the heading
  // Once the plane is built the keys turn at this share of its own turn rate (the Pitch upgrade):
  // slower than the plane can, so a tap is a small correction and the plane keeps up with the keys.
  float turnRateShare = 0.6f;

  void OnUpdate() override;
  // The heading the keys steer, in stick space (+X forward along the strip, +Y up).
  engine::Vec2 Heading() const;

 private:
  void SyncFromStick();
  float pitch_ = 0;     // degrees above level, -90..90
  bool facingBack_ = false;
};
