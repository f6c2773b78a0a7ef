#pragma once
// The campaign's rules: surrender once enough enemy health is destroyed, then fly out to win;
// the level counter; the quick restart of the first two levels.
#include "play/GameManager.h"

class EnemyManager;
class LevelGenerator;

class CampaignGameManager : public engine::Behaviour<CampaignGameManager, GameManager> {
 public:
  engine::Ref<EnemyManager> enemyManager;
  engine::Ref<LevelGenerator> levelGenerator;
  bool isEnemyReadyToSurrender = false;
  bool IsEnemyReadyToSurrender() const { return isEnemyReadyToSurrender; }

  static inline bool IsCompletedLevelFirstTime = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void Win() override;
  void Lose() override;

  void CheckWinConditionEnemyDeath();
};
