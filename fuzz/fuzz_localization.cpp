/*
 * Runs arbitrary bytes through the localization check with the game's languages; an accepted table
 * needs nothing more, a refused one a proper error line.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/LocalizationContent.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (!CheckLocalizationTable(std::string_view(reinterpret_cast<const char*>(data), size), "localization.csv",
                              GameLanguages(), error))
    FuzzCheckErrorLine(error, "localization.csv");
  return 0;
}
