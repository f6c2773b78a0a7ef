/*
 * Static accessors over a set of statuses plus a claim time and a collect count, callable without
 * an instance. Status setters take no argument, so a caller can mark a status but not ask to clear
 * it.
 */
#pragma once
#include <string>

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
  static void SetGemDailyRewardClaimTime(const std::string& time);
  static int GetGemRewardCollectCount();
  static void SetGemRewardCollectCount(int count);
};
