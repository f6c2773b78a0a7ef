#pragma once
// A broken promise of a loader: report it and stop, so libFuzzer keeps the input.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "loader promise broken: %s\n", what);
  std::abort();
}

// An error is one non-empty line naming the file.
inline void FuzzCheckErrorLine(const std::string& error, const std::string& file) {
  FuzzCheck(!error.empty(), "refused without an error line");
  FuzzCheck(error.find('\n') == std::string::npos && error.find('\r') == std::string::npos, "error is not one line");
  FuzzCheck(error.rfind(file, 0) == 0, "error does not start with the file name");
}

// What a gun or bomb table the loader accepted always holds.
template <class Record>
void FuzzCheckWeaponTable(const std::vector<Record>& table) {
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
}
