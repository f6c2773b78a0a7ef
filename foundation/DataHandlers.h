/*
 * Groups static getters and setters for saved values by area of the game, so callers name a value
 * instead of a store key. These need no instance and no set-up call. PlayerPrefDataHandler
 * differs: an instance carries a list of keys and its caller supplies the key. Armory calls
 * identify one weapon copy by BasicArmoryProperties, or a whole item by type and id.
 */
#pragma once
// Accessors that own each stored key. They hold no state: every call goes to the store.
#include <string>
#include <vector>

#include "foundation/ItemTypes.h"

class LevelDataHandler {
 public:
  static int GetCurrentLevel();
  static void SetCurrentLevel(int level);
  static int GetChallengesWinStatus(int challengeId);
  // Takes no status: a win can be recorded here but not withdrawn.
  static void SetChallengesWinStatus(int challengeId);
  static std::string GetChallengePlayedTime(int challengeId);
  static void SetChallengePlayedTime(int challengeId, const std::string& dateTimeString);
  static bool GetChallengeRetryStatus();
  static void SetChallengeRetryStatus();
};

class CurrencyDataHandler {
 public:
  static int GetCoinCount();
  static void SetCoinCount(int coinCount);
  static int GetGemCount();
  static void SetGemCount(int gemCount);
};

class SettingsDataHandler {
 public:
  static float GetMusicVolume();
  // Also marks the volume as set, which ends the default. The marker accessors are private, so
  // outside callers cannot change one without the other.
  static void SetMusicVolume(float value);
  static float GetSfxVolume();
  static void SetSfxVolume(float value);

 private:
  static int GetFirstTimeMusicVolumeSetStatus();
  static void SetFirstTimeMusicVolumeSetStatus();
  static int GetFirstTimeSfxVolumeSetStatus();
  static void SetFirstTimeSfxVolumeSetStatus();
};

class PlaneDataHandler {
 public:
  static int GetCurrentPlaneId();
  static void SetCurrentPlaneId(int id);
  static int GetPlaneUpgradeLevel(PlaneUpgradeType planeUpgradeType, int planeId);
  // The level is stored as passed, yet a stored 0 reads back as 1.
  static void SetPlaneUpgradeLevel(PlaneUpgradeType planeUpgradeType, int planeId, int level);
  static bool GetPurchaseStatus(int planeId);
  static void SetPurchaseStatus(int planeId, bool status);
};

class ArmoryDataHandler {
 public:
  // Inline and not const: the whole program shares one variable, so an assignment anywhere changes
  // what later readers see.
  static inline int FirstArmoryUnlockLevel = 2;
  static inline int SecondArmoryUnlockLevel = 18;

  static int GetArmoryItemCountById(ArmoryType armoryType, int id);
  static void SetArmoryItemCountById(ArmoryType armoryType, int id, int count);
  static int GetArmoryUpgradeLevel(const BasicArmoryProperties& basicArmoryProperties);
  static void SetArmoryUpgradeLevel(const BasicArmoryProperties& basicArmoryProperties, int level);
  static int GetAssignedPlaneId(const BasicArmoryProperties& basicArmoryProperties);
  static void SetAssignedPlaneId(const BasicArmoryProperties& basicArmoryProperties, int planeId);
  // planeId selects whose slot is read; it need not be the plane last given to SetAssignedPlaneId.
  static int GetAssignedSlotId(const BasicArmoryProperties& basicArmoryProperties, int planeId);
  static void SetAssignedSlotId(const BasicArmoryProperties& basicArmoryProperties, int planeId, int slotId);
  static bool GetFirstArmoryUpgradeStatus(ArmoryType armoryType);
  static void SetFirstArmoryUpgradeStatus(ArmoryType armoryType);
  static bool GetFirstArmoryPurchaseStatus();
  static void SetFirstArmoryPurchaseStatus();
  static bool GetArmorySlotResetStatus();
  // Can be lowered again by passing false, unlike the first-purchase flag.
  static void SetArmorySlotResetStatus(bool status);
  static bool GetFirstBombUpgradeStatus();
  static void SetFirstBombUpgradeStatus(bool status);
};

class PluginDataHandler {
 public:
  static int GetRateStatus();
  static void SetRateStatus();
  static int GetShareStatus();
  static void SetShareStatus();
  static int GetMoreGamesInstallStatus();
  static void SetMoreGamesInstallStatus();
  static bool GetInstagramFollowStatus();
  static void SetInstagramFollowStatus();
  static bool GetYouTubeSubscribeStatus();
  static void SetYouTubeSubscribeStatus();
  static bool GetDiscordJoinStatus();
  static void SetDiscordJoinStatus();
  static bool GetFirstTimeNotificationPermissionRequestStatus();
  static void SetFirstTimeNotificationPermissionRequestStatus();
  static std::string GetGemDailyRewardClaimTime();
  // The text is kept in whatever format the caller uses.
  static void SetGemDailyRewardClaimTime(const std::string& time);
  static int GetGemRewardCollectCount();
  static void SetGemRewardCollectCount(int count);
};

// A data asset listing the keys that generic tools may read and write.
class PlayerPrefDataHandler {
 public:
  // Searched on each Get and Set, so a change to the list takes effect at the next call.
  std::vector<std::string> keys;
  int Get(const std::string& key) const;
  void Set(const std::string& key, int value) const;
};
