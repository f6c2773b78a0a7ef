/*
 * Fuzzes the daily reward parser against small fixed tables. A refused input must give an error
 * line and leave the output vector alone; an accepted one must hold consecutive days whose rewards
 * refer to records that exist.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/AuthoredData.h"
#include "fuzz/FuzzCheck.h"

namespace {
// Ids of the calendar name records of these tables: 3 planes, 2 guns, 4 bombs.
const AuthoredData& Tables() {
  // Built on the first call and reused, so each input is judged against the same tables.
  static const AuthoredData tables = [] {
    AuthoredData t;
    t.planes.resize(3);
    for (size_t i = 0; i < t.planes.size(); ++i) t.planes[i].displayName = "Plane " + std::to_string(i + 1);
    t.guns.resize(2);
    t.bombs.resize(4);
    return t;
  }();
  return tables;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<RewardData> days(1);
  // A marker no accepted table can contain, since counts run from 1 to 100000; if it survives a
  // refusal, the parser did not touch the output.
  days[0].count = -7;
  std::string error;
  if (!ParseDailyRewardTable(std::string_view(reinterpret_cast<const char*>(data), size), "daily_rewards.json", Tables(),
                             days, error)) {
    FuzzCheckErrorLine(error, "daily_rewards.json");
    FuzzCheck(days.size() == 1 && days[0].count == -7, "a refused file changed the table");
    return 0;
  }
  FuzzCheck(!days.empty() && days.size() <= 31, "day count");
  for (size_t i = 0; i < days.size(); ++i) {
    const RewardData& r = days[i];
    FuzzCheck(r.day == static_cast<int>(i) + 1, "days in order");
    FuzzCheck(r.count >= 1 && r.count <= 100000, "count");
    if (r.rewardType == RewardType::Plane) FuzzCheck(r.id >= 1 && r.id <= 3, "plane id");
    // The upper id depends on the weapon kind: id 3 is valid for a bomb but not for a gun.
    if (r.rewardType == RewardType::Armory)
      FuzzCheck(r.id >= 1 && r.id <= (r.armoryType == ArmoryType::Gun ? 2 : 4), "armory id");
  }
  return 0;
}
