/*
 * Gives the ball its launch velocity and spends it on its first hit: on ground it blasts troops
 * within 2 units, anything else takes HitDamage directly.
 */
#include "weapons/RoundShot.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/HitRules.h"

void RoundShot::Launch(const engine::Vec3& launchVelocity) {
  if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetVelocity(launchVelocity);
}

void RoundShot::OnCollisionBegin(const engine::Collision& collision) {
  if (!collision.object || IsExploded()) return;
  const engine::SceneObject& other = *collision.object;
  Explode();
  engine::Log::Debug(GetObject().Name());
  if (other.CompareTag("Ground")) {
    hits::ExplodeTroopsAround(GetWorld(), GetTransform().Position(), kTroopBlastRadius, troopsLayer);
  } else {
    hits::DirectHit(other, HitDamage, std::nullopt);
  }
  // Switched off rather than destroyed, since ObjectPooler drops destroyed copies from its ring.
  GetObject().SetActive(false);
}
