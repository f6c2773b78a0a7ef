#pragma once
// The ground around the level strip: the sea on ship levels, otherwise a plain in the strip's
// biome (farmland, autumn, desert, snow) with trees and rocks out to the hills, so no point the
// plane can reach looks unfinished. Diving into either is a crash like any ground.
#include "engine/core/World.h"

// The biome of a campaign level: the terrain texture index the generator will pick (0 farmland,
// 1 autumn, 2 winter, 3 desert), or -1 on a ship level.
int LevelBiome(int level, int textureCount);
void AddWorldFloor(engine::World& w, int level, int textureCount);
