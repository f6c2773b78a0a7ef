#pragma once
// Particle effects of the fight: the pooled ones by tag, and the muzzle flash each gun carries.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/ParticleSystem.h"

namespace content {
namespace fx {
inline constexpr const char* kHitSparks = "BulletTrailHit";
inline constexpr const char* kExplosion = "Explosion";
inline constexpr const char* kBigExplosion = "BigExplosion";
inline constexpr const char* kSmallExplosion = "SmallExplosion";
inline constexpr const char* kSmoke = "Smoke";
inline constexpr const char* kDust = "Dust";
}  // namespace fx

struct PooledEffect {
  std::string tag;
  engine::Ref<engine::ParticleSystem> effect;
  int size;
};

// One template per pooled effect tag, with the pool size that keeps up with a busy fight.
std::vector<PooledEffect> BuildEffectTemplates(engine::World& w);
// A short cone of flame along +Z under `parent` (the muzzle); played by the gun's feedback.
engine::ParticleSystem* BuildMuzzleFlash(engine::World& w, engine::SceneObject* parent, float size);
// A feedback step that plays the particle system on (or under) its target.
engine::FeedbackStep PlayParticlesStep(engine::SceneObject* target);
}  // namespace content
