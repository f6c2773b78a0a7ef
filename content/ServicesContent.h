#pragma once
// The platform services of the run on their stand-ins: analytics with the crash reporter, and the
// per-scene analytics listeners.
#include <filesystem>
#include <string>

#include "engine/core/World.h"

class GameUIManager;

// Analytics into analytics.jsonl in the data folder; the FirebaseManager on a persistent object.
void InstallAnalytics(engine::World& world, const std::filesystem::path& dataDir, const std::string& version);
// The campaign level's analytics, hooked to the ad buttons of its screens.
void AddCampaignAnalytics(engine::World& world, GameUIManager* screens);
// A challenge scene's analytics.
void AddChallengeAnalytics(engine::World& world);
