#pragma once
// Authored record of one plane: its three upgradeable statistics and its weapon slots.
#include <vector>

#include "engine/core/Math.h"
#include "foundation/ItemTypes.h"
#include "menu/ItemData.h"

struct PlaneArmorySlotConfigData {
  int id = 0;  // slot number, unique within the plane
  engine::Vec3 armoryAttachPositionToPlane{0.f};  // local to the plane model
  ArmorySlotType armorySlotType = ArmorySlotType::Common;
};

struct PlaneData : ItemData {
  struct PlaneUpgradeProperties {
    float UpgradeValue = 0.f;  // the statistic at this level
    int NextUpgradeCost = 0;   // coins from this level to the next
  };

  // Purchasable once the campaign level is greater than this.
  int unlockLevel = 0;
  std::vector<PlaneUpgradeProperties> speedUpgradeDatas;   // units per second; entry k - 1 is level k
  std::vector<PlaneUpgradeProperties> pitchUpgradeDatas;   // turn rate, degrees per second
  std::vector<PlaneUpgradeProperties> healthUpgradeDatas;  // maximum health
  std::vector<PlaneArmorySlotConfigData> slotConfigDatas;

  int UnlockLevel() const { return unlockLevel; }
  const std::vector<PlaneArmorySlotConfigData>& SlotConfigDatas() const { return slotConfigDatas; }

  // nullptr for a level outside 1..GetMaxUpgradeCount(type) or a value that is none of the three types.
  const PlaneUpgradeProperties* GetUpgradeDataByLevel(PlaneUpgradeType type, int level) const {
    const auto* list = ListOf(type);
    if (list == nullptr || level < 1 || level > static_cast<int>(list->size())) return nullptr;
    return &(*list)[static_cast<size_t>(level - 1)];
  }
  int GetMaxUpgradeCount(PlaneUpgradeType type) const {
    const auto* list = ListOf(type);
    return list == nullptr ? 0 : static_cast<int>(list->size());
  }
  // The first slot with this id, or nullptr.
  const PlaneArmorySlotConfigData* GetSlotConfigDataBySlotId(int slotId) const {
    for (const auto& slot : slotConfigDatas) {
      if (slot.id == slotId) return &slot;
    }
    return nullptr;
  }

 private:
  const std::vector<PlaneUpgradeProperties>* ListOf(PlaneUpgradeType type) const {
    switch (type) {
      case PlaneUpgradeType::Speed: return &speedUpgradeDatas;
      case PlaneUpgradeType::Pitch: return &pitchUpgradeDatas;
      case PlaneUpgradeType::Health: return &healthUpgradeDatas;
    }
    return nullptr;
  }
};
