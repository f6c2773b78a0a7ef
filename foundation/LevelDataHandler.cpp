#include "foundation/LevelDataHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

// Levels count from 1; a stored value below that (a damaged or hand-edited store) would index
// before the first layout. It plays level 1, with one warning per bad value seen.
int LevelDataHandler::GetCurrentLevel() {
  const int level = OneIfZero(D::GetIntFromPlayerPrefs("current_level"));
  if (level >= 1) return level;
  static int warnedFor = 0;
  if (warnedFor != level) {
    warnedFor = level;
    engine::Log::Warning("current_level: expected 1 or more; got " + std::to_string(level) + "; playing level 1");
  }
  return 1;
}
void LevelDataHandler::SetCurrentLevel(int level) { D::StoreIntToPlayerPrefs("current_level", level); }
int LevelDataHandler::GetChallengesWinStatus(int id) { return D::GetIntFromPlayerPrefs(S(id) + "_win_status"); }
void LevelDataHandler::SetChallengesWinStatus(int id) { SetFlag(S(id) + "_win_status"); }
std::string LevelDataHandler::GetChallengePlayedTime(int id) { return D::GetStringFromPlayerPrefs(S(id) + "_played_time"); }
void LevelDataHandler::SetChallengePlayedTime(int id, const std::string& t) {
  D::StoreStringToPlayerPrefs(S(id) + "_played_time", t);
}
bool LevelDataHandler::GetChallengeRetryStatus() { return Flag("challenge_retry_status"); }
void LevelDataHandler::SetChallengeRetryStatus() { SetFlag("challenge_retry_status"); }
