/*
 * Turns damage, explosion and contact into spawns from the scene's ObjectPooler. OnStart looks up
 * the pool and subscribes to whichever of the two interfaces the object has; the handlers then
 * pass their own name list and play type to PlayParticles.
 */
#include "presentation/ParticleSystemController.h"

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "foundation/ServiceLocator.h"
#include "weapons/ObjectPooler.h"

void ParticleSystemController::OnStart() {
  ObjectPooler* pooler = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<ObjectPooler>(pooler);
  objectPooler = pooler;
  damageable = GetObject().GetComponent<IDamageable>();
  explodable = GetObject().GetComponent<IExplodable>();
  // Either interface may be absent; the object then reacts only to its remaining triggers.
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().Add(this, [this] { PlayFxOnDamage(); });
  if (IExplodable* e = explodable.Get()) e->OnExplode().Add(this, [this] { PlayFxOnExplode(); });
}

// The handlers capture this, so they must be gone before the component is.
void ParticleSystemController::OnDestroy() {
  if (IDamageable* d = damageable.Get()) d->OnDamageTaken().RemoveAll(this);
  if (IExplodable* e = explodable.Get()) e->OnExplode().RemoveAll(this);
}

void ParticleSystemController::PlayParticles(ParticlesPlayType particlesPlayType,
                                             const std::vector<std::string>& particleNames) {
  ObjectPooler* pools = objectPooler.Get();
  if (!pools || particleNames.empty()) return;
  const engine::Vec3 at = GetTransform().Position();
  // Effects spawn unrotated, whatever way the object faces.
  const engine::Quat none = engine::math::Identity();
  switch (particlesPlayType) {
    case ParticlesPlayType::Random: {
      // A single name is taken directly, without a random draw.
      const size_t pick = particleNames.size() == 1
                              ? 0
                              : static_cast<size_t>(engine::Random::Range(0, static_cast<int>(particleNames.size())));
      pools->SpawnParticleSystemFromPool(particleNames[pick], at, none);
      break;
    }
    case ParticlesPlayType::AllAtOnce:
      for (const auto& name : particleNames) pools->SpawnParticleSystemFromPool(name, at, none);
      break;
    case ParticlesPlayType::Sequential:
      break;
  }
}
