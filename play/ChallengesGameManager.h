#pragma once
// A hand-made challenge: destroy every target, or destroy every enemy vehicle while no protected
// target is lost; then fly out of the area. A first win is recorded; a loss starts the one-hour
// lock by storing when it happened.
#include <cstdint>
#include <vector>

#include "engine/render/Material.h"
#include "play/ChallengeGoalType.h"
#include "play/GameManager.h"

class IExplodable;
class Vehicle;

class ChallengesGameManager : public engine::Behaviour<ChallengesGameManager, GameManager> {
 public:
  using ChallengeGoalType = ::ChallengeGoalType;

  ChallengeGoalType challengeGoalType = ChallengeGoalType::Destroy;
  std::vector<engine::Ref<engine::SceneObject>> targetsObject;  // each carries an IExplodable
  std::vector<engine::Ref<Vehicle>> enemies;                    // Save only
  float maxDistanceToPassForWin = 300;
  float maxHeightToPassForWin = 60;
  engine::MaterialPtr material;
  engine::TexturePtr primaryTexture;

  float MaxDistanceToPassForWin() const { return maxDistanceToPassForWin; }
  float MaxHeightToPassForWin() const { return maxHeightToPassForWin; }
  bool IsGoalCompleted() const { return isGoalCompleted; }
  // Build index - 2 of the scene it lives in.
  int ChallengeId() const;

  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void Win() override;
  void Lose() override;

 private:
  void OnTargetExploded();
  void OnEnemyExploded();

  std::vector<engine::Ref<IExplodable>> targets;
  bool isGoalCompleted = false;
};
