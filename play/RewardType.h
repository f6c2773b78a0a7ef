#pragma once
#include <cstdint>

// What a reward entry grants.
enum class RewardType : int32_t { Coin = 0, Gem = 1, Armory = 2, Plane = 3 };
