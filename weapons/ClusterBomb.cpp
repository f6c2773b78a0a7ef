#include "weapons/ClusterBomb.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/ObjectPooler.h"

// Worked out once, on the first activation; later uses of the pooled bomb keep it.
void ClusterBomb::OnStart() { damagePerRoundShot = HitDamage / static_cast<float>(roundShotCount); }

void ClusterBomb::OnEnable() {
  OnLaunched().Add(this, [this] { WaitForBurst(); });
}
void ClusterBomb::OnDisable() { OnLaunched().RemoveAll(this); }

void ClusterBomb::WaitForBurst() {
  engine::Ref<ClusterBomb> self(this);
  const uint32_t use = UseGeneration();
  GetWorld().Tweens().DelayedCall(
      waitForClusterBurst,
      [self, use] {
        // A burst scheduled by an earlier drop of this pooled bomb is not this drop's.
        if (ClusterBomb* b = self.Get(); b && b->UseGeneration() == use) b->BreakIntoClusters();
      },
      true);
}

void ClusterBomb::BreakIntoClusters() {
  if (IsExploded()) return;  // it hit something first
  Explode();
  ObjectPooler* pools = Pooler();
  if (!pools) return;
  const engine::Rigidbody* rb = rigidBody.Get();
  const engine::Vec3 velocity = rb ? rb->Velocity() : engine::Vec3(0);
  const engine::Vec3 at = GetTransform().Position();
  for (int i = 0; i < roundShotCount; ++i) {
    Launchable* ball = pools->SpawnLaunchableFromPool("RoundShot", at, engine::math::Identity());
    if (!ball) return;
    using engine::Random::Range;
    ball->Launch(velocity + engine::Vec3(Range(-2.f, 2.f), Range(-2.f, 2.f), Range(-5.f, 5.f)));
    ball->HitDamage = damagePerRoundShot;
  }
}
