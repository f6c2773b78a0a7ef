#pragma once
#include "engine/core/World.h"

// Puts the game's scenes into the build list, in build-index order.
void RegisterScenes(engine::World& world);
