/*
 * Turns the carrier of the plane models by drag and swings it back to its rest pose by tween.
 * Enabling the viewer sets the carrier off from rest and starts the same swing that ends a drag.
 * Drag steps and tween both write the carrier's rotation, so the start of a drag kills the tween
 * first; the carrier is the tween's target, which is how KillAll finds it.
 */
#include "menu/Plane3DViewer.h"

#include "engine/core/World.h"

void Plane3DViewer::OnCreate() {
  if (engine::SceneObject* p = planeParent.Get()) {
    initialEulerRotation = p->GetTransform().EulerAngles();
    initialTaken_ = true;
  }
}

void Plane3DViewer::TurnBack() {
  engine::SceneObject* p = planeParent.Get();
  if (!p) return;
  engine::Ref<engine::SceneObject> ref(p);
  GetWorld()
      .Tweens()
      .RotateTo([ref] { return ref ? ref->GetTransform().Rotation() : engine::math::Identity(); },
                [ref](const engine::Quat& q) {
                  if (engine::SceneObject* o = ref.Get()) o->GetTransform().SetRotation(q);
                },
                initialEulerRotation, kReturnSeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(p)
      .SetLink([ref] { return static_cast<bool>(ref); });
}

void Plane3DViewer::OnEnable() {
  engine::SceneObject* p = planeParent.Get();
  if (!p) return;
  // The scene may set the carrier after creation; its pose then is the rest pose.
  if (!initialTaken_) {
    initialEulerRotation = p->GetTransform().EulerAngles();
    initialTaken_ = true;
  }
  p->GetTransform().SetEulerAngles(initialEulerRotation + kEnableOffset);
  TurnBack();
}

void Plane3DViewer::OnDisable() {
  engine::SceneObject* p = planeParent.Get();
  if (!p) return;
  // The tween goes first, or it could write over the rest pose set below.
  GetWorld().Tweens().KillAll(p);
  p->GetTransform().SetEulerAngles(initialEulerRotation);
}

void Plane3DViewer::OnBeginDrag(engine::ui::PointerEventData&) {
  if (engine::SceneObject* p = planeParent.Get()) GetWorld().Tweens().KillAll(p);
}

void Plane3DViewer::OnDrag(engine::ui::PointerEventData& e) { DragBy(e.delta, GetWorld().GetTime().deltaTime); }

void Plane3DViewer::DragBy(engine::Vec2 delta, float t) {
  engine::SceneObject* p = planeParent.Get();
  if (!p) return;
  const float a = delta.y * rotationSpeed * t;
  const float b = delta.x * rotationSpeed * t;
  // This sum of the drag's pitch steps, not the angle read back, decides the clamp below: with a
  // rest pitch of 10, a sum past 25 holds the pitch at 35.
  totalXAngleRotated -= a;
  const engine::Vec3 current = p->GetTransform().EulerAngles();
  float x = current.x - a;
  if (totalXAngleRotated > kPitchLimit) x = initialEulerRotation.x + kPitchLimit;
  if (totalXAngleRotated < -kPitchLimit) x = initialEulerRotation.x - kPitchLimit;
  p->GetTransform().SetEulerAngles({x, current.y - b, current.z});
}

void Plane3DViewer::OnEndDrag(engine::ui::PointerEventData&) {
  totalXAngleRotated = 0;
  TurnBack();
}
