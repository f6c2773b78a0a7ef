/*
 * Caches the object's particle system at start; Play does nothing without one.
 */
#include "presentation/VFX.h"

#include "engine/core/SceneObject.h"

void VFX::OnStart() { particleSystem = GetObject().GetComponent<engine::ParticleSystem>(); }

void VFX::Play() {
  if (engine::ParticleSystem* p = particleSystem.Get()) p->Play();
}
