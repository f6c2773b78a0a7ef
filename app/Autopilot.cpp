#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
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
  const float ground = GroundAheadHeight(p.z);
  const float target = ground + safeHeight;
  float climb = std::clamp((target - p.y) * 0.06f, -0.5f, 0.6f);
  // With a target ahead, point the nose at it so the guns fire, but never dive below a safe margin.
  if (auto aim = TargetAhead(p)) {
    const Vec2 to = glm::normalize(Vec2(aim->z - p.z, aim->y - p.y));
    const float wanted = to.y / std::max(to.x, 0.2f);
    climb = p.y < ground + safeHeight * 0.6f ? std::max(wanted, climb) : std::clamp(wanted, -0.7f, 0.7f);
  }
  Push(*stick, glm::normalize(Vec2(1, climb)));
}

// The nearest standing target in a cone ahead of the nose, as a player would pick it out.
std::optional<Vec3> Autopilot::TargetAhead(const Vec3& nose) const {
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return std::nullopt;
  const engine::LayerMask targets = engine::Layers::GetMask({"Enemy", "Troops"});
  if (!targets) return std::nullopt;
  std::optional<Vec3> best;
  float bestDistance = 0;
  for (engine::Collider* c : physics->OverlapSphere(nose + Vec3(0, 0, aimRange * 0.5f), aimRange * 0.5f, targets)) {
    const engine::SceneObject& o = c->GetObject();
    const auto* e = o.GetComponentInParent<IExplodable>(true);
    if (!e || e->IsExploded()) continue;  // wrecks are no targets
    const Vec3 at = o.GetTransform().Position();
    const float dz = at.z - nose.z, dy = at.y - nose.y;
    if (dz < 8 || std::abs(dy) > dz * 0.7f) continue;
    const float d = dz * dz + dy * dy;
    if (!best || d < bestDistance) {
      best = at;
      bestDistance = d;
    }
  }
  return best;
}

// A finger held still sends nothing; only a move of the stick does.
void Autopilot::Push(FixedJoystick& stick, Vec2 direction) {
  if (glm::length(lastDirection_) > 0 && glm::dot(direction, lastDirection_) > 0.9998f) return;
  lastDirection_ = direction;
  stick.Steer(direction);
}
