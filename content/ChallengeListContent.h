#pragma once
// The main menu's challenge list panel: a snapping carousel with one entry per challenge (lock,
// open, played and timer panels), the start and back buttons. Opened by `challengeButton`.
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "play/ChallengeGoalType.h"

class MenuChallengeList;

MenuChallengeList* AddChallengeList(engine::World& world, engine::ui::RectTransform& canvas,
                                    const std::vector<ChallengeGoalType>& goals, const std::vector<int>& unlockLevels,
                                    engine::ui::Button* challengeButton);

struct GameContent;
// The list in the menu scene, opened by the menu's CHALLENGES button.
MenuChallengeList* AddMenuChallenges(engine::Scene& scene, const GameContent& content);
