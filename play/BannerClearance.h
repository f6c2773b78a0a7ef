#pragma once
// The campaign shows a banner ad in the top right corner once the level ends, right where the coin
// box stands while the win and lose panels count the coins into it. At the level's end the box
// slides left, clear of the banner, and stays there (the banner stays up after a revive too).
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

class ClearOfLevelEndBanner : public engine::Behaviour<ClearOfLevelEndBanner> {
 public:
  std::vector<engine::Ref<engine::ui::RectTransform>> targets;  // moved together
  float shift = 0;                                              // layout units to the left

  bool Moved() const { return moved_; }
  void MoveClear();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool moved_ = false;
};
