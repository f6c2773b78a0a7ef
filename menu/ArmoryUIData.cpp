#include "menu/ArmoryUIData.h"

std::string ValidateArmoryUIDatas(const char* kind, const std::vector<ArmoryUIData>& uiDatas,
                                  const std::vector<const ArmoryData*>& records) {
  const std::string k(kind);
  if (uiDatas.size() != records.size())
    return k + " screen records: " + std::to_string(uiDatas.size()) + " for " + std::to_string(records.size()) +
           " weapon records";
  for (size_t i = 0; i < uiDatas.size(); ++i) {
    const ArmoryUIData& u = uiDatas[i];
    const std::string at = k + " screen record " + std::to_string(i + 1) + ": ";
    if (!records[i] || u.id != records[i]->id)
      return at + "id " + std::to_string(u.id) + ", expected " + std::to_string(records[i] ? records[i]->id : 0);
    if (u.displayName.empty()) return at + "displayName is empty";
    if (u.description.empty()) return at + "description is empty";
    if (!u.icon.Valid()) return at + "icon is missing";
  }
  return "";
}
