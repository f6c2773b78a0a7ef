#include "weapons/MineBomb.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/WeaponTargets.h"

void MineBomb::Launch(const engine::Vec3& launchVelocity) {
  // A pooled mine that lay on the ground in an earlier use falls like a fresh one.
  isGrounded = false;
  watching_ = false;
  StopAllRoutines();  // a mine taken while still lying stops watching its old spot
  if (engine::Rigidbody* rb = rigidBody.Get()) rb->SetKinematic(false);
  Bomb::Launch(launchVelocity);
}

void MineBomb::OnFixedUpdate() {
  if (!isGrounded) TurnToFlightPath();
}

void MineBomb::OnCollisionBegin(const engine::Collision& collision) {
  if (!collision.object || IsExploded()) return;
  if (collision.object->CompareTag("Ground")) {
    isGrounded = true;
    if (engine::Rigidbody* rb = rigidBody.Get()) {
      rb->SetVelocity(engine::Vec3(0));
      rb->SetKinematic(true);  // it stays where it landed
    }
    if (!watching_) {
      watching_ = true;
      StartRoutine(Watch());
    }
    return;
  }
  HitAndVanish(collision, false);
}

engine::Routine MineBomb::Watch() {
  while (true) {
    if (IsExploded()) {
      watching_ = false;
      GetObject().SetActive(false);
      co_return;
    }
    if (auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>()) {
      for (engine::Collider* c : physics->OverlapSphere(GetTransform().Position(), kTriggerRadius, troopsLayer)) {
        auto* troop = dynamic_cast<IExplodable*>(c->GetObject().GetComponentInParent<ITroop>(true));
        if (!troop || troop->IsExploded()) continue;
        troop->Explode();
        Explode();
      }
    }
    co_await engine::NextFrame();
  }
}
