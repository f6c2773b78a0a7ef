#pragma once
// UI motion shared by the menus and the level's end screens: a number counting up in a text, and
// coins or gems scattered from a point and flown to a counter. Both run on real time, so they play
// on while the game is paused or slowed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class UIAnimationHelper {
 public:
  // The text shows prefix + the whole part of the running value + postFix, from startingNumber to
  // exactly endingNumber over `duration` seconds on the default curve.
  static engine::Tween PlayNumberTextIncreaseAnimationForCollectAnimation(
      engine::ui::Text* numberText, int startingNumber, int endingNumber, float duration,
      const std::optional<std::string>& prefix, const std::string& postFix,
      std::function<void()> OnCompelete = nullptr);

  // Shows the parent at spawnPosition; every item jumps to a random spot near it, then flies to
  // targetPosition, each 0.1 s after the one before. After (n - 1) * 0.1 + 1.5 s the parent hides.
  static void PlayCollectAnimation(engine::ui::RectTransform* itemParentTrans,
                                   const std::vector<engine::ui::RectTransform*>& itemTransforms,
                                   const engine::Vec3& spawnPosition, const engine::Vec3& targetPosition,
                                   std::function<void()> onItemReachedTargetPosition = nullptr,
                                   std::function<void()> OnComplete = nullptr);

  // Text of a count-up at curve value t (0..1); exposed for the screens that format alike.
  static std::string CountText(int startingNumber, int endingNumber, float t, const std::string& prefix,
                               const std::string& postFix);

  static constexpr float kItemStagger = 0.1f;
  static constexpr float kScatterTime = 0.5f;
  static constexpr float kFlyTime = 1.f;
  static constexpr float kScatterRange = 100.f;
};
