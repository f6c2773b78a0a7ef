/*
 * Draws every number from one Mersenne Twister, created on first use and seeded from the clock, so
 * a call to Seed fixes the sequence that follows.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 gen{static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  return gen;
}
}  // namespace

void Seed(uint64_t seed) { Gen().seed(seed); }
void SeedFromClock() { Gen().seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())); }

float Value() {
  // 24 random bits over 2^24 - 1 reaches 1.0 exactly.
  return static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int maxExclusive) {
  // Also keeps the distribution's bounds valid: it includes both ends, so Range(0, 3) asks for 0
  // to 2.
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(Gen());
}

bool Chance(float p) { return Value() < p; }
}  // namespace engine::Random
