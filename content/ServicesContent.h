#pragma once
// The platform services of the run on their stand-ins: analytics with the crash reporter, and the
// per-scene analytics listeners.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

class ArmoryManager;
class GameUIManager;
class PlaneManager;
class IConnectivityProbe;
class InternetAvailabilityManager;
class NotificationManager;
namespace engine::ui {
class Button;
class RectTransform;
class Slider;
}  // namespace engine::ui

// How the stand-ins answer for the system, from the command line.
struct PlatformAnswers {
  std::string notificationPermission = "granted";  // granted, denied or ask
  int openedFromNotification = -1;
  bool headless = false;
};

// Analytics into analytics.jsonl in the data folder; the FirebaseManager on a persistent object.
void InstallAnalytics(engine::World& world, const std::filesystem::path& dataDir, const std::string& version);
// The campaign level's analytics, hooked to the ad buttons of its screens.
void AddCampaignAnalytics(engine::World& world, GameUIManager* screens);
// A challenge scene's analytics.
void AddChallengeAnalytics(engine::World& world);
// Notifications on the desktop stand-in (notifications.json in the data folder), delivered while
// the game runs.
void InstallNotifications(engine::World& world, const std::filesystem::path& dataDir, const PlatformAnswers& answers);

// The main menu's reminders and analytics. The settings button asks for the notification
// permission; the sliders are the settings' music and sounds sliders (either may be null).
struct MenuServiceRefs {
  PlaneManager* planeManager = nullptr;
  ArmoryManager* armoryManager = nullptr;
  engine::ui::Button* settingsButton = nullptr;
  engine::ui::Slider* musicSlider = nullptr;
  engine::ui::Slider* soundsSlider = nullptr;
  engine::ui::Button* gemDailyRewardButton = nullptr;
  int levelToShowChallengesButtonFrom = 6;
  int levelToShowDailyRewardsButtonFrom = 8;
  std::vector<int> challengesUnlockLevelInOrder;
};
NotificationManager* AddMenuServices(engine::World& world, const MenuServiceRefs& refs);

// Pages, mails, reviews and shares: the browser and clipboard in a window, outbox.jsonl in the
// data folder for unattended runs (where `shareResult`, "done" or "cancel", answers each share).
void InstallLinks(const std::filesystem::path& dataDir, bool unattended, const std::string& shareResult);

// The connectivity watch on a persistent object, with its full-screen no-internet panel.
InternetAvailabilityManager* InstallConnectivityWatch(engine::World& world, std::shared_ptr<IConnectivityProbe> probe);
