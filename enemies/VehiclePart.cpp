/*
 * Keeps a part inert on its vehicle, then turns it into a one-shot projectile. It listens to the
 * vehicle's damage event and launches on the hit that leaves no health; from then on physics
 * carries it, and the first contact that counts deals hitDamage.
 */
#include "enemies/VehiclePart.h"

#include "enemies/Vehicle.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "plane/CameraManager.h"
#include "plane/Plane.h"
#include "weapons/Fireable.h"

void VehiclePart::OnCreate() {
  Vehicle* v = GetObject().GetComponentInParent<Vehicle>(true);
  vehicle = v;
  if (v) v->OnDamageTaken().Add(this, [this] { OnVehicleDamage(); });
  // While it rides, the part neither collides nor falls; Launch reverses all three settings.
  if (engine::Collider* c = collider.Get()) c->SetEnabled(false);
  if (engine::Rigidbody* rb = rigidBody.Get()) {
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
  }
  hitDamage = Fireable::Grown(hitDamage, hitDamageGrowthScaleFactor, hitDamageExponentialGrowthFactor,
                              LevelDataHandler::GetCurrentLevel());
  InitializeHitDamage(hitDamage);
}

void VehiclePart::OnDestroy() {
  // The listener captures this part, so it must not stay behind on a vehicle that lives longer.
  if (Vehicle* v = vehicle.Get()) v->OnDamageTaken().RemoveAll(this);
}

void VehiclePart::OnVehicleDamage() {
  const Vehicle* v = vehicle.Get();
  if (!isLaunched && v && v->CurrentHealth() <= 0) Launch(launchVelocity);
}

void VehiclePart::Launch(const engine::Vec3& velocity) {
  isLaunched = true;
  OnExplodeCallBack();  // marked exploded, but it stays visible while it flies
  if (engine::Collider* c = collider.Get()) c->SetEnabled(true);
  if (engine::Rigidbody* rb = rigidBody.Get()) {
    rb->SetUseGravity(true);
    rb->SetKinematic(false);
    rb->SetVelocity(velocity);
  }
  OnLaunch();
}

void VehiclePart::OnCollisionBegin(const engine::Collision& collision) {
  const Vehicle* v = vehicle.Get();
  const engine::SceneObject* other = collision.object;
  // Contacts with the ground or a vehicle do not use up the strike: the part can bounce off either
  // and still hurt the next thing it meets. hasHit_ is set before the damage goes out, so later
  // contacts do nothing.
  if (!other || (v && v->CurrentHealth() > 0) || hasHit_ || other->CompareTag("Ground")) return;
  if (other->GetComponentInParent<Vehicle>(true)) return;
  hasHit_ = true;
  if (IDamageable* d = other->GetComponentInParent<IDamageable>(true)) {
    d->TakeDamage(hitDamage);
    if (auto* plane = dynamic_cast<Plane*>(d)) {
      plane->LoseControl();
      CameraManager* cameras = nullptr;
      if (ServiceLocator::ForSceneOf(*this)->TryGet<CameraManager>(cameras) && cameras) cameras->ShakeCamera(7.5f, 0.5f);
    }
  } else if (IExplodable* e = other->GetComponentInParent<IExplodable>(true)) {
    if (!e->IsExploded()) e->Explode();
  }
}
