#include "app/PlayerLoadout.h"

#include <algorithm>
#include <map>

#include "foundation/ArmoryDataHandler.h"
#include "foundation/PlaneDataHandler.h"

namespace {
// A new weapon kind every few levels and an upgrade level every six: a steady player's pace.
constexpr int kLevelsPerNewBomb = 7;
constexpr int kLevelsPerUpgrade = 6;

int Available(int level, int kinds, int per) { return std::clamp(1 + (level - 1) / per, 1, kinds); }
}  // namespace

void GivePlayerLoadout(int level, const AuthoredData& data) {
  if (data.planes.empty() || data.bombs.empty() || data.guns.empty()) return;
  const PlaneData* plane = &data.planes.front();
  for (const PlaneData& p : data.planes)
    if (level > p.UnlockLevel()) plane = &p;
  PlaneDataHandler::SetPurchaseStatus(plane->id, true);
  PlaneDataHandler::SetCurrentPlaneId(plane->id);
  ArmoryDataHandler::SetArmorySlotResetStatus(true);

  const int bombs = Available(level, static_cast<int>(data.bombs.size()), kLevelsPerNewBomb);
  // Guns come once the armory opens; the cannon with the second armory.
  const int guns = level < ArmoryDataHandler::FirstArmoryUnlockLevel ? 0
                   : level < ArmoryDataHandler::SecondArmoryUnlockLevel ? 1
                                                                          : static_cast<int>(data.guns.size());
  std::map<std::pair<ArmoryType, int>, int> copies;
  for (size_t id = 1; id <= data.bombs.size(); ++id) copies[{ArmoryType::Bomb, static_cast<int>(id)}] = 0;
  for (size_t id = 1; id <= data.guns.size(); ++id) copies[{ArmoryType::Gun, static_cast<int>(id)}] = 0;
  int nextBomb = 0, nextGun = 0;
  for (const PlaneArmorySlotConfigData& slot : plane->SlotConfigDatas()) {
    const bool gun = slot.armorySlotType == ArmorySlotType::Gun;
    if (gun && guns == 0) continue;
    const ArmoryType type = gun ? ArmoryType::Gun : ArmoryType::Bomb;
    // Newest kinds first, then round the owned ones.
    const int kinds = gun ? guns : bombs;
    const int id = kinds - ((gun ? nextGun++ : nextBomb++) % kinds);
    const ArmoryData& record = gun ? static_cast<const ArmoryData&>(data.guns[static_cast<size_t>(id - 1)])
                                   : static_cast<const ArmoryData&>(data.bombs[static_cast<size_t>(id - 1)]);
    const int order = ++copies[{type, id}];
    const BasicArmoryProperties copy(type, id, order);
    ArmoryDataHandler::SetAssignedPlaneId(copy, plane->id);
    ArmoryDataHandler::SetAssignedSlotId(copy, plane->id, slot.id);
    ArmoryDataHandler::SetArmoryUpgradeLevel(copy, Available(level, record.GetMaxUpgradeLevel(), kLevelsPerUpgrade));
  }
  for (const auto& [key, count] : copies) {
    // Copies fitted for an earlier level beyond today's count are no longer owned.
    ArmoryDataHandler::SetArmoryItemCountById(key.first, key.second, count);
  }
}
