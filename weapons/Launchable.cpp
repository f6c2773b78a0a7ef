/*
 * Marks and announces an explosion, hides the object by zero scale, and delays its switch-off.
 */
#include "weapons/Launchable.h"

#include "engine/core/World.h"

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
        // If the pool hands this object out one second after an explosion, the generation moves
        // from 4 to 5 and the old switch-off does nothing.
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
  useGeneration_ = useGeneration_ + 1;
  isExploded_ = false;
}
