#pragma once
// One reward entry of the daily calendar.
#include <string>

#include "engine/ui/Types.h"
#include "foundation/ItemTypes.h"
#include "play/RewardType.h"

struct RewardData {
  engine::ui::Sprite icon;
  int count = 0;  // coins or gems; armory copies; plane unlocks
  RewardType rewardType = RewardType::Coin;
  ArmoryType armoryType = ArmoryType::Bomb;  // for Armory
  int id = 0;                                // armory item id, or plane id (1-based)
  std::string itemName;                      // label of Plane rewards
  int day = 1;                               // 1-based
};
