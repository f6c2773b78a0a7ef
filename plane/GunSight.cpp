#include "plane/GunSight.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "play/GameManager.h"
#include "weapons/HitRules.h"
#include "weapons/MultipleGunController.h"
#include "weapons/WeaponTargets.h"

void GunSight::OnLateUpdate() {
  engine::SpriteRenderer* s = sight.Get();
  if (!s) return;
  if (!plane_->Get()) plane_ = engine::Ref<Plane>(GetObject().GetComponentInParent<Plane>(true));
  if (!gameManager_->Get()) {
    GameManager* found = nullptr;
    ServiceLocator::ForSceneOf(*this)->TryGet<GameManager>(found);
    gameManager_ = engine::Ref<GameManager>(found);
  }
  const Plane* p = plane_->Get();
  GameManager* gm = gameManager_->Get();
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  const engine::SceneObject* from = origin.Get();
  if (!guns_->Get()) {
    if (const engine::SceneObject* g = origin.Get()) guns_ = engine::Ref<MultipleGunController>(g->GetComponent<MultipleGunController>());
  }
  // No sight without a gun fitted (the first level flies with a bomb only): it would promise fire.
  const MultipleGunController* guns = guns_->Get();
  const bool armed = !guns || !guns->gunners.empty();
  const bool flying =
      armed && p && gm && gm->GameStarted() && !gm->GameOver() && !p->IsCollided && p->CurrentHealth() > 0;
  if (!flying || !physics || !from) {
    onTarget_ = false;
    if (s->Enabled()) s->SetEnabled(false);
    return;
  }
  const engine::Vec3 start = from->GetTransform().Position();
  const engine::Vec3 forward = p->GetTransform().Forward();
  engine::Vec3 at = start + forward * range;
  onTarget_ = false;
  if (auto hit = physics->Raycast(start, forward, range, layerMask)) {
    at = hit->point;
    // The guns' own rule: a living target that guns can hurt, or a fallen part they can shoot away.
    if (hit->object && !hit->object->CompareTag("Ground")) {
      if (IDamageable* d = hits::LivingDamageable(*hit->object)) {
        auto* filter = dynamic_cast<IGunDamageFilter*>(d);
        onTarget_ = !filter || filter->CanTakeGunDamage();
      } else {
        onTarget_ = hits::HittableExplodable(*hit->object) != nullptr;
      }
    }
  }
  // Drawn a little toward the camera, along its line of sight, so a target's body does not hide it.
  engine::Vec3 lift(towardCamera, 0, 0);
  if (const engine::Camera* cam = engine::Camera::Main(GetWorld())) {
    const engine::Vec3 eye = cam->GetTransform().Position() - at;
    if (glm::length(eye) > towardCamera * 2) lift = glm::normalize(eye) * towardCamera;
  }
  s->GetTransform().SetPosition(at + lift);
  s->color = onTarget_ ? onTargetColor : idleColor;
  if (!s->Enabled()) s->SetEnabled(true);
}
