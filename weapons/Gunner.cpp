/*
 * Runs an automatic gun in two stages. The update waits out the fire timer, casts a ray and picks
 * a target; the shot then travels as a pooled tracer, and the fire event and the damage come only
 * when it arrives. Everything carried across that delay is held in engine refs and looked up again
 * on arrival, since shooter, target or tracer may be gone by then.
 */
#include "weapons/Gunner.h"

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "weapons/HitRules.h"
#include "weapons/ObjectPooler.h"
#include "weapons/WeaponTargets.h"

using engine::Vec3;

void Gunner::OnStart() {
  Fireable::OnStart();
  plane = GetObject().GetComponentInParent<Plane>(true);
}

void Gunner::OnUpdate() {
  if (!CanFire) return;
  const Plane* p = plane.Get();
  if (p && p->CurrentHealth() <= 0 && p->IsCollided) return;
  // The timer stays charged while the ray finds nothing, so the next target is engaged at once.
  // With fireTime 0.5 and 0.25 s frames, three updates count up to 0.75 and the fourth casts.
  if (nextFireTime <= fireTime) {
    nextFireTime += GetWorld().GetTime().deltaTime;
    return;
  }
  const engine::SceneObject* origin = rayCastOriginTransform.Get();
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  if (!origin || !physics) return;
  const Vec3 forward = p ? p->GetTransform().Forward() : GetTransform().Forward();
  auto hit = physics->Raycast(origin->GetTransform().Position(), forward, maxDistanceToFire, layerMask);
  if (!hit || !hit->object || hit->object->CompareTag("Ground")) return;
  Resolve(*hit);
}

void Gunner::Resolve(const engine::RaycastHit& hit) {
  engine::Ref<Gunner> self(this);
  if (IDamageable* d = hits::LivingDamageable(*hit.object)) {
    // A refusal returns before FireTracer resets the timer, so it costs no waiting time.
    if (auto* filter = dynamic_cast<IGunDamageFilter*>(d); filter && !filter->CanTakeGunDamage()) return;
    engine::Ref<IDamageable> target(d);
    // Fixed at the shot, so a later change of HitDamage does not alter a tracer in flight.
    const float damage = HitDamage;
    FireTracer(hit, [self, target, damage] {
      if (Gunner* g = self.Get()) g->Fire();
      if (IDamageable* t = target.Get()) t->TakeDamage(damage);
    });
    return;
  }
  IExplodable* e = hits::HittableExplodable(*hit.object);
  if (!e) return;
  if (!e->IsExploded())
    if (auto* troop = dynamic_cast<ITroop*>(e)) troop->SetDamageByGunOrPlane(true);
  engine::Ref<IExplodable> target(e);
  FireTracer(hit, [self, target] {
    if (Gunner* g = self.Get()) g->Fire();
    if (IExplodable* t = target.Get()) t->Explode();
  });
}

void Gunner::FireTracer(const engine::RaycastHit& hit, std::function<void()> landing) {
  nextFireTime = 0;
  ObjectPooler* pooler = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<ObjectPooler>(pooler);
  const engine::SceneObject* muzzle = bulletSpawnPointTransform.Get();
  const Vec3 from = muzzle ? muzzle->GetTransform().Position() : GetTransform().Position();
  engine::SceneObject* tracer =
      pooler ? pooler->SpawnSceneObjectFromPool("BulletTrail", from, engine::math::Identity()) : nullptr;
  const Vec3 to = hit.point;
  // A hit 30 units away at Speed 60 lands after 0.5 s; a Speed of zero gives no travel time.
  const float duration = Speed > 0 ? hit.distance / Speed : 0.f;
  engine::Ref<engine::SceneObject> trail(tracer);
  engine::Ref<ObjectPooler> pools(pooler);
  auto arrive = [trail, pools, to, landing = std::move(landing)] {
    float playback = 0;
    if (ObjectPooler* p = pools.Get())
      if (engine::ParticleSystem* fx = p->SpawnParticleSystemFromPool("BulletTrailHit", to, engine::math::Identity()))
        playback = fx->Time();
    landing();
    if (engine::SceneObject* t = trail.Get())
      t->GetWorld().Tweens().DelayedCall(
          playback,
          [trail] {
            if (engine::SceneObject* o = trail.Get()) o->SetActive(false);
          },
          true);
  };
  auto& tweens = GetWorld().Tweens();
  // An absent tracer removes only the visual: the same delay still ends in the landing call and
  // its damage.
  if (!tracer) {
    tweens.DelayedCall(duration, std::move(arrive));
    return;
  }
  tweens
      .To<Vec3>([trail] { return trail ? trail->GetTransform().Position() : Vec3(0); },
                [trail](const Vec3& v) {
                  if (engine::SceneObject* o = trail.Get()) o->GetTransform().SetPosition(v);
                },
                to, duration)
      .SetEase(engine::Ease::Linear)
      .OnComplete(std::move(arrive));
}
