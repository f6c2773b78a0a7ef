#pragma once
// The in-game tutorial of the campaign level: the direction arrow and the ghost plane riding on
// the player's plane, the focus rings, the "destroy" instruction and the bomb button wiggle.
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

class CampaignGameManager;
class EnemyManager;
class InGameTutorialManager;
namespace engine {
class Camera;
namespace ui {
class Button;
}
}  // namespace engine

struct TutorialRefs {
  CampaignGameManager* gameManager = nullptr;
  EnemyManager* enemyManager = nullptr;
  engine::Camera* mainCamera = nullptr;
  engine::ui::RectTransform* hudCanvas = nullptr;  // gets the instruction text
  engine::ui::Button* bombButton = nullptr;        // wiggled by the bomb hint
};

InGameTutorialManager* AddInGameTutorial(engine::World& world, const TutorialRefs& refs);
