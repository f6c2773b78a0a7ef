#pragma once
// The menu tutorial as the menu scene builds it: the spotlight canvas ("MenuTutorialCanvas/Focus"),
// the fifteen focus sequences, the slot placeholder template, the guards of the buttons kept dead
// while the free gun is fitted, and the scene's starts of the purchase and daily-reward chains.
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

class ArmoryManager;
class ArmoryUIManager;
class DailyRewardsWindow;
class MenuTutorialManager;
class MenuUIManager;

namespace content {
struct MenuTutorialInputs {
  ArmoryManager* armoryManager = nullptr;
  ArmoryUIManager* armoryUIManager = nullptr;
  MenuUIManager* menuUIManager = nullptr;
  engine::ui::RectTransform* menuSafeArea = nullptr;    // MenuCanvas/SafeArea
  engine::ui::RectTransform* armorySafeArea = nullptr;  // ArmoryCanvas/SafeArea
  engine::ui::Button* upgradeButton = nullptr;          // the hangar's upgrade button
  engine::ui::Button* planeUpgradeBackButton = nullptr;
  engine::ui::Button* playButton = nullptr;
  engine::ui::Button* armoryButton = nullptr;
  engine::ui::Button* dailyRewardsButton = nullptr;
  DailyRewardsWindow* dailyRewardsWindow = nullptr;
};

// Hint lines the sequences show (table texts).
extern const char* const kMenuTutorialHints[];
extern const size_t kMenuTutorialHintCount;

// Call before the menu's managers are switched on: the tutorial must hear the armory's load.
MenuTutorialManager* BuildMenuTutorial(engine::World& w, const MenuTutorialInputs& in);
}  // namespace content
