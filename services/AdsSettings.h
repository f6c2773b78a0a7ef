#pragma once
// Build settings of the ad, connectivity and link services, read from assets/settings.json at start.
#include <filesystem>
#include <string>
#include <vector>

#include "services/ConnectivityProbe.h"
#include "services/IAdService.h"
#include "services/LinkSettings.h"

// How the desktop stand-in behaves, so every outcome can be tried by hand.
struct StandInSettings {
  bool fill = true;             // false: every load fails with "no fill"
  bool failToShow = false;      // true: every show fails
  float countdownSeconds = 5;   // how long the viewer must watch for a reward
};

struct AdsSettings {
  std::string interstitialId, rewardedVideoId, bannerId, appOpenId, nativeId;
  std::vector<std::string> testDeviceIds;
  MediationPrivacy privacy;
  float timeToShowNextInterstitialAdInSeconds = 0;
  StandInSettings standIn;
  ProbeSettings probe;
  LinkSettings links;  // the pages and the mail address the menu opens
};

// Reads and checks the whole file. On bad data returns false with one line naming the file, the
// key and what is wrong.
bool LoadAdsSettings(const std::filesystem::path& file, AdsSettings& out, std::string& error);
bool ParseAdsSettings(const std::string& text, AdsSettings& out, std::string& error);
