/*
 * Carries a bomb from launch to impact: Launch sets its speed, each physics step turns it along
 * its velocity, and HitAndVanish ends the flight.
 */
#include "weapons/Bomb.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/ServiceLocator.h"
#include "weapons/HitRules.h"
#include "weapons/ObjectPooler.h"

void Bomb::Rotate(const engine::Quat& targetRotation) { GetTransform().SetRotation(targetRotation); }

void Bomb::Launch(const engine::Vec3& launchVelocity) {
  // Only z is used, as a speed along the bomb's own nose, so the rotation must be set before
  // launching.
  if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetVelocity(GetTransform().Forward() * launchVelocity.z);
  OnLaunch();
}

void Bomb::TurnToFlightPath() {
  const engine::Rigidbody* rb = rigidBody.Get();
  if (!rb) return;
  const engine::Vec3 v = rb->Velocity();
  // A velocity of (0, -10, 10) gives -45 degrees, which about -X tips the nose 45 degrees down.
  // Sideways speed is ignored.
  const float alpha = std::atan2(v.y, v.z);
  Rotate(glm::angleAxis(alpha, engine::Vec3(-1, 0, 0)));
}

void Bomb::OnFixedUpdate() { TurnToFlightPath(); }

ObjectPooler* Bomb::Pooler() const {
  ObjectPooler* p = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<ObjectPooler>(p);
  return p;
}

void Bomb::HitAndVanish(const engine::Collision& collision, bool searchGround) {
  if (IsExploded() || !collision.object) return;
  const engine::SceneObject& other = *collision.object;
  // Marked as exploded before any damage is dealt, so a further contact is turned away above.
  Explode();
  if (other.CompareTag("Ground")) {
    if (searchGround) hits::ExplodeTroopsAround(GetWorld(), GetTransform().Position(), kTroopBlastRadius, troopsLayer);
  } else {
    hits::DirectHit(other, HitDamage, false);
  }
  GetObject().SetActive(false);
}
