/*
 * Each late update first takes back the rig's previous turn, if nothing has overwritten it, then
 * measures the turn from the part's current aim axis to the target, limits it and writes it. At
 * weight 0 it undoes and pauses until SetWeight raises the weight.
 */
#include "engine/anim/AimRig.h"

#include <algorithm>

namespace engine {

void AimRig::SetWeight(float weight) {
  weight_ = std::clamp(weight, 0.f, 1.f);
  if (weight_ > 0) SetFrameCallsPaused(false);
}

SceneObject* AimRig::Part() { return part.IsSet() ? part.Get() : &GetObject(); }

void AimRig::Undo(Transform& t) {
  if (written_.valid && t.LocalRotation() == written_.after) t.SetLocalRotation(written_.before);
  written_.valid = false;
}

void AimRig::Apply() {
  SceneObject* p = Part();
  if (!p) return;
  Transform& t = p->GetTransform();
  Undo(t);
  if (weight_ <= 0) {
    SetFrameCallsPaused(true);  // nothing to aim or undo until SetWeight asks again
    return;
  }
  SceneObject* aimAt = target.Get();
  if (!aimAt) return;

  const Vec3 toTarget = aimAt->GetTransform().Position() - t.Position();
  const Vec3 axis = t.Rotation() * aimAxis;
  if (glm::length(toTarget) < 1e-5f || glm::length(axis) < 1e-5f) return;
  Quat turn = math::FromToRotation(glm::normalize(axis), glm::normalize(toTarget));
  const float angle = math::Angle(Quat(1, 0, 0, 0), turn);
  // With maxAngle 30 and a target 90 degrees off, a third of the turn is kept; weight 0.5 then
  // halves it to 15 degrees.
  if (angle > maxAngle && angle > 0) turn = math::Slerp(Quat(1, 0, 0, 0), turn, maxAngle / angle);
  turn = math::Slerp(Quat(1, 0, 0, 0), turn, weight_);

  const Quat before = t.LocalRotation();
  t.SetRotation(turn * t.Rotation());
  written_.valid = true;
  written_.before = before;
  // Read back from the transform because Undo compares for exact equality.
  written_.after = t.LocalRotation();
}

void AimRig::OnDisable() {
  if (SceneObject* p = Part()) Undo(p->GetTransform());
}

}  // namespace engine
