/*
 * Feeds arbitrary bytes to ParseAdsSettings and checks both outcomes: a refusal must give a
 * one-line error and leave bannerId alone, while an accepted file must have filled ids and probe
 * address, times within range and links that links::Check passes.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "fuzz/FuzzCheck.h"
#include "services/AdsSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AdsSettings s;
  // A marker value: a refused parse that had already written bannerId is caught by the comparison
  // below.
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
  const std::pair<const char*, const std::string*> linkFields[] = {
      {"storePage", &s.links.storePage}, {"otherGamePage", &s.links.otherGamePage},
      {"privacyPolicy", &s.links.privacyPolicy}, {"supportMail", &s.links.supportMail},
      {"instagram", &s.links.instagram}, {"youTube", &s.links.youTube}, {"discord", &s.links.discord}};
  for (const auto& [field, value] : linkFields) FuzzCheck(links::Check(field, *value).empty(), "an accepted link is off its list");
  return 0;
}
