/*
 * Maps progress, currency, volume, plane, armory and platform values onto keys in the preference
 * store. Keys are fixed names or are built from ids and type names, then go to DataUtility, which
 * reads an absent int as 0. Level and current-plane getters turn that 0 into 1, while boolean
 * flags count just a stored 1 as set. A getter must build exactly the text its setter builds, and
 * changing that text loses sight of values already saved.
 */
#include "foundation/DataHandlers.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "foundation/DataUtility.h"

namespace {
using D = DataUtility;
std::string S(int v) { return std::to_string(v); }
// Gives an absent key, which reads as 0, a starting value of 1. A stored 0 is replaced too, but 5
// stays 5 and -3 stays -3, so no range is enforced here.
int OneIfZero(int v) { return v == 0 ? 1 : v; }
// Compares with exactly 1: an absent key, a stored 0 and a stored 2 are all false.
bool Flag(const std::string& key) { return D::GetIntFromPlayerPrefs(key) == 1; }
// Can only raise a flag. Setters whose flag may go back to false store the 0 through DataUtility
// themselves.
void SetFlag(const std::string& key) { D::StoreIntToPlayerPrefs(key, 1); }

// Prefix that keeps copies of one item apart. A gun with id 2 and order 1 gives "Gun_2_1", the
// next copy "Gun_2_2". Callers append "_level", "_plane_id", or a plane id and "_slot_id".
std::string CopyKey(const BasicArmoryProperties& p) {
  return std::string(ToString(p.GetArmoryType())) + "_" + S(p.Id()) + "_" + S(p.Order());
}
}  // namespace

// Any value other than Bomb yields "Gun". The text ends up in stored keys, so rewording it would
// detach saved counts, levels and assignments.
const char* ToString(ArmoryType t) { return t == ArmoryType::Bomb ? "Bomb" : "Gun"; }
const char* ToString(PlaneUpgradeType t) {
  switch (t) {
    case PlaneUpgradeType::Speed: return "Speed";
    case PlaneUpgradeType::Pitch: return "Pitch";
    case PlaneUpgradeType::Health: return "Health";
  }
  // Reached only when t holds no listed enumerator; such a value then shares the keys of Speed.
  return "Speed";
}

// Level
int LevelDataHandler::GetCurrentLevel() { return OneIfZero(D::GetIntFromPlayerPrefs("current_level")); }
void LevelDataHandler::SetCurrentLevel(int level) { D::StoreIntToPlayerPrefs("current_level", level); }
// Returns the stored number itself, 0 until a win is recorded. Challenge 3 uses the key
// "3_win_status".
int LevelDataHandler::GetChallengesWinStatus(int id) { return D::GetIntFromPlayerPrefs(S(id) + "_win_status"); }
void LevelDataHandler::SetChallengesWinStatus(int id) { SetFlag(S(id) + "_win_status"); }
// Gives an empty string for a challenge with no stored time; the text is not parsed here.
std::string LevelDataHandler::GetChallengePlayedTime(int id) { return D::GetStringFromPlayerPrefs(S(id) + "_played_time"); }
void LevelDataHandler::SetChallengePlayedTime(int id, const std::string& t) {
  D::StoreStringToPlayerPrefs(S(id) + "_played_time", t);
}
bool LevelDataHandler::GetChallengeRetryStatus() { return Flag("challenge_retry_status"); }
void LevelDataHandler::SetChallengeRetryStatus() { SetFlag("challenge_retry_status"); }

// Currency
int CurrencyDataHandler::GetCoinCount() { return D::GetIntFromPlayerPrefs("coin_count"); }
void CurrencyDataHandler::SetCoinCount(int n) { D::StoreIntToPlayerPrefs("coin_count", n); }
int CurrencyDataHandler::GetGemCount() { return D::GetIntFromPlayerPrefs("gem_count"); }
void CurrencyDataHandler::SetGemCount(int n) { D::StoreIntToPlayerPrefs("gem_count", n); }

// Settings: the volume reads 0.5 until one has ever been stored.
int SettingsDataHandler::GetFirstTimeMusicVolumeSetStatus() { return D::GetIntFromPlayerPrefs("music_vol_set_status"); }
void SettingsDataHandler::SetFirstTimeMusicVolumeSetStatus() { SetFlag("music_vol_set_status"); }
int SettingsDataHandler::GetFirstTimeSfxVolumeSetStatus() { return D::GetIntFromPlayerPrefs("sfx_vol_set_status"); }
void SettingsDataHandler::SetFirstTimeSfxVolumeSetStatus() { SetFlag("sfx_vol_set_status"); }

