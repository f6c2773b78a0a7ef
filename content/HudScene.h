#pragma once
// The level's screens: HUD, bomb button with cooldown widgets, and the win, revive and lose panels.
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

class GameUIManager;
class RewardManager;
class EnemyManager;
class GameManager;
class ArmoryBuilder;
namespace engine {
class FeedbackPlayer;
}

struct ScreenRefs {
  RewardManager* rewardManager = nullptr;
  EnemyManager* enemyManager = nullptr;
  GameManager* gameManager = nullptr;
  ArmoryBuilder* armoryBuilder = nullptr;
  engine::FeedbackPlayer* winFeedback = nullptr;  // gets the step that shows the win panel
  engine::ui::RectTransform* joystick = nullptr;  // the hint hand circles over it
  int challengeId = 0;  // a challenge scene: no damage bar; its lose panel keeps coins and offers OK
};

// The HUD canvas with the on-screen stick, bottom left, and the keys that drive it on a desktop.
struct HudStick {
  engine::ui::RectTransform* canvas = nullptr;
  engine::ui::RectTransform* joystick = nullptr;
};
HudStick AddHudStick(engine::World& world);

GameUIManager* AddGameScreens(engine::World& world, engine::ui::RectTransform& canvas, const ScreenRefs& refs);
