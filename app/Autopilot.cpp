#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/ServiceLocator.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"

using engine::Vec2;
using engine::Vec3;

float Autopilot::GroundAheadHeight(float z) const {
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return 0;
  const engine::LayerMask ground = engine::Layers::GetMask({"Ground"});
  float highest = 0;
  for (float dz = -10; dz <= lookAhead; dz += 5) {
    auto hit = physics->Raycast({0, 300, z + dz}, {0, -1, 0}, 400, ground);
    if (hit && hit->object && hit->object->Name() != "ValleyFloor") highest = std::max(highest, hit->point.y);
  }
  return highest;
}

void Autopilot::OnUpdate() {
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*this);
  Plane* plane = nullptr;
  FixedJoystick* stick = nullptr;
  reg->TryGet<Plane>(plane);
  reg->TryGet<FixedJoystick>(stick);
  if (!plane || !stick) return;
  const Vec3 p = plane->GetTransform().Position();
  if (mode == Mode::Dive) {
    Push(*stick, glm::normalize(Vec2(0.3f, -1)));
    return;
  }
  // Aim for a height above what is coming, and keep heading along the strip.
  const float target = GroundAheadHeight(p.z) + safeHeight;
  const float climb = std::clamp((target - p.y) * 0.06f, -0.5f, 0.6f);
  Push(*stick, glm::normalize(Vec2(1, climb)));
}

// A finger held still sends nothing; only a move of the stick does.
void Autopilot::Push(FixedJoystick& stick, Vec2 direction) {
  if (glm::length(lastDirection_) > 0 && glm::dot(direction, lastDirection_) > 0.9998f) return;
  lastDirection_ = direction;
  stick.Steer(direction);
}
