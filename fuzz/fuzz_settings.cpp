#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "services/AdsSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AdsSettings s;
  s.bannerId = "untouched";
  std::string error;
  if (!ParseAdsSettings(std::string(reinterpret_cast<const char*>(data), size), s, error)) {
    FuzzCheck(!error.empty() && error.find('\n') == std::string::npos, "one error line");
    FuzzCheck(s.bannerId == "untouched", "a refused file changed the settings");
    return 0;
  }
  FuzzCheck(!s.bannerId.empty() && !s.interstitialId.empty() && !s.probe.url.empty(), "ids and probe address");
  FuzzCheck(s.probe.timeoutSeconds >= 0.05f && s.probe.timeoutSeconds <= 60, "probe timeout");
  FuzzCheck(s.standIn.countdownSeconds >= 0 && s.standIn.countdownSeconds <= 120, "countdown");
  return 0;
}
