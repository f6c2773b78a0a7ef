#pragma once
// The ad service for the whole run: the AdManager on a persistent object, over the desktop
// stand-in, with the connectivity probe from the settings.
#include "engine/core/World.h"
#include "services/AdsSettings.h"

class AdManager;

// Unattended runs (headless, autopilot) close every ad at the end of its countdown and never touch
// the network: they count as online, so a seeded run replays exactly.
AdManager* InstallAds(engine::World& world, const AdsSettings& settings, bool unattended);
// For a run that falls back to headless after the ads were installed.
void MakeAdsUnattended(AdManager& ads);
