#pragma once
// Where the game asks for its non-rewarded ads: the app-open ad once the start-up loader has one,
// a banner over the level's end panels, and interstitials on the end panels' OK buttons.
#include "engine/core/World.h"

namespace engine::ui {
class Button;
}

// On the start-up loader: shows the app-open ad as soon as one has loaded (given up after a few
// seconds, so a slow or failed load never shows one late over the game).
void AddAppOpenAd(engine::World& world);
// In a level scene: a banner comes up with the end panels and goes with the scene.
void AddLevelEndBanner(engine::World& world);
// The button first asks for an interstitial (from the ad buttons' level on); its own action runs
// at once, the ad covering the screen that follows.
void AddInterstitial(engine::ui::Button& button);
