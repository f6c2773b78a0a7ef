#include "plane/DesktopSteering.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "plane/FixedJoystick.h"

void DesktopSteering::OnUpdate() {
  const engine::Input* input = GetWorld().GetSubsystem<engine::Input>();
  FixedJoystick* j = joystick.Get();
  if (!input || !j) return;
  const engine::Vec2 s = input->Steering();
  if (glm::length(s) > 0.1f) j->Steer(s);
}