// The status flag, not the volume, decides whether the default applies. After a stored volume of 0
// the flag is 1, so 0 is returned and the sound stays muted.
float SettingsDataHandler::GetMusicVolume() {
  if (GetFirstTimeMusicVolumeSetStatus() == 0) return 0.5f;
  // Despite its name, this key holds the float volume itself.
  return D::GetFloatFromPlayerPrefs("music_on_status");
}
void SettingsDataHandler::SetMusicVolume(float value) {
  // Raises the flag on the first call; without it GetMusicVolume would go on answering 0.5
  // whatever is stored below.
  if (GetFirstTimeMusicVolumeSetStatus() == 0) SetFirstTimeMusicVolumeSetStatus();
  D::StoreFloatToPlayerPrefs("music_on_status", value);
}
float SettingsDataHandler::GetSfxVolume() {
  if (GetFirstTimeSfxVolumeSetStatus() == 0) return 0.5f;
  return D::GetFloatFromPlayerPrefs("sfx_on_status");
}
// Has its own flag and key, so setting this volume leaves the music volume at its default.
void SettingsDataHandler::SetSfxVolume(float value) {
  if (GetFirstTimeSfxVolumeSetStatus() == 0) SetFirstTimeSfxVolumeSetStatus();
  D::StoreFloatToPlayerPrefs("sfx_on_status", value);
}

// Planes
int PlaneDataHandler::GetCurrentPlaneId() { return OneIfZero(D::GetIntFromPlayerPrefs("current_plane_id")); }
void PlaneDataHandler::SetCurrentPlaneId(int id) { D::StoreIntToPlayerPrefs("current_plane_id", id); }
// Pitch of plane 2 lives under "2_plane_Pitch_level"; with nothing stored it reads as level 1.
int PlaneDataHandler::GetPlaneUpgradeLevel(PlaneUpgradeType t, int planeId) {
  return OneIfZero(D::GetIntFromPlayerPrefs(S(planeId) + "_plane_" + ToString(t) + "_level"));
}
void PlaneDataHandler::SetPlaneUpgradeLevel(PlaneUpgradeType t, int planeId, int level) {
  D::StoreIntToPlayerPrefs(S(planeId) + "_plane_" + ToString(t) + "_level", level);
}
// No plane counts as purchased by default: even plane 1, which GetCurrentPlaneId falls back to, is
// false until a 1 is stored.
bool PlaneDataHandler::GetPurchaseStatus(int planeId) { return Flag(S(planeId) + "_plane_unlock_status"); }
void PlaneDataHandler::SetPurchaseStatus(int planeId, bool status) {
  D::StoreIntToPlayerPrefs(S(planeId) + "_plane_unlock_status", status ? 1 : 0);
}

// Armory
int ArmoryDataHandler::GetArmoryItemCountById(ArmoryType t, int id) {
  // The key has no order part, so all copies of gun 2 share "Gun_2_count". An absent count stays 0
  // and is not raised to 1.
  return D::GetIntFromPlayerPrefs(std::string(ToString(t)) + "_" + S(id) + "_count");
}
void ArmoryDataHandler::SetArmoryItemCountById(ArmoryType t, int id, int count) {
  D::StoreIntToPlayerPrefs(std::string(ToString(t)) + "_" + S(id) + "_count", count);
}
// Levels belong to a single copy: storing "Gun_2_1_level" leaves "Gun_2_2_level" as it was.
int ArmoryDataHandler::GetArmoryUpgradeLevel(const BasicArmoryProperties& p) {
  return OneIfZero(D::GetIntFromPlayerPrefs(CopyKey(p) + "_level"));
}
void ArmoryDataHandler::SetArmoryUpgradeLevel(const BasicArmoryProperties& p, int level) {
  D::StoreIntToPlayerPrefs(CopyKey(p) + "_level", level);
}
// 0 means that no plane is stored for this copy; it must not go through OneIfZero, which would
// report plane 1.
int ArmoryDataHandler::GetAssignedPlaneId(const BasicArmoryProperties& p) {
  return D::GetIntFromPlayerPrefs(CopyKey(p) + "_plane_id");
}
// Touches the plane entry alone. The slot is written by SetAssignedSlotId, so a full assignment
// takes both calls.
void ArmoryDataHandler::SetAssignedPlaneId(const BasicArmoryProperties& p, int planeId) {
  D::StoreIntToPlayerPrefs(CopyKey(p) + "_plane_id", planeId);
}
// The plane id is part of the key, so a copy remembers one slot per plane: "Gun_2_1_3_slot_id" is
// its slot on plane 3.
int ArmoryDataHandler::GetAssignedSlotId(const BasicArmoryProperties& p, int planeId) {
  return D::GetIntFromPlayerPrefs(CopyKey(p) + "_" + S(planeId) + "_slot_id");
}
void ArmoryDataHandler::SetAssignedSlotId(const BasicArmoryProperties& p, int planeId, int slotId) {
  D::StoreIntToPlayerPrefs(CopyKey(p) + "_" + S(planeId) + "_slot_id", slotId);
}
bool ArmoryDataHandler::GetFirstArmoryUpgradeStatus(ArmoryType t) {
  return Flag(std::string(ToString(t)) + "_first_upgrade_status");
}
void ArmoryDataHandler::SetFirstArmoryUpgradeStatus(ArmoryType t) { SetFlag(std::string(ToString(t)) + "_first_upgrade_status"); }
bool ArmoryDataHandler::GetFirstArmoryPurchaseStatus() { return Flag("first_armory_purchase_status"); }
void ArmoryDataHandler::SetFirstArmoryPurchaseStatus() { SetFlag("first_armory_purchase_status"); }
bool ArmoryDataHandler::GetArmorySlotResetStatus() { return Flag("armory_slots_reset_status"); }
void ArmoryDataHandler::SetArmorySlotResetStatus(bool status) {
  D::StoreIntToPlayerPrefs("armory_slots_reset_status", status ? 1 : 0);
}
// Uses a different key from "Bomb_first_upgrade_status", so this flag and
// GetFirstArmoryUpgradeStatus(ArmoryType::Bomb) can differ.
bool ArmoryDataHandler::GetFirstBombUpgradeStatus() { return Flag("first_bomb_upgrade_status"); }
void ArmoryDataHandler::SetFirstBombUpgradeStatus(bool status) {
  D::StoreIntToPlayerPrefs("first_bomb_upgrade_status", status ? 1 : 0);
}

