#pragma once
#include "engine/core/World.h"

struct GameContent;

// Puts the game's scenes into the build list, in build-index order:
// 0 start-up loader, 1 campaign level, 2 main menu.
void RegisterScenes(engine::World& world, const GameContent& content);

void BuildLoaderScene(engine::Scene& scene);
void BuildLevelScene(engine::Scene& scene, const GameContent& content);
void BuildMenuScene(engine::Scene& scene);
