/*
 * Turns game results and completed ad buttons into analytics events whose names end in a level or
 * challenge number. Ad buttons are hooked once in OnCreate, while win and loss listeners come and
 * go with enabling.
 */
#include "services/CampaignFirebaseManager.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "play/GameManager.h"
#include "services/TarnFirebaseAnalytics.h"

namespace {
// At level 7, "revive" becomes "revive_level_7".
std::string AtLevel(const char* what) { return std::string(what) + "_level_" + std::to_string(LevelDataHandler::GetCurrentLevel()); }
}  // namespace

void CampaignFirebaseManager::OnCreate() {
  auto hook = [this](engine::Ref<AdButtonController>& button, const char* what) {
    // Unset buttons are skipped. The level is read when the ad completes, not when the hook is
    // made.
    if (AdButtonController* b = button.Get()) b->OnAdCompleted().Add(this, [what] { TarnFirebaseAnalytics::LogEvent(AtLevel(what)); });
  };
  hook(reviveAdButton, "revive");
  hook(coin2xButton, "coin2x");
  hook(gem2xButton, "gem2x");
  hook(keepMoneyButton, "keepmoney");
}

void CampaignFirebaseManager::OnEnable() {
  GameManager::OnGameWin.Add(this, [this] { OnGameWin(); });
  GameManager::OnGameLose.Add(this, [this] { OnGameLose(); });
}

void CampaignFirebaseManager::OnDisable() {
  // The events are static and outlive this component, so its listeners must be taken off.
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
}

// The win has already stored the next level.
void CampaignFirebaseManager::OnGameWin() {
  // After winning level 7 the stored level is 8, so one is taken off.
  TarnFirebaseAnalytics::LogEvent("win_level_" + std::to_string(LevelDataHandler::GetCurrentLevel() - 1));
}

void CampaignFirebaseManager::OnGameLose() {
  TarnFirebaseAnalytics::LogEvent("fail_level_" + std::to_string(LevelDataHandler::GetCurrentLevel()));
}

// Scene index 5 is challenge 3.
int ChallengesFirebaseManager::ChallengeNumber() const { return GetWorld().ActiveSceneIndex() - 2; }

void ChallengesFirebaseManager::OnEnable() {
  GameManager::OnGameWin.Add(this, [this] { TarnFirebaseAnalytics::LogEvent("win_challenge_" + std::to_string(ChallengeNumber())); });
  GameManager::OnGameLose.Add(this, [this] { TarnFirebaseAnalytics::LogEvent("fail_challenge_" + std::to_string(ChallengeNumber())); });
}

void ChallengesFirebaseManager::OnDisable() {
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
}
