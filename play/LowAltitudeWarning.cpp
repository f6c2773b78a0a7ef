/*
 * Casts one ray per frame along the plane's heading and blinks a warning object while something
 * other than a plane lies within reach. Without a running game and a living, airborne plane the
 * answer is no.
 */
#include "play/LowAltitudeWarning.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "play/GameManager.h"

bool LowAltitudeWarning::GroundAhead() const {
  ServiceLocator* registry = ServiceLocator::ForSceneOf(*this);
  Plane* p = nullptr;
  GameManager* gm = nullptr;
  if (!registry->TryGet<Plane>(p) || !p || !registry->TryGet<GameManager>(gm) || !gm) return false;
  if (!gm->GameStarted() || gm->GameOver() || p->IsGrounded() || p->CurrentHealth() <= 0) return false;
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return false;
  const engine::Vec3 from = p->GetTransform().Position();
  const engine::Vec3 heading = p->GetTransform().Forward();
  // The reach grows with speed: at 40 units per second and 1.1 seconds it is 44 units.
  const float reach = p->MoveSpeed() * lookAheadSeconds;
  // Vehicles and hulks end a flight as the ground does; other planes do not (they are rammed).
  for (const engine::RaycastHit& hit : physics->RaycastAll(from, heading, reach, groundMask))
    if (hit.object && !hit.object->GetComponentInParent<Plane>(true)) return true;
  return false;
}

void LowAltitudeWarning::OnUpdate() {
  on_ = GroundAhead();
  engine::SceneObject* w = warning.Get();
  if (!w) return;
  // Unscaled time, reset while off, so each warning starts visible: 0.28 seconds shown, then 0.12
  // hidden.
  blink_ = on_ ? blink_ + GetWorld().GetTime().unscaledDeltaTime : 0.f;
  w->SetActive(on_ && std::fmod(blink_, 0.4f) < 0.28f);
}
