#pragma once
// The game's named layers and which of them the physics keeps apart.
namespace engine {
class World;
}

namespace layers {
constexpr int kGround = 8;
constexpr int kDodgeBlocker = 9;
constexpr int kTroopBlocker = 10;
constexpr int kPlayer = 11;
constexpr int kEnemy = 12;
constexpr int kTroops = 13;
constexpr int kProjectile = 14;
constexpr int kCoin = 15;
constexpr int kEnemyProjectile = 16;
constexpr int kFriendly = 17;  // protected targets of a challenge: bombs hit them, guns do not aim at them
constexpr int kDebris = 18;    // wreckage that has come down: troops and coins pass through it

// Names the layers (once per process) and sets the world's collision matrix.
void Define(engine::World& world);
}  // namespace layers
