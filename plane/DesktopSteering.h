#pragma once
// Keys and a gamepad steer the on-screen stick for desktop players, as a finger would.
#include "engine/core/Component.h"

class FixedJoystick;

class DesktopSteering : public engine::Behaviour<DesktopSteering> {
 public:
  engine::Ref<FixedJoystick> joystick;
  void OnUpdate() override;
};
