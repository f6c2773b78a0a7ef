/*
 * Predicts the landing spot anew in each late update. It takes the start of the active bomber's
 * path, follows the fall in short straight segments with a raycast along each, and moves the
 * sprite to the first hit, or hides it when there is none.
 */
#include "weapons/BombSight.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "plane/Plane.h"
#include "weapons/Bomber.h"
#include "weapons/HitRules.h"
#include "weapons/MultipleBombController.h"

void BombSight::OnLateUpdate() {
  engine::SpriteRenderer* s = sight.Get();
  if (!s) return;
  // Looked up until a plane is found, then kept.
  if (!plane_->Get()) plane_ = engine::Ref<Plane>(GetObject().GetComponentInParent<Plane>(true));
  const Plane* p = plane_->Get();
  const MultipleBombController* group = bombs.Get();
  const Bomber* bomber = group ? group->ActiveBomber() : nullptr;
  const engine::LineRenderer* path = bomber ? bomber->LineRenderer() : nullptr;
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  // Cleared before the early returns, so a hidden sight never reports a target.
  onTarget_ = false;
  // The path is shown exactly while a drop would leave: loaded, flying, in play.
  const bool ready = p && physics && path && path->Enabled() && path->PositionCount() > 0 && !p->IsCollided &&
                     p->CurrentHealth() > 0 && stepSeconds > 0;
  if (!ready) {
    if (s->Enabled()) s->SetEnabled(false);
    return;
  }
  // The same free fall as the path: the plane's speed along its nose, then gravity.
  const float g = physics->Gravity().y;
  const engine::Vec3 start = path->GetPosition(0);
  const engine::Vec3 v = p->GetTransform().Forward() * p->MoveSpeed();
  // x stays at the start. In level flight at speed 20 with gravity -9.81, one second gives 20
  // forward and 4.905 down.
  auto at = [&](float t) { return start + engine::Vec3(0, v.y * t + 0.5f * g * t * t, v.z * t); };
  std::optional<engine::RaycastHit> hit;
  // Each segment starts where the last one ended, so nothing slips between them. The defaults, 6 s
  // in steps of 0.05, mean about 120 raycasts at most.
  for (float t = 0; t < maxFallSeconds && !hit; t += stepSeconds) {
    const engine::Vec3 a = at(t), b = at(t + stepSeconds);
    const float len = glm::length(b - a);
    if (len > 1e-5f) hit = physics->Raycast(a, (b - a) / len, len, layerMask);
  }
  if (!hit) {
    if (s->Enabled()) s->SetEnabled(false);
    return;
  }
  if (hit->object && !hit->object->CompareTag("Ground")) onTarget_ = hits::LivingDamageable(*hit->object) != nullptr;
  engine::Vec3 lift(towardCamera, 0, 0);
  if (const engine::Camera* cam = engine::Camera::Main(GetWorld())) {
    const engine::Vec3 eye = cam->GetTransform().Position() - hit->point;
    // With the default of 3, a camera 10 away draws the sprite 3 toward it; one 6 away or nearer
    // leaves the fixed offset along x.
    if (glm::length(eye) > towardCamera * 2) lift = glm::normalize(eye) * towardCamera;
  }
  s->GetTransform().SetPosition(hit->point + lift);
  s->color = onTarget_ ? onTargetColor : idleColor;
  if (!s->Enabled()) s->SetEnabled(true);
}