// Platform features
int PluginDataHandler::GetRateStatus() { return D::GetIntFromPlayerPrefs("playstore_rating_status"); }
void PluginDataHandler::SetRateStatus() { SetFlag("playstore_rating_status"); }
// Hands back the raw integer, unlike the follow and join getters below, which reduce theirs to a
// bool.
int PluginDataHandler::GetShareStatus() { return D::GetIntFromPlayerPrefs("link_share_status"); }
void PluginDataHandler::SetShareStatus() { SetFlag("link_share_status"); }
int PluginDataHandler::GetMoreGamesInstallStatus() { return D::GetIntFromPlayerPrefs("more_games_install_status"); }
void PluginDataHandler::SetMoreGamesInstallStatus() { SetFlag("more_games_install_status"); }
bool PluginDataHandler::GetInstagramFollowStatus() { return Flag("instagram_follow_status"); }
void PluginDataHandler::SetInstagramFollowStatus() { SetFlag("instagram_follow_status"); }
bool PluginDataHandler::GetYouTubeSubscribeStatus() { return Flag("youtube_subscribe_status"); }
void PluginDataHandler::SetYouTubeSubscribeStatus() { SetFlag("youtube_subscribe_status"); }
bool PluginDataHandler::GetDiscordJoinStatus() { return Flag("discord_join_status"); }
void PluginDataHandler::SetDiscordJoinStatus() { SetFlag("discord_join_status"); }
bool PluginDataHandler::GetFirstTimeNotificationPermissionRequestStatus() {
  return Flag("first_notification_permission_request_status");
}
void PluginDataHandler::SetFirstTimeNotificationPermissionRequestStatus() {
  SetFlag("first_notification_permission_request_status");
}
std::string PluginDataHandler::GetGemDailyRewardClaimTime() { return D::GetStringFromPlayerPrefs("gem_daily_reward_enabled_time"); }
void PluginDataHandler::SetGemDailyRewardClaimTime(const std::string& t) {
  D::StoreStringToPlayerPrefs("gem_daily_reward_enabled_time", t);
}
int PluginDataHandler::GetGemRewardCollectCount() { return D::GetIntFromPlayerPrefs("gem_reward_collect_count"); }
void PluginDataHandler::SetGemRewardCollectCount(int n) { D::StoreIntToPlayerPrefs("gem_reward_collect_count", n); }

// Generic accessor limited to its key list.
int PlayerPrefDataHandler::Get(const std::string& key) const {
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return D::GetIntFromPlayerPrefs(key);
  // The 0 returned next equals that of a listed key with no value, so the log is what tells the
  // two apart.
  engine::Log::Error("No data found for key: " + key);
  return 0;
}

// Writes nothing for an unlisted key; the caller gets no return value, just the logged error.
void PlayerPrefDataHandler::Set(const std::string& key, int value) const {
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
    D::StoreIntToPlayerPrefs(key, value);
    return;
  }
  engine::Log::Error("No key found to set the data: " + key);
}
