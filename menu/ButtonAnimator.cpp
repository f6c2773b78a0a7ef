/*
 * Runs scale tweens on the object's own transform in answer to pointer events. OnStart records the
 * resting scale, then each pointer handler passes its list to Play, which gives up if Silenced
 * says so and otherwise replaces the running tweens. Tween scales are multiples of the resting
 * scale, and OnDisable kills the tweens before putting that scale back, so a half-finished
 * animation does not remain on a hidden button.
 */
#include "menu/ButtonAnimator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

void ButtonAnimator::OnStart() {
  button = GetObject().GetComponent<engine::ui::Button>();
  initScaleFactor = GetTransform().LocalScale().x;
}

void ButtonAnimator::OnDisable() {
  GetWorld().Tweens().KillAll(this);
  GetTransform().SetLocalScale(engine::Vec3(initScaleFactor));
}

// A missing or disabled Button component does not silence the animation; one that is enabled but
// not interactable does.
bool ButtonAnimator::Silenced() const {
  if (!canPlay_) return true;
  const engine::ui::Button* b = button.Get();
  return b && b->Enabled() && !b->IsInteractable();
}

void ButtonAnimator::Play(const std::vector<ButtonAnimation>& list, bool takeScale) {
  if (Silenced()) return;
  engine::TweenManager& tw = GetWorld().Tweens();
  // A new event takes over from the last one instead of fighting it.
  tw.KillAll(this);
  engine::Ref<engine::SceneObject> self(&GetObject());
  for (const ButtonAnimation& a : list) {
    if (takeScale) initScaleFactor = GetTransform().LocalScale().x;
    // With a resting scale of 2, scaleFrom 1 and scaleTo 0.9 run from 2 to 1.8.
    const float from = initScaleFactor * a.scaleFrom;
    GetTransform().SetLocalScale(engine::Vec3(from));
    tw.To<float>([self] { return self ? self->GetTransform().LocalScale().x : 1.f; },
                 [self](const float& s) {
                   if (engine::SceneObject* o = self.Get()) o->GetTransform().SetLocalScale(engine::Vec3(s));
                 },
                 initScaleFactor * a.scaleTo, a.duration)
        .SetEase(a.ease)
        .SetUpdate(true)
        .SetTarget(this)
        .SetLink([self] { return static_cast<bool>(self); });
  }
}

void ButtonAnimator::OnPointerEnter(engine::ui::PointerEventData&) { Play(onMouseEnterAnimations, true); }
void ButtonAnimator::OnPointerExit(engine::ui::PointerEventData&) { Play(onMouseExitAnimations, false); }
void ButtonAnimator::OnPointerDown(engine::ui::PointerEventData&) { Play(onMouseDownAnimations, false); }
void ButtonAnimator::OnPointerUp(engine::ui::PointerEventData&) { Play(onMouseUpAnimations, false); }
