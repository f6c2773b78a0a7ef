#pragma once
// Keys and a gamepad steer the on-screen stick for desktop players.
//
// Keys steer by heading, not by direction: Up/Down (W/S) raise or lower the nose gradually while
// held and the heading holds on release; Left/Right (A/D) flip the flying direction, keeping the
// climb or dive. A gamepad's stick points the stick where it points, like a finger.
//
// A held key starts slow and builds up to the plane's own turn rate, so a tap is a small
// correction and a held pull-up is as tight as the plane can fly. A flip always turns over the
// top (a half loop): the stick's nearer way round from a dive would be through the ground.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FixedJoystick;

class DesktopSteering : public engine::Behaviour<DesktopSteering> {
 public:
  engine::Ref<FixedJoystick> joystick;
  float turnRate = 60;  // degrees per second the keys turn the heading at full hold
  // Once the plane is built the keys turn at up to this share of its own turn rate (the Pitch
  // upgrade), starting at `tapShare` of it and reaching the full share after `rampSeconds` held.
  float turnRateShare = 1.f;
  float tapShare = 0.4f;
  float rampSeconds = 0.5f;

  // The rate the keys turn at after `heldSeconds` of holding.
  float KeyTurnRate(float heldSeconds) const;
  bool Flipping() const { return flipping_; }

  void OnUpdate() override;
  // The heading the keys steer, in stick space (+X forward along the strip, +Y up).
  engine::Vec2 Heading() const;

 private:
  void SyncFromStick();
  float pitch_ = 0;     // degrees above level, -90..90
  bool facingBack_ = false;
  bool flipping_ = false;  // on the way up through the vertical
  float held_ = 0;         // seconds Up or Down has been held
};
