/*
 * Decides when a campaign level is won or lost. Each enemy death rechecks the damage done, and
 * once enough is destroyed the surrender flag lets OnUpdate test the plane's position every frame.
 * Win and Lose both stop at gameOver, so a level ends once unless a revive clears it through
 * GameManager.
 */
#include "play/CampaignGameManager.h"

#include "enemies/EnemyManager.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/Vector3Helper.h"
#include "level/LevelGenerator.h"
#include "plane/Plane.h"

void CampaignGameManager::OnEnable() {
  GameManager::OnEnable();
  if (EnemyManager* em = enemyManager.Get())
    em->OnEnemyCountUpdatedOnDeath.Add(this, [this](EnemyType) { CheckWinConditionEnemyDeath(); });
}

void CampaignGameManager::OnDisable() {
  GameManager::OnDisable();
  if (EnemyManager* em = enemyManager.Get()) em->OnEnemyCountUpdatedOnDeath.RemoveAll(this);
}

void CampaignGameManager::CheckWinConditionEnemyDeath() {
  if (isEnemyReadyToSurrender) return;
  const EnemyManager* em = enemyManager.Get();
  if (!em) return;
  // With a total of 200 and a threshold of 120, the flag sets once 80 health or less is left.
  if (em->MinEnemyDamageToSurrender() <= em->TotalEnemyHealth() - em->CurrentEnemyHealth())
    isEnemyReadyToSurrender = true;
}

void CampaignGameManager::OnUpdate() {
  if (!isEnemyReadyToSurrender || gameOver) return;
  const Plane* p = plane.Get();
  const EnemyManager* em = enemyManager.Get();
  const LevelGenerator* gen = levelGenerator.Get();
  if (!p || !em || !gen) return;
  const engine::Vec3 pos = p->GetTransform().Position();
  const bool pastTerrain = pos.z > gen->RightMostSocketTransformPosition().z;
  // While enemies survive, only passing the end of the terrain wins.
  if (em->CurrentEnemyHealth() > 0) {
    if (pastTerrain) Win();
    return;
  }
  // A plane pointing straight up gives 0 here and does not win yet.
  const bool headsForward = Vector3Helper::GetVector3DotInVector2(Vector3Helper::Plane3D::YZ, p->GetTransform().Forward(),
                                                                  {0, 0, 1}) > 0.5f;
  if ((pos.y > gen->HighestPlatformHeight() || pastTerrain) && headsForward) Win();
}

void CampaignGameManager::Win() {
  if (gameOver) return;
  LastGameWasCampaign = true;
  gameOver = true;
  // Advanced before GameManager::Win raises OnGameWin, so its listeners already read the next
  // level's number.
  LevelDataHandler::SetCurrentLevel(LevelDataHandler::GetCurrentLevel() + 1);
  GameManager::Win();
  IsCompletedLevelFirstTime = true;
}

void CampaignGameManager::Lose() {
  if (gameOver) return;
  LastGameWasCampaign = true;
  gameOver = true;
  if (LevelDataHandler::GetCurrentLevel() < 3) {
    // Raises the loss without the lose feedback that GameManager::Lose would play.
    LoseGame();
    engine::World* world = &GetWorld();
    world->Tweens().DelayedCall(2.f, [world] { world->LoadScene(world->ActiveSceneIndex()); }, true);
  } else {
    GameManager::Lose();
  }
  IsCompletedLevelFirstTime = true;
}
