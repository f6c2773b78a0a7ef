/*
 * Turns the bomb's explosion into a burst of pooled balls that share its damage equally; the
 * handler is removed on disable so a reused bomb does not burst twice per explosion.
 */
#include "weapons/HeavyBomb.h"

#include "engine/core/Random.h"
#include "weapons/ObjectPooler.h"

// Worked out once, on the first activation; later uses of the pooled bomb keep it.
void HeavyBomb::OnStart() { damagePerRoundShot = HitDamage / static_cast<float>(roundShotCount); }

void HeavyBomb::OnEnable() {
  OnExplode().Add(this, [this] { BreakIntoClusters(); });
}
void HeavyBomb::OnDisable() { OnExplode().RemoveAll(this); }

void HeavyBomb::BreakIntoClusters() {
  ObjectPooler* pools = Pooler();
  if (!pools) return;
  const engine::Vec3 at = GetTransform().Position();
  for (int i = 0; i < roundShotCount; ++i) {
    Launchable* ball = pools->SpawnLaunchableFromPool("RoundShot", at, engine::math::Identity());
    if (!ball) return;
    using engine::Random::Range;
    ball->Launch({Range(-2.f, 2.f), Range(10.f, 15.f), Range(-5.f, 5.f)});
    // With HitDamage 50 and ten balls, each one carries 5, replacing whatever value it held
    // before.
    ball->HitDamage = damagePerRoundShot;
  }
}
