/*
 * Keeps one owned weapon's fields and its stored record in step: a setter changes the field and
 * writes the same value through ArmoryDataHandler at once. The slot is stored under a plane id, so
 * both reading and writing it need the plane id first. Values are passed on as given, without
 * range checks.
 */
#include "menu/ArmoryItemData.h"

#include "foundation/ArmoryDataHandler.h"

ArmoryItemData ArmoryItemData::FromStorage(const BasicArmoryProperties& properties) {
  const int planeId = ArmoryDataHandler::GetAssignedPlaneId(properties);
  const int level = ArmoryDataHandler::GetArmoryUpgradeLevel(properties);
  const int slotId = ArmoryDataHandler::GetAssignedSlotId(properties, planeId);
  return ArmoryItemData(properties, planeId, level, slotId);
}

ArmoryItemData ArmoryItemData::CreateNew(const BasicArmoryProperties& properties, int planeId, int level, int slotId) {
  ArmoryItemData item(properties, planeId, level, slotId);
  ArmoryDataHandler::SetAssignedPlaneId(properties, planeId);
  ArmoryDataHandler::SetArmoryUpgradeLevel(properties, level);
  ArmoryDataHandler::SetAssignedSlotId(properties, planeId, slotId);
  // A new copy is the last one: its order is the new count.
  ArmoryDataHandler::SetArmoryItemCountById(properties.GetArmoryType(), properties.Id(), properties.Order());
  return item;
}

void ArmoryItemData::SetPlaneId(int planeId) {
  planeId_ = planeId;
  ArmoryDataHandler::SetAssignedPlaneId(basicArmoryProperties_, planeId_);
}

void ArmoryItemData::SetSlotId(int slotId) {
  slotId_ = slotId;
  // Moving a copy from plane 2 to inventory place 7 takes SetPlaneId(0), then SetSlotId(7); in the
  // other order the 7 would be written under plane 2.
  ArmoryDataHandler::SetAssignedSlotId(basicArmoryProperties_, planeId_, slotId_);
}

void ArmoryItemData::UpdateUpgradeData() {
  // No upper limit applies here: the maximum level and the payment have to be checked before the
  // call, as ArmoryManager::Upgrade does.
  ++level_;
  ArmoryDataHandler::SetArmoryUpgradeLevel(basicArmoryProperties_, level_);
}

std::string ArmoryItemData::TraceJson() const {
  const BasicArmoryProperties& b = basicArmoryProperties_;
  return std::string("{\"armoryType\":\"") + ToString(b.GetArmoryType()) + "\",\"id\":" + std::to_string(b.Id()) +
         ",\"order\":" + std::to_string(b.Order()) + ",\"level\":" + std::to_string(level_) +
         ",\"planeId\":" + std::to_string(planeId_) + ",\"slotId\":" + std::to_string(slotId_) + "}";
}
