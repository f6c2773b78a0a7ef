/*
 * Feeds arbitrary bytes to ParseGunTable and aborts unless a refusal carries a proper error line
 * or the accepted table is within the limits.
 */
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
  FuzzCheckWeaponTable(table);
  return 0;
}
