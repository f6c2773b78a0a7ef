/*
 * Forwards its own object's explosion to a level-wide event, listening only while enabled and
 * passing itself so that listeners can read the enemy type.
 */
#include "enemies/EnemyDeathManager.h"

#include "engine/core/SceneObject.h"

void EnemyDeathManager::OnEnable() {
  explodable = GetObject().GetComponent<IExplodable>();
  if (IExplodable* e = explodable.Get()) e->OnExplode().Add(this, [this] { FireDeathEvent(); });
}

void EnemyDeathManager::OnDisable() {
  if (IExplodable* e = explodable.Get()) e->OnExplode().RemoveAll(this);
}

void EnemyDeathManager::FireDeathEvent() {
  if (deathReported_) return;
  // Set before raising, so a listener that causes another explosion cannot trigger a second
  // report.
  deathReported_ = true;
  OnEnemyDie.Raise(this);
}
