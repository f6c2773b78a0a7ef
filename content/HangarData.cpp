// hangar.json: the values that fill the hangar's statistic bars.
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "content/AuthoredData.h"

// Turns JSON text into the three statistic maximums and checks each against the upgrade values in
// planes, which must therefore be filled beforehand. One table drives the field checks, and a last
// pass rejects unknown keys. The first problem found returns false with a message in error; out is
// written only after every check has passed.
bool ParseHangarData(std::string_view text, const std::string& fileName, const std::vector<PlaneData>& planes,
                     HangarData& out, std::string& error) {
  // With exceptions off, malformed text comes back as a discarded value, which the next test
  // catches.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = fileName + ": expected a JSON object with maxSpeedValue, maxPitchValue and maxHealthValue";
    return false;
  }
  struct Field {
    const char* name;
    // A member pointer lets one loop fill all three fields of the result.
    float HangarData::*value;
    PlaneUpgradeType type;
    const char* list;
  };
  const Field fields[] = {{"maxSpeedValue", &HangarData::maxSpeedValue, PlaneUpgradeType::Speed, "speedUpgradeDatas"},
                          {"maxPitchValue", &HangarData::maxPitchValue, PlaneUpgradeType::Pitch, "pitchUpgradeDatas"},
                          {"maxHealthValue", &HangarData::maxHealthValue, PlaneUpgradeType::Health, "healthUpgradeDatas"}};
  HangarData h;
  std::set<std::string> known;
  for (const Field& f : fields) {
    known.insert(f.name);
    if (!j.contains(f.name)) {
      error = fileName + ": " + f.name + ": required field missing; expected a number greater than 0";
      return false;
    }
    const auto& v = j.at(f.name);
    // Written as !(x > 0) so that NaN fails too.
    if (!v.is_number() || !(v.get<double>() > 0) || !std::isfinite(v.get<double>()) || v.get<double>() > 1e9) {
      error = fileName + ": " + f.name + ": expected a number greater than 0; got " + v.dump();
      return false;
    }
    h.*f.value = v.get<float>();
    for (size_t p = 0; p < planes.size(); ++p) {
      // Levels count from 1, and the last one is included.
      for (int level = 1; level <= planes[p].GetMaxUpgradeCount(f.type); ++level) {
        const float stat = planes[p].GetUpgradeDataByLevel(f.type, level)->UpgradeValue;
        // Equality passes: a maximum of 50 accepts a level worth 50 but not one worth 51.
        if (stat > h.*f.value) {
          error = fileName + ": " + f.name + ": expected at least every value of planes.json's " + f.list +
                  " (plane " + std::to_string(p + 1) + " level " + std::to_string(level) + " has " + nlohmann::json(stat).dump() +
                  "); got " + v.dump();
          return false;
        }
      }
    }
  }
  // Runs after the loop above, which has put all three names in known by then.
  for (const auto& [key, value] : j.items()) {
    if (!known.count(key)) {
      error = fileName + ": " + key + ": unknown field; expected maxSpeedValue, maxPitchValue or maxHealthValue";
      return false;
    }
  }
  out = h;
  return true;
}
