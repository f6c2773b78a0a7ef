/*
 * Computes eased progress from linear progress. Evaluate pins both ends, then picks one closed
 * formula for the interval between them; OutBounce is split out because it needs four pieces.
 * Nothing here keeps state.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness. Since n equals d * d, the first reaches 1 at t = 1 / d; each
// later one is centred on its own low point and lifted to touch 1 again. The second bottoms out at
// 0.75, and at its edges 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

// The negated first test also catches NaN, which comes out as 0 instead of spreading into the
// target.
float Evaluate(Ease ease, float t) {
  // The ends are pinned so float error in a formula never moves a finished value.
  if (!(t > 0.f)) return 0.f;
  if (t >= 1.f) return 1.f;
  const float u = 1.f - t;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) * 0.5f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - u * u;
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.f - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.f - u * u * u * u * u;
    case Ease::InOutQuint: return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - 16.f * u * u * u * u * u;
    // Negative until t is about 0.63, with a low of about -0.1 near t = 0.42; that dip is the pull
    // back before the move.
    case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1.f - ((kBack + 1.f) * u * u * u - kBack * u * u);
    case Ease::InOutBack: {
      if (t < 0.5f) {
        const float x = 2.f * t;
        return x * x * ((kBackInOut + 1.f) * x - kBackInOut) * 0.5f;
      }
      const float x = 2.f * t - 2.f;
      return (x * x * ((kBackInOut + 1.f) * x + kBackInOut) + 2.f) * 0.5f;
    }
    case Ease::OutBounce: return OutBounce(t);
    // A sine of period 0.3 under a decaying power of two. At t = 1 the formula alone would give
    // about 1.0005, so the pinned end matters here.
    case Ease::OutElastic: {
      constexpr float c = 2.f * kPi / 3.f;
      return std::pow(2.f, -10.f * t) * std::sin((10.f * t - 0.75f) * c) + 1.f;
    }
  }
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuint: return "InQuint";
    case Ease::OutQuint: return "OutQuint";
    case Ease::InOutQuint: return "InOutQuint";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::OutBounce: return "OutBounce";
    case Ease::OutElastic: return "OutElastic";
  }
  return "?";
}

}  // namespace engine
