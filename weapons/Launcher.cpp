/*
 * Acquires the player's plane, aims at it and fires on a timer. The plane arrives through the
 * build event or, failing that, a registry lookup at start; each update then checks health and
 * range, fires or counts, and aims. The two launcher kinds differ in Fire, which sets damage and
 * speed on a missile before launching it.
 */
#include "weapons/Launcher.h"

#include "enemies/IDamageable.h"
#include "enemies/Vehicle.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "foundation/Vector3Helper.h"
#include "plane/Plane.h"
#include "plane/PlaneBuilder.h"
#include "weapons/Missile.h"
#include "weapons/ObjectPooler.h"

using engine::Vec3;

void Launcher::OnEnable() {
  Fireable::OnEnable();
  PlaneBuilder::OnBuiltPlane.Add(this, [this](Plane* p) { SetPlane(p); });
}

void Launcher::OnDisable() {
  Fireable::OnDisable();
  // The event is static and outlives this launcher, so the handler must go with it.
  PlaneBuilder::OnBuiltPlane.RemoveAll(this);
}

void Launcher::OnStart() {
  Fireable::OnStart();
  normalVehicle = GetObject().GetComponentInParent<Vehicle>(true);
  // A launcher made after the plane was built (a ship's weapons are) finds it in the registry.
  if (!targetTransform) {
    Plane* p = nullptr;
    if (ServiceLocator::ForSceneOf(*this)->TryGet<Plane>(p) && p) SetPlane(p);
  }
}

void Launcher::SetPlane(Plane* plane) {
  targetTransform = plane ? &plane->GetObject() : nullptr;
  targetDamageable = plane;
}

bool Launcher::IsTargetInRange() const {
  const engine::SceneObject* target = targetTransform.Get();
  if (!target) return false;
  const engine::SceneObject* holder = holderTransform ? holderTransform.Get() : &GetObject();
  return Vector3Helper::FindDistanceInPlane(Vector3Helper::Plane3D::YZ, target->GetTransform().Position(),
                                            holder->GetTransform().Position()) <= TrackRange;
}

void Launcher::OnUpdate() {
  if (!CanFire || !targetTransform) return;
  const Vehicle* v = normalVehicle.Get();
  const IDamageable* target = targetDamageable.Get();
  // Failing a check also pauses the timer, which keeps its value until the target qualifies again.
  if ((v && v->CurrentHealth() <= 0) || !target || target->CurrentHealth() <= 0 || !IsTargetInRange()) return;
  if (nextFireTime >= fireTime) {
    Fire();
    nextFireTime = 0;
  } else {
    nextFireTime += GetWorld().GetTime().deltaTime;
  }
  Rotate(engine::math::Identity());
}

void Launcher::Rotate(const engine::Quat&) {
  const engine::SceneObject* target = targetTransform.Get();
  if (!target || !allowTracking) return;
  const Vec3 tp = target->GetTransform().Position();
  if (engine::SceneObject* base = baseTransform.Get()) {
    engine::Transform& b = base->GetTransform();
    const float dz = tp.z - b.Position().z;
    // At equal z there is no side to face, so the base keeps its rotation. A dz of -15 makes it
    // turn toward -z.
    if (dz != 0) {
      const engine::Quat want = engine::math::LookRotation({0, 0, dz});
      b.SetRotation(engine::math::RotateTowards(b.Rotation(), want, 300.f * GetWorld().GetTime().deltaTime));
    }
  }
  if (engine::SceneObject* holder = holderTransform.Get()) {
    engine::Transform& h = holder->GetTransform();
    const Vec3 d = tp - h.Position();
    if (glm::length(d) < 1e-6f) return;
    const Vec3 look = engine::math::ToEuler(engine::math::LookRotation(d));
    const Vec3 local = h.LocalEulerAngles();
    // Only pitch is written; yaw and roll keep their local values, leaving the turn to the base.
    h.SetLocalEulerAngles({look.x, local.y, local.z});
  }
}

void FiniteLauncher::Fire() {
  if (activeLaunchableIndex >= static_cast<int>(launchables.size())) return;
  if (Missile* m = launchables[activeLaunchableIndex].Get()) {
    m->HitDamage = HitDamage;
    m->InitializeSpeed(Speed);
    m->Launch(Vec3(0));
  }
  // An empty slot still uses up a turn and raises the event. On a rack of three, the third shot
  // moves the index to 3, which stops tracking and blocks further shots.
  ++activeLaunchableIndex;
  if (activeLaunchableIndex == static_cast<int>(launchables.size())) allowTracking = false;  // empty: frozen
  onFire_.Raise();
}

void InfiniteLauncher::Fire() {
  const engine::SceneObject* target = targetTransform.Get();
  if (!target) return;
  const Vec3 p = GetTransform().Position();
  const Vec3 tp = target->GetTransform().Position();
  // Dropping x keeps the shot in the YZ plane, matching the spawn point at x 0.
  const Vec3 dir{0, tp.y - p.y, tp.z - p.z};
  const engine::Quat rot = glm::length(dir) > 1e-6f ? engine::math::LookRotation(dir) : engine::math::Identity();
  ObjectPooler* pooler = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<ObjectPooler>(pooler);
  Launchable* l = pooler ? pooler->SpawnLaunchableFromPool(launchableName, {0, p.y, p.z}, rot) : nullptr;
  if (auto* m = dynamic_cast<Missile*>(l)) {
    m->HitDamage = HitDamage;
    m->InitializeSpeed(Speed);
    m->Launch(Vec3(0));
  }
  // Raised even when the pool supplied no missile.
  onFire_.Raise();
}
