/*
 * Sorts each challenge entry into played, locked, waiting or open, testing in that order and
 * stopping at the first match. Saved results are looked up by ids that start at 1, while the lists
 * and carousel indexes start at 0. The start button's two helpers turn an index into a scene and
 * ask the entry whether it is locked, so entry states must be set before the second is used.
 */
#include "menu/ChallengeEntries.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "foundation/LevelDataHandler.h"
#include "menu/ChallengesUIItemController.h"

namespace {
constexpr double kLockSeconds = 3600;
constexpr int kFirstChallengeScene = 3;
}  // namespace

int SetChallengesLevelTexts(const std::vector<ChallengesUIItemController*>& entries,
                            const std::vector<int>& challengesUnlockLevelInOrder, int currentLevel) {
  int playable = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    ChallengesUIItemController* entry = entries[i];
    // A null entry is passed over without shifting the ids of those after it.
    if (!entry) continue;
    const int id = static_cast<int>(i) + 1;
    if (LevelDataHandler::GetChallengesWinStatus(id) == 1) {
      entry->SetToPlayedUI();
      continue;
    }
    const int unlockLevel = i < challengesUnlockLevelInOrder.size() ? challengesUnlockLevelInOrder[i] : 0;
    // The unlock level has to be passed, not just reached: with 5 in the list, currentLevel 5 is
    // still locked and 6 opens it. An entry with no unlock level listed stays locked.
    if (i >= challengesUnlockLevelInOrder.size() || unlockLevel >= currentLevel) {
      entry->SetToLockUI();
      entry->UpdateUnlockLevelText(unlockLevel);
      continue;
    }
    const double rest = engine::WallClock::LockRemainingSeconds(LevelDataHandler::GetChallengePlayedTime(id),
                                                                kLockSeconds, "Challenge " + std::to_string(id));
    if (rest > 0) {
      entry->EnableTimer(rest);
    } else {
      entry->SetToUnlockUI();
      ++playable;
    }
  }
  return playable;
}

int ChallengeSceneForEntry(int index, int challengeCount) {
  if (index < 0 || index >= challengeCount) {
    engine::Log::Warning("Challenge entry " + std::to_string(index) + " does not exist (there are " +
                         std::to_string(challengeCount) + " challenges); nothing is started");
    return -1;
  }
  // Entry 0 gives scene 3, entry 2 gives scene 5.
  return index + kFirstChallengeScene;
}

bool StartChallengeButtonInteractable(const std::vector<ChallengesUIItemController*>& entries, int index) {
  // An entry that is counting down also reports itself locked; a played one does not.
  return index >= 0 && index < static_cast<int>(entries.size()) && entries[static_cast<size_t>(index)] &&
         !entries[static_cast<size_t>(index)]->IsLocked();
}
