#pragma once
// Templates of the enemy force (vehicles, structures, the warship and its weapons, troops, enemy
// planes, missiles) and where the level scene takes them.
#include <vector>

#include "engine/core/SceneObject.h"

class LevelGenerator;
class ObjectPooler;

struct EnemyContent {
  std::vector<engine::Ref<engine::SceneObject>> trucks;
  engine::Ref<engine::SceneObject> missileLauncherTank, homingMissileLauncherTank, fuelTruck, gunnerTank, tankerNormal,
      normalJeep, specialMissileLauncherTank, specialGunnerTank, bunker, tower;
  std::vector<engine::Ref<engine::SceneObject>> buildings;  // for the hand-made scenes
  engine::Ref<engine::SceneObject> ship, shipMissileLauncher, shipHomingMissileLauncher, shipGunner;
  engine::Ref<engine::SceneObject> troop;
  std::vector<engine::Ref<engine::SceneObject>> enemyPlanes;
  // Pooled projectiles of the endless launchers.
  engine::Ref<engine::SceneObject> missile, homingMissile, shell;
};

namespace engine {
class World;
}

EnemyContent BuildEnemyTemplates(engine::World& world);
// Hands every enemy template to the generator.
void WireEnemyTemplates(LevelGenerator& generator, const EnemyContent& enemies);
// Adds the pools the endless launchers fire from: "Missile", "HomingMissile" and "Shell".
void AddEnemyPools(ObjectPooler& pooler, const EnemyContent& enemies);
struct GameContent;
// The same, on the level's pool template of `content`.
void AddEnemyPools(GameContent& content);
