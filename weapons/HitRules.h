#pragma once
// How the player's weapons resolve what they hit, shared by guns, bombs and shrapnel.
#include <optional>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine
class IDamageable;
class IExplodable;

namespace hits {
// The living damageable on the object's parent chain, or nullptr.
IDamageable* LivingDamageable(const engine::SceneObject& object);
// An explodable that can still be hit: not exploded, or a flung wreck part that is still visible.
IExplodable* HittableExplodable(const engine::SceneObject& object);
// Explodes every troop within `radius` on `troopsLayer` that is still standing. Colliders on
// that layer without a troop on their parent chain are skipped.
void ExplodeTroopsAround(engine::World& world, const engine::Vec3& center, float radius, engine::LayerMask troopsLayer);
// A direct hit by a bomb or a ball: a living damageable takes `damage`; otherwise a hittable
// explodable explodes. `troopByGunOrPlane` is written into a troop first when given.
void DirectHit(const engine::SceneObject& other, float damage, std::optional<bool> troopByGunOrPlane);
}  // namespace hits
