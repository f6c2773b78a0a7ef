/*
 * Keeps a count and a health pool for each kind of enemy and derives the level's surrender
 * threshold from them. While a level is generated, every added enemy goes into its pool; the
 * completion event then fixes the total and the threshold, so it has to come after the last
 * addition. From then on each death takes an average share out of its pool, and the current health
 * is summed anew.
 */
#include "enemies/EnemyManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/IDamageable.h"
#include "foundation/LevelDataHandler.h"
#include "level/LevelGenerator.h"

EnemyManager::EnemyManager() { TraceDetails(); }

void EnemyManager::TraceDetails() {
  OnEnemyHealthDataSet.SetTraceDetails([this] {
    return "{\"total\":" + std::to_string(totalEnemyHealth) + ",\"current\":" + std::to_string(currentEnemyHealth) +
           ",\"surrender\":" + std::to_string(minEnemyDamageToSurrender) + "}";
  });
}

void EnemyManager::OnEnable() {
  LevelGenerator::OnEnemyAdded.Add(this, [this](engine::SceneObject* o) { SetEnemyCount(o); });
  EnemyDeathManager::OnEnemyDie.Add(this, [this](EnemyDeathManager* d) { UpdateEnemyCountOnDeath(d); });
  LevelGenerator::OnLevelGenerationComplete.Add(this, [this] { SetMinEnemyDamageToSurrender(); });
}

// These events belong to no single manager and can outlive this one, so a handler left behind
// would call into a dead object.
void EnemyManager::OnDisable() {
  LevelGenerator::OnEnemyAdded.RemoveAll(this);
  EnemyDeathManager::OnEnemyDie.RemoveAll(this);
  LevelGenerator::OnLevelGenerationComplete.RemoveAll(this);
}

void EnemyManager::SetEnemyCount(engine::SceneObject* enemyObject) {
  auto* death = enemyObject ? enemyObject->GetComponent<EnemyDeathManager>() : nullptr;
  if (!death) return;  // only enemy templates carry one
  auto* damageable = enemyObject->GetComponent<IDamageable>();
  // An enemy without IDamageable is still counted, with 0 health, which lowers the average share
  // of its kind.
  const float health = damageable ? damageable->MaxHealth() : 0.f;
  switch (death->GetEnemyType()) {
    case EnemyType::NormalVehicles:
      ++normalVehicleCount;
      normalVehicleHealth += health;
      break;
    case EnemyType::SpecialVehicles:
      ++specialVehicleCount;
      specialVehicleHealth += health;
      break;
    // Troops have no health, so they are only counted and add nothing to the surrender threshold.
    case EnemyType::Troops: ++troopsCount; break;
    case EnemyType::Plane:
      ++planeCount;
      planeHealth += health;
      break;
    case EnemyType::Ship:
      ++shipCount;
      shipHealth += health;
      break;
  }
}

void EnemyManager::SetMinEnemyDamageToSurrender() {
  const int level = LevelDataHandler::GetCurrentLevel();
  if (level % 10 != 0) {
    totalEnemyHealth = normalVehicleHealth + specialVehicleHealth + planeHealth;
    // Below level 3 the whole force must be destroyed; later three quarters is enough: a total of
    // 400 gives 400 - 100 = 300.
    minEnemyDamageToSurrender = level < 3 ? totalEnemyHealth : totalEnemyHealth + totalEnemyHealth * (-25.f) / 100.f;
  } else {
    // On every tenth level only the ships' health makes up the total, and all of it is needed.
    totalEnemyHealth = shipHealth;
    minEnemyDamageToSurrender = shipHealth;
  }
  currentEnemyHealth = totalEnemyHealth;
  OnEnemyHealthDataSet.Raise();
}

namespace {
// Removes the average share of one enemy. A death reported for a kind with no count left would
// divide by zero and poison every later sum, so it is skipped with a warning.
bool RemoveShare(int& count, float& health, const char* kind) {
  if (count <= 0) {
    engine::Log::Warning(std::string("EnemyManager: a death was reported for ") + kind + " with none left");
    return false;
  }
  // Divides by the count before lowering it: 300 health over 3 enemies becomes 200 over 2, and the
  // last enemy takes the pool to 0.
  health = health - health / static_cast<float>(count);
  --count;
  return true;
}
}  // namespace

void EnemyManager::UpdateEnemyCountOnDeath(EnemyDeathManager* controller) {
  if (!controller) return;
  // Slot and generation form the key together, so a later object in the same slot with a new
  // generation still counts.
  if (!booked_.insert({controller->Slot(), controller->Generation()}).second) {
    engine::Log::Warning("EnemyManager: the death of " + controller->GetObject().Name() + " was reported again");
    return;
  }
  const EnemyType k = controller->GetEnemyType();
  switch (k) {
    case EnemyType::NormalVehicles: RemoveShare(normalVehicleCount, normalVehicleHealth, "NormalVehicles"); break;
    case EnemyType::SpecialVehicles: RemoveShare(specialVehicleCount, specialVehicleHealth, "SpecialVehicles"); break;
    case EnemyType::Plane: RemoveShare(planeCount, planeHealth, "Plane"); break;
    case EnemyType::Ship: RemoveShare(shipCount, shipHealth, "Ship"); break;
    case EnemyType::Troops: --troopsCount; break;
  }
  currentEnemyHealth = normalVehicleHealth + specialVehicleHealth + planeHealth + shipHealth;
  // Raised last, so listeners read the counts and current health with this death already taken
  // off.
  OnEnemyCountUpdatedOnDeath.Raise(k);
}
