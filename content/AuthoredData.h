#pragma once
// The authored data under assets/, read once at start and checked before the game trusts it.
//
//   levels/level_01.json, level_02.json, …   one LevelData each, in level order, no gaps (at least 10;
//                                            hidden files, names starting with ".", are skipped)
//   planes.json, guns.json, bombs.json       arrays of records in id order 1, 2, 3…
//   challenges/unlock_levels.json            {"challengesUnlockLevelInOrder": [...]}, one level per challenge
//   challenges/challenge_01.json, …          one ChallengeData each, in challenge order, no gaps
//
// Enumerations are written by name. Fields with a default in the records may be left out; fields
// without one are required; unknown and duplicate fields are errors. A problem gives exactly one
// line: "<file>: <field path>: expected …; got …".
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ChallengeData.h"
#include "level/LevelData.h"
#include "menu/ItemData.h"
#include "menu/PlaneData.h"
#include "play/RewardData.h"

// The hangar's full bars: every plane's statistic values lie at or below these.
struct HangarData {
  float maxSpeedValue = 1, maxPitchValue = 1, maxHealthValue = 1;
};

struct AuthoredData {
  std::vector<LevelData> levels;  // entry i is level i + 1
  std::vector<PlaneData> planes;  // entry k - 1 has id k
  std::vector<GunData> guns;
  std::vector<BombData> bombs;
  HangarData hangar;  // hangar.json
  std::shared_ptr<const std::string> localization;  // localization.csv, checked
  std::vector<ChallengeData> challenges;  // entry i is challenge i + 1 (scene i + 3)
  std::vector<int> challengesUnlockLevelInOrder;
  std::vector<RewardData> dailyRewards;  // daily_rewards.json, entry i is day i + 1
};

// False with one line in `error` on the first problem; `out` is only written on success.
bool LoadAuthoredData(const std::filesystem::path& assetsDir, AuthoredData& out, std::string& error);

// One file's text each; `fileName` starts every error line. Enemies (vehicle, troops, plane) may
// only stand on the platform a column is built from, and never on a ship layout. A ship layout
// lists the five launchers of its ship in the cell its first column is built from; no other cell
// holds a launcher.
bool ParseLevelData(std::string_view text, const std::string& fileName, bool shipLayout, LevelData& out,
                    std::string& error);
bool ParsePlaneTable(std::string_view text, const std::string& fileName, std::vector<PlaneData>& out,
                     std::string& error);
bool ParseGunTable(std::string_view text, const std::string& fileName, std::vector<GunData>& out, std::string& error);
// A Destroy challenge needs a target and no protected one; a Save challenge a protected target and
// an enemy vehicle, and no plain target. Columns must lie on the authored ground.
bool ParseChallengeData(std::string_view text, const std::string& fileName, ChallengeData& out, std::string& error);
bool ParseChallengeUnlockLevels(std::string_view text, const std::string& fileName, size_t challengeCount,
                                std::vector<int>& out, std::string& error);
bool ParseBombTable(std::string_view text, const std::string& fileName, std::vector<BombData>& out, std::string& error);

// hangar.json: {"maxSpeedValue": …, "maxPitchValue": …, "maxHealthValue": …}, each positive and at
// least every value of that statistic in `planes`.
bool ParseHangarData(std::string_view text, const std::string& fileName, const std::vector<PlaneData>& planes,
                     HangarData& out, std::string& error);

// daily_rewards.json: one record per calendar day in day order 1, 2, 3… ({"day", "rewardType" Coin,
// Gem, Armory or Plane, "count", and for Armory "armoryType" and "id", for Plane "id" and an optional
// "itemName", else the plane's name). Ids must name a record of the tables given.
bool ParseDailyRewardTable(std::string_view text, const std::string& fileName, const AuthoredData& tables,
                           std::vector<RewardData>& out, std::string& error);

// Layout index of a ship level (levels 10, 20, 30…).
inline bool IsShipLayoutIndex(std::size_t index) { return (index + 1) % 10 == 0; }

// The cell the terrain of `column` is built from: its top-most Platform, else its bottom cell when
// that is None (a gap). nullptr when the column yields no cell.
const TerrainData* ChosenCell(const LevelData& level, int column);

// "level_07.json" for level 7.
std::string LevelFileName(int level);
