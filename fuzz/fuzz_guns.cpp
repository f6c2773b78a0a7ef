#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/AuthoredData.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<GunData> table;
  std::string error;
  if (!ParseGunTable(std::string_view(reinterpret_cast<const char*>(data), size), "guns.json", table, error)) {
    FuzzCheckErrorLine(error, "guns.json");
    return 0;
  }
  FuzzCheck(!table.empty() && table.size() <= 64, "table size");
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& r = table[i];
    FuzzCheck(r.id == static_cast<int>(i) + 1, "ids in order");
    FuzzCheck(r.unlockCost >= 0 && r.unlockCost <= 100000 && !r.displayName.empty(), "record fields");
    FuzzCheck(r.GetMaxUpgradeLevel() >= 1 && r.GetMaxUpgradeLevel() <= 100, "upgrade level count");
    for (const auto& u : r.upgradeDatas) {
      FuzzCheck(std::isfinite(u.FireDamageValue) && u.FireDamageValue > 0 && u.FireDamageValue <= 100000, "damage");
      FuzzCheck(std::isfinite(u.FireRateValue) && u.FireRateValue > 0 && u.FireRateValue <= 100, "fire rate");
      FuzzCheck(u.NextUpgradeCost >= 0 && u.NextUpgradeCost <= 10000000, "upgrade cost");
    }
  }
  return 0;
}
