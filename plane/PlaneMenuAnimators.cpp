/*
 * Animates the menu's plane with looping tweens and a per-frame position. The rotation steps are
 * appended, so they play one after another, while the propeller turns are joined and run together.
 * The drift is computed from elapsed time in OnUpdate, independently of the tweens. Both sequences
 * loop without end until OnDestroy kills them.
 */
#include "plane/PlaneMenuAnimators.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

void PlaneMoveAnimator::OnStart() {
  if (rotationAngles.empty() || totalDuration <= 0) return;
  engine::TweenManager& tw = GetWorld().Tweens();
  // The tween callbacks hold this reference rather than a raw pointer, so they can tell when the
  // object is gone.
  engine::Ref<engine::SceneObject> self(&GetObject());
  // Four angles over 8 seconds take 2 seconds each.
  const float step = totalDuration / static_cast<float>(rotationAngles.size());
  rotationSequence = tw.CreateSequence();
  for (const engine::Vec3& angles : rotationAngles) {
    rotationSequence->Append(tw.RotateTo([self] { return self ? self->GetTransform().Rotation() : engine::math::Identity(); },
                                        [self](const engine::Quat& q) {
                                          if (engine::SceneObject* o = self.Get()) o->GetTransform().SetRotation(q);
                                        },
                                        angles, step)
                                .SetEase(engine::Ease::InOutSine));
  }
  rotationSequence->SetLoops(-1, engine::LoopType::Restart).SetTarget(this).SetLink([self] {
    return static_cast<bool>(self);
  });
}

void PlaneMoveAnimator::OnUpdate() {
  timeElapesed += GetWorld().GetTime().deltaTime;
  const float t = timeElapesed;
  // One circle per totalDuration: with 8 seconds, t = 2 gives a quarter turn and the position (0,
  // 0.25, 10). A duration of zero or less leaves only the forward drift.
  const float theta = totalDuration > 0 ? 2.f * glm::pi<float>() * t / totalDuration : 0.f;
  GetTransform().SetPosition({kCircleRadius * std::cos(theta), kCircleRadius * std::sin(theta), kDriftSpeed * t});
}

void PlanePropellorAnimator::OnStart() {
  engine::TweenManager& tw = GetWorld().Tweens();
  propellerSequence = tw.CreateSequence();
  for (const auto& p : propellerTransforms) {
    // Copied so that each pair of callbacks captures its own propeller; empty slots are skipped.
    engine::Ref<engine::SceneObject> prop = p;
    if (!prop) continue;
    propellerSequence->Join(
        tw.RotateBy([prop] { return prop ? prop->GetTransform().LocalRotation() : engine::math::Identity(); },
                    [prop](const engine::Quat& q) {
                      if (engine::SceneObject* o = prop.Get()) o->GetTransform().SetLocalRotation(q);
                    },
                    {0, 0, 360}, timeToCompleteOneRotation)
            .SetEase(engine::Ease::Linear));
  }
  engine::Ref<engine::SceneObject> self(&GetObject());
  propellerSequence->SetLoops(-1, engine::LoopType::Restart).SetTarget(this).SetLink([self] {
    return static_cast<bool>(self);
  });
}
