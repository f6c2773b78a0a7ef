/*
 * Decides what a weapon hit does by searching the struck object's parents. Living damageables come
 * first and take damage; otherwise explodables are set off, with already exploded ones filtered
 * out except for visible wreck parts.
 */
#include "weapons/HitRules.h"

#include "enemies/IDamageable.h"
#include "enemies/IExplodable.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "weapons/Launchable.h"
#include "weapons/WeaponTargets.h"

namespace hits {

IDamageable* LivingDamageable(const engine::SceneObject& object) {
  IDamageable* d = object.GetComponentInParent<IDamageable>(true);
  return d && d->CurrentHealth() > 0 ? d : nullptr;
}

IExplodable* HittableExplodable(const engine::SceneObject& object) {
  IExplodable* e = object.GetComponentInParent<IExplodable>(true);
  if (!e) return nullptr;
  if (!e->IsExploded()) return e;
  auto* part = dynamic_cast<Launchable*>(e);
  // A launchable hides itself by setting its scale to zero, so a nonzero x scale means the part is
  // still visible.
  return part && part->IsFlyingWreckPart() && part->GetTransform().LocalScale().x != 0 ? e : nullptr;
}

void ExplodeTroopsAround(engine::World& world, const engine::Vec3& center, float radius,
                         engine::LayerMask troopsLayer) {
  auto* physics = world.GetSubsystem<engine::PhysicsWorld>();
  if (!physics) return;
  for (engine::Collider* c : physics->OverlapSphere(center, radius, troopsLayer)) {
    ITroop* troop = c->GetObject().GetComponentInParent<ITroop>(true);
    auto* e = dynamic_cast<IExplodable*>(troop);
    // Checked per collider, so a troop found through several colliders is skipped once it reports
    // itself exploded.
    if (e && !e->IsExploded()) e->Explode();
  }
}

void DirectHit(const engine::SceneObject& other, float damage, std::optional<bool> troopByGunOrPlane) {
  if (IDamageable* d = LivingDamageable(other)) {
    d->TakeDamage(damage);
    return;
  }
  IExplodable* e = HittableExplodable(other);
  if (!e) return;
  // This tests whether a value was given, not the value: false is also written to the troop.
  if (troopByGunOrPlane && !e->IsExploded())
    if (auto* troop = dynamic_cast<ITroop*>(e)) troop->SetDamageByGunOrPlane(*troopByGunOrPlane);
  e->Explode();
}
}  // namespace hits
