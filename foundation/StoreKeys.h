#pragma once
// Small helpers shared by the stored-value accessors, and the range of every stored value.
// The store is outside input (a tampered file, an old build, a debug tool): every read is bounded
// here, a value out of range is clamped with one warning line, and nothing past a range reaches
// the game's arithmetic.
#include <cstddef>
#include <string>

#include "foundation/DataUtility.h"

namespace storekeys {

// Ranges far beyond any real progress, small enough that adding a reward or a level never overflows.
constexpr int kMaxLevel = 10000;            // current_level
constexpr int kMaxPlaneId = 64;             // current_plane_id, a copy's fitted plane
constexpr int kMaxStatisticLevel = 100;     // a plane's speed, pitch or health level
constexpr int kMaxItemCount = 100;          // copies of one weapon owned
constexpr int kMaxItemLevel = 100;          // a weapon copy's upgrade level
constexpr int kMaxSlotId = 10000;           // a slot on a plane or an inventory position
constexpr int kMaxCurrency = 2147483647;    // coins, gems: rewards saturate at the largest int
constexpr int kMaxCollectCount = 1000000;   // gem gifts collected
constexpr int kMaxLanguageIndex = 63;       // selected_language_index
constexpr float kMaxVolume = 0.5f;          // stored volumes: a third of the slider, 0.5 plays at full
constexpr size_t kMaxTimeText = 64;         // a stored date-time text

inline std::string S(int v) { return std::to_string(v); }
inline int OneIfZero(int v) { return v == 0 ? 1 : v; }

// The integer under `key` (0 when absent), clamped to [min, max] with one warning line.
int BoundedInt(const std::string& key, int min, int max);
// As BoundedInt, for keys whose absent or stored 0 reads as 1.
int BoundedOneIfZero(const std::string& key, int max);
// A 0/1 flag: only a stored 1 is set; anything but 0 or 1 reads 0 with one warning line.
int FlagInt(const std::string& key);
inline bool Flag(const std::string& key) { return FlagInt(key) == 1; }
inline void SetFlag(const std::string& key) { DataUtility::StoreIntToPlayerPrefs(key, 1); }
// The float under `key`, clamped to [min, max]; a non-finite value reads as `fallback`, with a warning.
float BoundedFloat(const std::string& key, float min, float max, float fallback);
// A round-trip ("o" / "O") date-time text, or empty when absent or not of that form (with a warning).
std::string RoundTripTime(const std::string& key);
// Any date-time text of bounded length, or empty (with a warning) when longer.
std::string BoundedTimeText(const std::string& key);

// True for the ISO 8601 form "2026-12-22T19:00:00.0000000+00:00" (fraction and offset optional, Z allowed).
bool IsRoundTripTime(const std::string& text);

// Keys that components read directly, bounded the same way.
// -1 follows the device; anything else outside the table reads as 0 (English), with one warning.
int SelectedLanguageIndex(int languageCount = kMaxLanguageIndex + 1);
inline bool DailyRewardClaimed(int day) { return Flag("reward_claimed_" + S(day)); }
inline std::string SignUpTime() { return BoundedTimeText("sign_up_time"); }

}  // namespace storekeys
