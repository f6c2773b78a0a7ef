#pragma once
// One owned weapon copy with its upgrade level and its place: a plane slot, or an inventory
// position when planeId is 0. Every change goes straight to the preference store.
#include <string>

#include "foundation/ItemTypes.h"

class ArmoryItemData {
 public:
  // Reads the copy's plane id, then its level, then its slot for that plane id.
  static ArmoryItemData FromStorage(const BasicArmoryProperties& properties);
  // A new copy: stores the plane id, the level, the slot (for that plane id) and then the
  // copy's order as the owned count of its type and id.
  static ArmoryItemData CreateNew(const BasicArmoryProperties& properties, int planeId, int level, int slotId);

  const BasicArmoryProperties& GetBasicArmoryProperties() const { return basicArmoryProperties_; }
  int Level() const { return level_; }
  int PlaneId() const { return planeId_; }
  int SlotId() const { return slotId_; }

  void SetPlaneId(int planeId);
  // Stored under the current plane id: move an item by setting its plane first, then its slot.
  void SetSlotId(int slotId);
  // One level up, stored.
  void UpdateUpgradeData();
  // What the event trace shows of the copy.
  std::string TraceJson() const;

 private:
  ArmoryItemData(const BasicArmoryProperties& properties, int planeId, int level, int slotId)
      : basicArmoryProperties_(properties), level_(level), planeId_(planeId), slotId_(slotId) {}

  BasicArmoryProperties basicArmoryProperties_;
  int level_;
  int planeId_;
  int slotId_;
};
