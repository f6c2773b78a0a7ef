/*
 * Fuzzes the notification schedule parser, then turns the accepted entries back into JSON to
 * exercise that path as well.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fuzz/FuzzCheck.h"
#include "services/DesktopNotificationService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;  // skipped entries are warned about; that is the point
  std::vector<DesktopNotificationService::Entry> entries;
  std::string error;
  if (!DesktopNotificationService::ParseSchedule(std::string(reinterpret_cast<const char*>(data), size),
                                                 "notifications.json", entries, error)) {
    FuzzCheckErrorLine(error, "notifications.json");
    return 0;
  }
  // Compares each pair once, since k starts after i.
  for (size_t i = 0; i < entries.size(); ++i)
    for (size_t k = i + 1; k < entries.size(); ++k) FuzzCheck(entries[i].id != entries[k].id, "ids unique");
  // The text is discarded; the call itself is the test. The replace handler substitutes invalid
  // UTF-8, which the default handler would throw on.
  DesktopNotificationService::Listing(entries).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
