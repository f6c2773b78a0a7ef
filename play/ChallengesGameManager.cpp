/*
 * Runs a challenge from explosions to its end. OnStart subscribes to the targets, and for Save to
 * the enemy vehicles as well. Their explosions either lose the level or set isGoalCompleted, after
 * which OnUpdate waits for the plane to leave the area heading forward. Win and Lose then store
 * the result under the challenge's id.
 */
#include "play/ChallengesGameManager.h"

#include <algorithm>

#include "enemies/IExplodable.h"
#include "enemies/Vehicle.h"
#include "engine/core/Scene.h"
#include "engine/core/WallClock.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/Vector3Helper.h"
#include "plane/Plane.h"

int ChallengesGameManager::ChallengeId() const { return GetScene().BuildIndex() - 2; }

void ChallengesGameManager::OnDisable() {
  GameManager::OnDisable();
  for (auto& t : targets)
    if (IExplodable* e = t.Get()) e->OnExplode().RemoveAll(this);
  for (auto& v : enemies)
    if (Vehicle* e = v.Get()) e->OnExplode().RemoveAll(this);
}

void ChallengesGameManager::OnStart() {
  // GameManager::OnStart is not called from here, so its two flags are reset in this override.
  LastGameWin = false;
  GameWasStarted = false;
  targets.clear();
  for (auto& o : targetsObject) {
    IExplodable* e = o ? o->GetComponent<IExplodable>() : nullptr;
    // Added even when null, so targets keeps one entry for each of targetsObject.
    targets.emplace_back(e);
    if (e) e->OnExplode().Add(this, [this] { OnTargetExploded(); });
  }
  if (challengeGoalType == ChallengeGoalType::Save)
    for (auto& v : enemies)
      if (Vehicle* e = v.Get()) e->OnExplode().Add(this, [this] { OnEnemyExploded(); });
  if (material && primaryTexture) material->SetTexture("_BaseMap", primaryTexture);
}

void ChallengesGameManager::OnTargetExploded() {
  // In Save the targets are the protected ones, so the first one lost ends the level, even after
  // the goal is completed.
  if (challengeGoalType == ChallengeGoalType::Save) {
    Lose();
    return;
  }
  if (std::all_of(targets.begin(), targets.end(), [](const engine::Ref<IExplodable>& t) {
        const IExplodable* e = t.Get();
        // An empty reference counts as exploded, so a target that is already gone cannot hold up
        // the goal.
        return !e || e->IsExploded();
      }))
    isGoalCompleted = true;
}

void ChallengesGameManager::OnEnemyExploded() {
  if (std::all_of(enemies.begin(), enemies.end(), [](const engine::Ref<Vehicle>& v) {
        const Vehicle* e = v.Get();
        return !e || e->IsExploded();
      }))
    isGoalCompleted = true;
}

void ChallengesGameManager::OnUpdate() {
  if (!isGoalCompleted || gameOver) return;
  const Plane* p = plane.Get();
  if (!p) return;
  const engine::Vec3 pos = p->GetTransform().Position();
  // Either limit is enough: at the default values, a height of 61 or a distance of 301.
  const bool out = pos.y > maxHeightToPassForWin || pos.z > maxDistanceToPassForWin;
  const bool headsForward = Vector3Helper::GetVector3DotInVector2(Vector3Helper::Plane3D::YZ, p->GetTransform().Forward(),
                                                                  {0, 0, 1}) > 0.5f;
  if (out && headsForward) Win();
}

void ChallengesGameManager::Win() {
  if (gameOver) return;
  LastGameWasCampaign = false;
  gameOver = true;
  GameManager::Win();  // the reward manager pays inside this, seeing the old win status
  const int id = ChallengeId();
  if (LevelDataHandler::GetChallengesWinStatus(id) != 0) {
    // A repeat win clears the flag only after OnGameWin was raised, so listeners of that event
    // still saw it true.
    LastGameWin = false;
  } else {
    LevelDataHandler::SetChallengesWinStatus(id);
  }
  if (!LevelDataHandler::GetChallengeRetryStatus()) LevelDataHandler::SetChallengeRetryStatus();
}

void ChallengesGameManager::Lose() {
  if (gameOver) return;
  LastGameWasCampaign = false;
  gameOver = true;
  GameManager::Lose();
  LevelDataHandler::SetChallengePlayedTime(ChallengeId(), engine::WallClock::NowRoundTrip());
}
