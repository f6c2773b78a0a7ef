#pragma once
// The one shared random generator. Float ranges include both ends; integer ranges exclude the top.
#include <cstdint>

namespace engine::Random {
void Seed(uint64_t seed);
// Seeds from the clock: the default when no --seed is given.
void SeedFromClock();
float Value();                        // [0, 1]
float Range(float min, float max);    // [min, max]
int Range(int min, int maxExclusive); // [min, max); returns min when max <= min
bool Chance(float p);
}  // namespace engine::Random
