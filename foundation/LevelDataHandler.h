/*
 * Offers static access to the current level and to challenge results; the win and retry setters
 * take no value to store.
 */
#pragma once
#include <string>

class LevelDataHandler {
 public:
  static int GetCurrentLevel();
  static void SetCurrentLevel(int level);
  static int GetChallengesWinStatus(int challengeId);
  static void SetChallengesWinStatus(int challengeId);
  static std::string GetChallengePlayedTime(int challengeId);
  static void SetChallengePlayedTime(int challengeId, const std::string& dateTimeString);
  static bool GetChallengeRetryStatus();
  static void SetChallengeRetryStatus();
};
