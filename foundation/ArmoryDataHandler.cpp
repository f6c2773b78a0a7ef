/*
 * Builds the text keys under which armory progress is stored and reads or writes one value per
 * call. Setters store numbers as given; the range limits are passed only by the getters. Each
 * getter and its setter must build the same key, since a changed key no longer finds values
 * already saved.
 */
#include "foundation/ArmoryDataHandler.h"

#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

namespace {
// Identifies one owned copy by type, id and order: id 3 with order 1 gives the type's text
// followed by "_3_1". Level, plane and slot keys all start with it.
std::string CopyKey(const BasicArmoryProperties& p) {
  return std::string(ToString(p.GetArmoryType())) + "_" + S(p.Id()) + "_" + S(p.Order());
}
}  // namespace

int ArmoryDataHandler::GetArmoryItemCountById(ArmoryType t, int id) {
  // Keyed by type and id without the order, so all copies of an item share one count.
  return BoundedInt(std::string(ToString(t)) + "_" + S(id) + "_count", 0, kMaxItemCount);
}
void ArmoryDataHandler::SetArmoryItemCountById(ArmoryType t, int id, int count) {
  D::StoreIntToPlayerPrefs(std::string(ToString(t)) + "_" + S(id) + "_count", count);
}
int ArmoryDataHandler::GetArmoryUpgradeLevel(const BasicArmoryProperties& p) {
  return BoundedOneIfZero(CopyKey(p) + "_level", kMaxItemLevel);
}
void ArmoryDataHandler::SetArmoryUpgradeLevel(const BasicArmoryProperties& p, int level) {
  D::StoreIntToPlayerPrefs(CopyKey(p) + "_level", level);
}
int ArmoryDataHandler::GetAssignedPlaneId(const BasicArmoryProperties& p) {
  return BoundedInt(CopyKey(p) + "_plane_id", 0, kMaxPlaneId);
}
void ArmoryDataHandler::SetAssignedPlaneId(const BasicArmoryProperties& p, int planeId) {
  D::StoreIntToPlayerPrefs(CopyKey(p) + "_plane_id", planeId);
}
int ArmoryDataHandler::GetAssignedSlotId(const BasicArmoryProperties& p, int planeId) {
  // The plane id is part of the key, so a copy keeps a separate slot for each plane. For id 3,
  // order 1 and plane 5 the key ends in "_3_1_5_slot_id"; assigning another plane leaves that
  // entry in place.
  return BoundedInt(CopyKey(p) + "_" + S(planeId) + "_slot_id", 0, kMaxSlotId);
}
void ArmoryDataHandler::SetAssignedSlotId(const BasicArmoryProperties& p, int planeId, int slotId) {
  D::StoreIntToPlayerPrefs(CopyKey(p) + "_" + S(planeId) + "_slot_id", slotId);
}
bool ArmoryDataHandler::GetFirstArmoryUpgradeStatus(ArmoryType t) {
  return Flag(std::string(ToString(t)) + "_first_upgrade_status");
}
// Takes no value, unlike the setters with a bool, so this class offers no way to clear the mark.
void ArmoryDataHandler::SetFirstArmoryUpgradeStatus(ArmoryType t) { SetFlag(std::string(ToString(t)) + "_first_upgrade_status"); }
bool ArmoryDataHandler::GetFirstArmoryPurchaseStatus() { return Flag("first_armory_purchase_status"); }
void ArmoryDataHandler::SetFirstArmoryPurchaseStatus() { SetFlag("first_armory_purchase_status"); }
bool ArmoryDataHandler::GetArmorySlotResetStatus() { return Flag("armory_slots_reset_status"); }
void ArmoryDataHandler::SetArmorySlotResetStatus(bool status) {
  D::StoreIntToPlayerPrefs("armory_slots_reset_status", status ? 1 : 0);
}
bool ArmoryDataHandler::GetFirstBombUpgradeStatus() { return Flag("first_bomb_upgrade_status"); }
void ArmoryDataHandler::SetFirstBombUpgradeStatus(bool status) {
  D::StoreIntToPlayerPrefs("first_bomb_upgrade_status", status ? 1 : 0);
}
