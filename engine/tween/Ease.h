#pragma once
// Penner easing curves. Every curve maps 0 to exactly 0 and 1 to exactly 1, so a finished tween
// lands on its end value.

namespace engine {

enum class Ease : unsigned char {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuint,
  OutQuint,
  InOutQuint,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::OutElastic) + 1;

// t is clamped to [0, 1]. Back and Elastic overshoot in between.
float Evaluate(Ease ease, float t);

const char* EaseName(Ease ease);

}  // namespace engine
