/*
 * Checks the easing curves as plain functions from t to progress. One pass over the whole enum
 * pins both ends and the clamping, a table compares chosen points with worked-out values, and a
 * fine scan measures the OutBack overshoot.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast relies on the Ease values running from 0 to kEaseCount - 1 without gaps.
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(EaseName(e));
    EXPECT_EQ(Evaluate(e, 0.f), 0.f);
    EXPECT_EQ(Evaluate(e, 1.f), 1.f);
    // Out-of-range input is clamped, so a loop boundary overshoot never leaks.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.f);
  }
}

TEST(Ease, Midpoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1.f - std::sqrt(0.5f)) * 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuint, 0.5f, 1.f / 32.f},
      {Ease::OutQuint, 0.5f, 31.f / 32.f},
      {Ease::InOutQuint, 0.75f, 1.f - 1.f / 64.f},
      {Ease::InBack, 0.5f, -0.0876975f},    // dips below 0
      {Ease::OutBack, 0.5f, 1.0876975f},    // overshoots 1 with s = 1.70158
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},
      {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " t=" + std::to_string(c.t));
    // The tolerance absorbs float rounding in the curves, unlike the end points above, which must
    // match exactly.
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, OutBackPeaksNearTenPercentOvershoot) {
  float peak = 0.f;
  // The OutBack maximum lies near t = 0.58, so steps of 0.001 land close enough to find it.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 1000.f));
  EXPECT_NEAR(peak, 1.1f, 0.001f);
}

}  // namespace
}  // namespace engine
