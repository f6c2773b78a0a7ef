/*
 * Fuzzes the plane table parser. An accepted table must have consecutive ids, bounded costs, three
 * usable upgrade lists per plane and slots that can be looked up by id; a refused one must explain
 * itself in one line.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/AuthoredData.h"
#include "fuzz/FuzzCheck.h"

namespace {
// Shared by the speed, pitch and health lists, which obey the same limits. An empty list fails, so
// each statistic has at least one level.
void CheckUpgrades(const std::vector<PlaneData::PlaneUpgradeProperties>& list) {
  FuzzCheck(!list.empty() && list.size() <= 100, "upgrade level count");
  for (const auto& u : list) {
    FuzzCheck(std::isfinite(u.UpgradeValue) && u.UpgradeValue > 0 && u.UpgradeValue <= 10000, "statistic value");
    FuzzCheck(u.NextUpgradeCost >= 0 && u.NextUpgradeCost <= 10000000, "upgrade cost");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<PlaneData> planes;
  std::string error;
  if (!ParsePlaneTable(std::string_view(reinterpret_cast<const char*>(data), size), "planes.json", planes, error)) {
    FuzzCheckErrorLine(error, "planes.json");
    return 0;
  }
  FuzzCheck(!planes.empty() && planes.size() <= 64, "table size");
  for (size_t i = 0; i < planes.size(); ++i) {
    const PlaneData& p = planes[i];
    FuzzCheck(p.id == static_cast<int>(i) + 1, "ids in order");
    FuzzCheck(p.unlockCost >= 0 && p.unlockCost <= 100000 && p.unlockLevel >= 0 && p.unlockLevel <= 10000, "costs");
    CheckUpgrades(p.speedUpgradeDatas);
    CheckUpgrades(p.pitchUpgradeDatas);
    CheckUpgrades(p.healthUpgradeDatas);
    FuzzCheck(!p.slotConfigDatas.empty() && p.slotConfigDatas.size() <= 16, "slot count");
    for (const auto& s : p.slotConfigDatas) {
      FuzzCheck(s.id >= 1 && s.id <= 100, "slot id");
      // Finiteness is tested per axis along with the range, so NaN and infinity are both rejected.
      for (int k = 0; k < 3; ++k)
        FuzzCheck(std::isfinite(s.armoryAttachPositionToPlane[k]) && std::fabs(s.armoryAttachPositionToPlane[k]) <= 100,
                  "slot position");
      // Compares addresses, not contents: if two slots shared an id, the lookup would return the
      // same element for both and one of them would fail here.
      FuzzCheck(p.GetSlotConfigDataBySlotId(s.id) == &s, "slot ids unique");
    }
  }
  return 0;
}
