#include "content/GameLayers.h"

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace layers {
void Define(engine::World& world) {
  using engine::Layers::Define;
  Define(kGround, "Ground");
  Define(kDodgeBlocker, "DodgeBlocker");
  Define(kTroopBlocker, "TroopBlocker");
  Define(kPlayer, "Player");
  Define(kEnemy, "Enemy");
  Define(kTroops, "Troops");
  Define(kProjectile, "Projectile");
  Define(kCoin, "Coin");
  Define(kEnemyProjectile, "EnemyProjectile");
  Define(kFriendly, "Friendly");
  Define(kDebris, "Debris");
  if (auto* physics = world.GetSubsystem<engine::PhysicsWorld>()) {
    // Blockers exist for ray casts only; nothing should bump into them.
    for (int l = 0; l < engine::Layers::kCount; ++l) {
      physics->IgnoreLayerCollision(kTroopBlocker, l);
      physics->IgnoreLayerCollision(kDodgeBlocker, l);
    }
    // Enemy missiles burst on the ground only; they find the player's plane themselves, so the
    // plane's troop sweep never pops them first.
    for (int l = 0; l < engine::Layers::kCount; ++l)
      if (l != kGround) physics->IgnoreLayerCollision(kEnemyProjectile, l);
    // Coins fall onto the ground and then fly to the counter as moved bodies: touching anything
    // else they would knock wrecks, fallen parts and troops across the level.
    for (int l = 0; l < engine::Layers::kCount; ++l)
      if (l != kGround) physics->IgnoreLayerCollision(kCoin, l);
    physics->IgnoreLayerCollision(kDebris, kTroops);
  }
}
}  // namespace layers
