/*
 * Walks the armory screen records and the weapon records side by side and reports the first
 * mismatch or gap it meets.
 */
#include "menu/ArmoryUIData.h"

std::string ValidateArmoryUIDatas(const char* kind, const std::vector<ArmoryUIData>& uiDatas,
                                  const std::vector<const ArmoryData*>& records) {
  const std::string k(kind);
  // Runs to the end of the longer list: 3 weapon records against 4 screen records reach index 3
  // with r null, which reports the surplus screen record.
  for (size_t i = 0; i < records.size() || i < uiDatas.size(); ++i) {
    const ArmoryData* r = i < records.size() ? records[i] : nullptr;
    const std::string at = r ? k + " " + std::to_string(r->id) + " \"" + r->displayName + "\": " : "";
    if (!r) return k + " screen record " + std::to_string(uiDatas[i].id) + " has no weapon record";
    if (i >= uiDatas.size()) return at + "has no armory screen record";
    const ArmoryUIData& u = uiDatas[i];
    if (u.id != r->id) return at + "armory screen record has id " + std::to_string(u.id);
    if (u.displayName.empty()) return at + "displayName is empty";
    if (u.description.empty()) return at + "no armory description for this id";
    if (!u.icon.Valid()) return at + "no armory picture for this id";
  }
  return "";
}
