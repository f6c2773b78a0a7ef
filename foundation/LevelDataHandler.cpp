/*
 * Keeps level progress and per-challenge results in the preference store. Reads pass through
 * helpers such as BoundedOneIfZero and RoundTripTime, and a challenge's getter and setter must
 * build the same key from its id.
 */
#include "foundation/LevelDataHandler.h"

#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

int LevelDataHandler::GetCurrentLevel() { return BoundedOneIfZero("current_level", kMaxLevel); }
void LevelDataHandler::SetCurrentLevel(int level) { D::StoreIntToPlayerPrefs("current_level", level); }
int LevelDataHandler::GetChallengesWinStatus(int id) { return FlagInt(S(id) + "_win_status"); }
void LevelDataHandler::SetChallengesWinStatus(int id) { SetFlag(S(id) + "_win_status"); }
std::string LevelDataHandler::GetChallengePlayedTime(int id) { return RoundTripTime(S(id) + "_played_time"); }
// Replaces any earlier time for this challenge; the text is not checked before it is stored.
void LevelDataHandler::SetChallengePlayedTime(int id, const std::string& t) {
  D::StoreStringToPlayerPrefs(S(id) + "_played_time", t);
}
bool LevelDataHandler::GetChallengeRetryStatus() { return Flag("challenge_retry_status"); }
void LevelDataHandler::SetChallengeRetryStatus() { SetFlag("challenge_retry_status"); }
