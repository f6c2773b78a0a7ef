#include "weapons/Launchable.h"

#include "engine/core/World.h"

Launchable::Launchable(const Launchable& o)
    : PhysicsBody(o), IExplodable(o), DestroyOnExplode(o.DestroyOnExplode), HitDamage(o.HitDamage) {}

void Launchable::Explode() {
  isExploded_ = true;
  onExplode_.Raise();
  if (!DestroyOnExplode) return;
  GetTransform().SetLocalScale(engine::Vec3(0));
  engine::Ref<Launchable> self(this);
  const uint32_t use = useGeneration_;
  GetWorld().Tweens().DelayedCall(
      3.f,
      [self, use] {
        Launchable* l = self.Get();
        if (!l || l->useGeneration_ != use) return;
        l->GetObject().SetActive(false);
        l->isExploded_ = false;
      },
      true);
}

void Launchable::OnExplodeCallBack() {
  isExploded_ = true;
  onExplode_.Raise();
}

void Launchable::Respawned() {
  ++useGeneration_;
  isExploded_ = false;
}
