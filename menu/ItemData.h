#pragma once
// Authored records of the things the player can buy. Tables of them are in id order without gaps:
// id k is entry k - 1.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "menu/ArmoryEnums.h"

struct ItemData {
  int id = 0;  // 1-based within its table
  std::string displayName;
  int unlockCost = 0;  // gems

  // What the event trace shows of a record.
  std::string TraceJson() const {
    return "{\"id\":" + std::to_string(id) + ",\"displayName\":" + engine::EventTrace::Quote(displayName) +
           ",\"unlockCost\":" + std::to_string(unlockCost) + "}";
  }
};

struct ArmoryData : ItemData {
  struct ArmoryUpgradeProperties {
    int NextUpgradeCost = 0;  // coins from this level to the next
    float FireDamageValue = 0.f;
    float FireRateValue = 0.f;  // shots (or drops) per second
  };

  std::vector<ArmoryUpgradeProperties> upgradeDatas;  // entry k - 1 is level k

  // nullptr for a level outside 1..GetMaxUpgradeLevel().
  const ArmoryUpgradeProperties* GetUpgradeData(int level) const {
    if (level < 1 || level > GetMaxUpgradeLevel()) return nullptr;
    return &upgradeDatas[static_cast<size_t>(level - 1)];
  }
  int GetMaxUpgradeLevel() const { return static_cast<int>(upgradeDatas.size()); }
};

struct BombData : ArmoryData {
  BombType bombType = BombType::Normal;
};

struct GunData : ArmoryData {};
