/*
 * Runs the cycle of a bomb weapon. OnUpdate gathers time and redraws the path, Fire spends that
 * time on a pooled bomb, and Reload hides the path until the interval has passed. The line's
 * visibility is shared state: BombSight shows its mark only while the line is enabled and has
 * points.
 */
#include "weapons/Bomber.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"
#include "weapons/Launchable.h"
#include "weapons/ObjectPooler.h"

using engine::Vec3;

void Bomber::OnEnable() {
  Fireable::OnEnable();  // its level handlers share this owner and leave with ours
  GameManager::OnGameStarted.Add(this, [this] { EnableLineRenderer(); });
  GameManager::OnGameLose.Add(this, [this] { DisableLineRenderer(); });
  GameManager::OnGameWin.Add(this, [this] { DisableLineRenderer(); });
  revivedToken_ = PlaneReviveController::OnPlaneRevived.Add(this, [this] { EnableLineRenderer(); });
}

void Bomber::OnDisable() {
  Fireable::OnDisable();
  // Removed by token because the base class has its own revive handler under the same owner, which
  // must last until OnDestroy; RemoveAll would drop both.
  if (revivedToken_) PlaneReviveController::OnPlaneRevived.Remove(revivedToken_);
  revivedToken_ = 0;
}

void Bomber::OnStart() {
  // The base comes first, since it works out the fireTime that Fire and Reload use.
  Fireable::OnStart();
  plane = GetObject().GetComponentInParent<Plane>(true);
  ObjectPooler* pooler = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<ObjectPooler>(pooler);
  objectPooler = pooler;
  DisableLineRenderer();
}

void Bomber::ShowPreview(bool show) {
  if (engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(show);
}

Vec3 Bomber::SpawnPosition() const {
  const engine::SceneObject* spawn = bombSpawnPointTransform.Get();
  return spawn ? spawn->GetTransform().Position() : GetTransform().Position();
}

void Bomber::OnUpdate() {
  nextFireTime += GetWorld().GetTime().deltaTime;
  const Plane* p = plane.Get();
  if (p && p->CurrentHealth() > 0) {
    DrawPreview();
  } else if (engine::LineRenderer* line = lineRenderer.Get()) {
    // No points also hides the BombSight mark, even if the line itself is still enabled.
    line->SetPositionCount(0);
  }
}

void Bomber::DrawPreview() {
  engine::LineRenderer* line = lineRenderer.Get();
  const Plane* p = plane.Get();
  if (!line || !p) return;
  const auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  const float g = physics ? physics->Gravity().y : -9.81f;
  const float v = p->MoveSpeed();
  const Vec3 f = p->GetTransform().Forward();
  const Vec3 start = SpawnPosition();
  line->SetPositionCount(pointCounts);
  for (int i = 0; i < pointCounts; ++i) {
    // Points lie 0.1 s apart, so the default 20 cover 0 to 1.9 s. In level flight under -9.81,
    // point 10 sits 4.905 below the start.
    const float t = 0.1f * static_cast<float>(i);
    line->SetPosition(i, start + Vec3(0, f.y * v * t + 0.5f * g * t * t, f.z * v * t));
  }
}

void Bomber::Fire() {
  // The comparison is strict: a bomber with a 5 s interval needs more than 5 s gathered.
  if (!(fireTime < nextFireTime) || !isActive) return;
  nextFireTime = 0;
  ObjectPooler* pools = objectPooler.Get();
  Launchable* bomb =
      pools ? pools->SpawnLaunchableFromPool(bombPoolName, SpawnPosition(), GetTransform().Rotation()) : nullptr;
  if (bomb) {
    // Set on each drop, as a pooled bomb may carry the damage of an earlier one. If no bomb comes
    // back, the reload still runs.
    bomb->HitDamage = HitDamage;
    const Plane* p = plane.Get();
    bomb->Launch({0, 0, p ? p->MoveSpeed() : 0.f});
  }
  StartRoutine(Reload());
  onFire_.Raise();
}

engine::Routine Bomber::Reload() {
  DisableLineRenderer();
  co_await engine::Seconds(fireTime);
  const Plane* p = plane.Get();
  // The plane may have gone down during the wait; the path then stays hidden until a revive or
  // game start shows it.
  if (p && p->CurrentHealth() > 0) EnableLineRenderer();
}
