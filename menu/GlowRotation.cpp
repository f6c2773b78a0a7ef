/*
 * Builds one endless spin when the object is enabled, then pauses and resumes that same tween as
 * it is hidden and shown.
 */
#include "menu/GlowRotation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

void GlowRotation::OnEnable() {
  // Resuming keeps the angle reached; a second tween would fight over the same rotation.
  if (spin_->IsActive()) {
    spin_->Play();
    return;
  }
  // The callbacks outlive this call, so they hold a Ref and check it before touching the object.
  engine::Ref<engine::SceneObject> self(&GetObject());
  spin_ = GetWorld()
              .Tweens()
              .RotateBy([self] { return self ? self->GetTransform().LocalRotation() : engine::math::Identity(); },
                        [self](const engine::Quat& q) {
                          if (engine::SceneObject* o = self.Get()) o->GetTransform().SetLocalRotation(q);
                        },
                        {0, 0, 360}, kSecondsPerTurn)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1, engine::LoopType::Restart)
              .SetUpdate(true)
              .SetTarget(this)
              .SetLink([self] { return static_cast<bool>(self); });
}

void GlowRotation::OnDisable() { spin_->Pause(); }
void GlowRotation::OnDestroy() { spin_->Kill(); }
