/*
 * Adds a ground-hit effect to the base controller's effects, subscribing after the base has
 * started.
 */
#include "plane/PlaneParticleSystemController.h"

#include "plane/Plane.h"

void PlaneParticleSystemController::OnStart() {
  ParticleSystemController::OnStart();
  // Gives null for a damageable that is not a Plane; no crash effect is then subscribed.
  plane = dynamic_cast<Plane*>(damageable.Get());
  if (Plane* p = plane.Get()) p->OnGrounded().Add(this, [this] { PlayFxOnGrounded(); });
}

void PlaneParticleSystemController::OnDestroy() {
  ParticleSystemController::OnDestroy();
  if (Plane* p = plane.Get()) p->OnGrounded().RemoveAll(this);
}
