/*
 * Runs GivePlayerLoadout for four levels and reads the result back through the plane and armory
 * handlers. One in-memory store is installed before the first case and stays in place for all
 * four, so a later level is set up over what the earlier ones left. The owned bomb and gun copies
 * are then walked one by one to collect the slots they sit in.
 */
#include "app/PlayerLoadout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Paths.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "menu/ArmoryItemData.h"

namespace {

// What the soak's store holds at a level: the best plane a player there can buy, every slot of it
// filled with an owned copy the level assembly reads back onto that plane.
TEST(PlayerLoadoutTest, EachLevelFlysTheBestPlaneWithEverySlotFilled) {
  AuthoredData data;
  std::string error;
  ASSERT_TRUE(LoadAuthoredData(engine::Paths::DefaultAssetsDir(), data, error)) << error;
  auto store = engine::PreferenceStore::InMemory();
  engine::Prefs::Install(store.get());
  struct Case {
    int level;
    int plane;
    int guns;  // gun copies fitted
  } cases[] = {{1, 1, 0}, {6, 2, 2}, {13, 3, 2}, {30, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GivePlayerLoadout(c.level, data);
    EXPECT_EQ(PlaneDataHandler::GetCurrentPlaneId(), c.plane);
    EXPECT_TRUE(PlaneDataHandler::GetPurchaseStatus(c.plane));
    // Plane ids start at 1, so plane 2 is planes[1].
    const PlaneData& plane = data.planes[static_cast<size_t>(c.plane - 1)];
    std::vector<int> slots;
    int guns = 0;
    for (ArmoryType type : {ArmoryType::Bomb, ArmoryType::Gun}) {
      const size_t kinds = type == ArmoryType::Bomb ? data.bombs.size() : data.guns.size();
      for (int id = 1; id <= static_cast<int>(kinds); ++id) {
        // Copies are numbered from 1 up to the owned count, so a kind the player has none of is
        // passed over.
        for (int order = 1; order <= ArmoryDataHandler::GetArmoryItemCountById(type, id); ++order) {
          const ArmoryItemData item = ArmoryItemData::FromStorage({type, id, order});
          ASSERT_EQ(item.PlaneId(), c.plane);
          const PlaneArmorySlotConfigData* slot = plane.GetSlotConfigDataBySlotId(item.SlotId());
          ASSERT_NE(slot, nullptr);
          EXPECT_TRUE(SlotTakes(slot->armorySlotType, type));
          EXPECT_GE(item.Level(), 1);
          slots.push_back(item.SlotId());
          guns += type == ArmoryType::Gun;
        }
      }
    }
    std::sort(slots.begin(), slots.end());
    // adjacent_find sees only equal neighbours, hence the sort: {2, 1, 2} becomes {1, 2, 2} and
    // the double shows.
    EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end()) << "one copy per slot";
    EXPECT_EQ(guns, c.guns);
    if (c.guns > 0) {
      // With no slot used twice, equal counts mean that none is left empty. Level 1 expects no
      // guns, so its plane is not held to this.
      EXPECT_EQ(slots.size(), plane.SlotConfigDatas().size());
    }
  }
  // Prefs was given a bare pointer to the local store, so it is taken out before the store is
  // destroyed.
  engine::Prefs::Install(nullptr);
}

}  // namespace
