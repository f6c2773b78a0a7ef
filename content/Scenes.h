#pragma once
#include "engine/core/World.h"

struct GameContent;

// Every template the scenes instantiate: terrain pieces, planes, weapons, enemies with their pools,
// and the backdrop. The layers must be defined first.
void BuildGameTemplates(engine::World& world, GameContent& content);

// Puts the game's scenes into the build list, in build-index order:
// 0 start-up loader, 1 campaign level, 2 main menu, 3 and up the challenges (id = index - 2).
void RegisterScenes(engine::World& world, const GameContent& content);

void BuildLoaderScene(engine::Scene& scene);
void BuildLevelScene(engine::Scene& scene, const GameContent& content);
void BuildMenuScene(engine::Scene& scene, const GameContent& content);
// Challenge `challengeId` (1-based) from content.data.challenges.
void BuildChallengeScene(engine::Scene& scene, const GameContent& content, int challengeId);
