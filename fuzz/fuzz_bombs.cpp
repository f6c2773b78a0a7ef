/*
 * Feeds arbitrary bytes to ParseBombTable and aborts unless it either refuses with a proper error
 * line or yields a table within the limits.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/AuthoredData.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BombData> table;
  std::string error;
  if (!ParseBombTable(std::string_view(reinterpret_cast<const char*>(data), size), "bombs.json", table, error)) {
    FuzzCheckErrorLine(error, "bombs.json");
    return 0;
  }
  FuzzCheckWeaponTable(table);
  return 0;
}
