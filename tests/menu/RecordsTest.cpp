/*
 * Pins down the lookup rules and the storage format of the menu's armory and plane records. The
 * lookup tests build small literal tables and check that levels run from 1 to the list's length
 * and that a miss gives null. The enum tests fix names and integer values, which saved keys and
 * casts can depend on. The ArmoryItemData tests run on a fixture that installs an in-memory
 * preference store before each case, so what an item writes can be checked key by key and then
 * loaded again through FromStorage.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/store/PreferenceStore.h"
#include "menu/ArmoryEnums.h"
#include "menu/ArmoryItemData.h"
#include "menu/ItemData.h"
#include "menu/PlaneData.h"

namespace {

// The row at index 0 is level 1, so three rows give a top level of 3. Each row starts with
// NextUpgradeCost, then FireDamageValue; the last row costs 0.
GunData ThreeLevelGun() {
  GunData gun;
  gun.id = 1;
  gun.upgradeDatas = {{100, 5.f, 4.f}, {200, 6.f, 4.5f}, {0, 7.f, 5.f}};
  return gun;
}

// The three upgrade lists have different lengths (2, 3 and 1), so a lookup that reads the wrong
// list shows up in the counts. Rows here start with the value, while gun rows start with the cost.
PlaneData TestPlane() {
  PlaneData plane;
  plane.speedUpgradeDatas = {{16.f, 100}, {17.f, 200}};
  plane.pitchUpgradeDatas = {{90.f, 50}, {95.f, 60}, {100.f, 0}};
  plane.healthUpgradeDatas = {{100.f, 0}};
  // Slot 2 twice: the first one wins.
  plane.slotConfigDatas = {{2, {1.f, 0.f, 0.f}, ArmorySlotType::Gun},
                           {1, {0.f, -1.f, 0.f}, ArmorySlotType::Bomb},
                           {2, {9.f, 9.f, 9.f}, ArmorySlotType::Common}};
  return plane;
}

}  // namespace

TEST(ArmoryData, UpgradeLookupCoversLevelsOneToMax) {
  const GunData gun = ThreeLevelGun();
  EXPECT_EQ(gun.GetMaxUpgradeLevel(), 3);
  ASSERT_NE(gun.GetUpgradeData(3), nullptr);
  EXPECT_EQ(gun.GetUpgradeData(3)->FireDamageValue, 7.f);
  ASSERT_NE(gun.GetUpgradeData(1), nullptr);
  EXPECT_EQ(gun.GetUpgradeData(1)->NextUpgradeCost, 100);
  // One past the top, one below the bottom and a negative level must all give null instead of
  // indexing outside the list.
  for (int outside : {4, 0, -1}) EXPECT_EQ(gun.GetUpgradeData(outside), nullptr) << outside;
  EXPECT_EQ(BombData{}.GetMaxUpgradeLevel(), 0);
  EXPECT_EQ(BombData{}.GetUpgradeData(1), nullptr);
}

TEST(PlaneData, UpgradeLookupReadsTheListOfItsType) {
  const PlaneData plane = TestPlane();
  // A value of 0 marks a lookup that must return null, so a real upgrade worth 0 cannot be
  // expressed in this table.
  struct Case {
    PlaneUpgradeType type;
    int level;
    float value;  // 0: nothing
  } cases[] = {
      {PlaneUpgradeType::Speed, 1, 16.f}, {PlaneUpgradeType::Speed, 2, 17.f},
      {PlaneUpgradeType::Speed, 3, 0.f},  {PlaneUpgradeType::Pitch, 3, 100.f},
      {PlaneUpgradeType::Pitch, 4, 0.f},  {PlaneUpgradeType::Health, 1, 100.f},
      {PlaneUpgradeType::Health, 0, 0.f}, {static_cast<PlaneUpgradeType>(3), 1, 0.f},
  };
  for (const auto& k : cases) {
    const auto* entry = plane.GetUpgradeDataByLevel(k.type, k.level);
    if (k.value == 0.f) {
      EXPECT_EQ(entry, nullptr) << static_cast<int>(k.type) << " level " << k.level;
    } else {
      // ASSERT rather than EXPECT, because the next check dereferences the pointer.
      ASSERT_NE(entry, nullptr) << static_cast<int>(k.type) << " level " << k.level;
      EXPECT_EQ(entry->UpgradeValue, k.value);
    }
  }
  EXPECT_EQ(plane.GetMaxUpgradeCount(PlaneUpgradeType::Speed), 2);
  EXPECT_EQ(plane.GetMaxUpgradeCount(PlaneUpgradeType::Pitch), 3);
  EXPECT_EQ(plane.GetMaxUpgradeCount(PlaneUpgradeType::Health), 1);
  // A type outside the enum counts as having no upgrades, in line with the null that type 3 gives
  // in the table above.
  EXPECT_EQ(plane.GetMaxUpgradeCount(static_cast<PlaneUpgradeType>(-1)), 0);
}

TEST(PlaneData, SlotLookupFindsTheFirstSlotWithTheId) {
  const PlaneData plane = TestPlane();
  const auto* two = plane.GetSlotConfigDataBySlotId(2);
  ASSERT_NE(two, nullptr);
  // Comparing addresses proves two things: the entry at index 0 wins over the duplicate at index
  // 2, and the result points into the plane's own list, so it must not outlive that list.
  EXPECT_EQ(two, &plane.SlotConfigDatas()[0]);
  ASSERT_NE(plane.GetSlotConfigDataBySlotId(1), nullptr);
  EXPECT_EQ(plane.GetSlotConfigDataBySlotId(1)->armoryAttachPositionToPlane, engine::Vec3(0.f, -1.f, 0.f));
  EXPECT_EQ(plane.GetSlotConfigDataBySlotId(3), nullptr);
  EXPECT_EQ(plane.GetSlotConfigDataBySlotId(0), nullptr);
}

TEST(ArmoryEnums, ArmoryTypeMapsToTheSlotOfItsKind) {
  EXPECT_EQ(ToArmorySlotType(ArmoryType::Bomb), ArmorySlotType::Bomb);
  EXPECT_EQ(ToArmorySlotType(ArmoryType::Gun), ArmorySlotType::Gun);
  // The numbers are checked apart from the names, so reordering the slot enum fails here even when
  // the mapping itself still agrees.
  EXPECT_EQ(static_cast<int>(ToArmorySlotType(ArmoryType::Bomb)), 2);
  EXPECT_EQ(static_cast<int>(ToArmorySlotType(ArmoryType::Gun)), 1);
  EXPECT_TRUE(SlotTakes(ArmorySlotType::Common, ArmoryType::Gun));
  EXPECT_TRUE(SlotTakes(ArmorySlotType::Common, ArmoryType::Bomb));
  EXPECT_TRUE(SlotTakes(ArmorySlotType::Bomb, ArmoryType::Bomb));
  EXPECT_FALSE(SlotTakes(ArmorySlotType::Bomb, ArmoryType::Gun));
  EXPECT_FALSE(SlotTakes(ArmorySlotType::Gun, ArmoryType::Bomb));
}

TEST(ArmoryEnums, NamesMatchTheirFixedValues) {
  struct Case {
    std::string name;
    int value;
    std::string back;
  };
  // Each helper parses a name and turns the result back into text. A failed parse gives -1 and an
  // empty string, which is what the unknown "Heavy" and the lower-case "common" expect: matching
  // is case-sensitive.
  auto slot = [](const char* n) {
    ArmorySlotType t{};
    return TryParse(n, t) ? Case{n, static_cast<int>(t), ToString(t)} : Case{n, -1, ""};
  };
  auto ui = [](const char* n) {
    ArmorySlotUIType t{};
    return TryParse(n, t) ? Case{n, static_cast<int>(t), ToString(t)} : Case{n, -1, ""};
  };
  auto bomb = [](const char* n) {
    BombType t{};
    return TryParse(n, t) ? Case{n, static_cast<int>(t), ToString(t)} : Case{n, -1, ""};
  };
  auto gun = [](const char* n) {
    GunType t{};
    return TryParse(n, t) ? Case{n, static_cast<int>(t), ToString(t)} : Case{n, -1, ""};
  };
  const std::pair<Case, int> cases[] = {
      {slot("Common"), 0}, {slot("Gun"), 1},    {slot("Bomb"), 2},   {ui("Equip"), 0},
      {ui("Unequip"), 1},  {bomb("Normal"), 0}, {bomb("Mine"), 1},   {bomb("Cluster"), 2},
      {gun("Normal"), 0},  {gun("Cannon"), 1},  {bomb("Heavy"), -1}, {slot("common"), -1},
  };
  for (const auto& [k, want] : cases) {
    EXPECT_EQ(k.value, want) << k.name;
    // Names that failed to parse have no text to compare, so the round trip is checked only for
    // the valid ones.
    if (want >= 0) {
      EXPECT_EQ(k.back, k.name);
    }
  }
}

namespace {
// Gives each test its own empty store. The fixture owns it and Prefs gets only a raw pointer, so
// the store must stay alive for as long as it is installed.
class ArmoryItemDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = engine::PreferenceStore::InMemory();
    engine::Prefs::Install(store.get());
  }
  // Runs before the fixture's members are destroyed, so the global pointer is cleared while the
  // store still exists.
  void TearDown() override { engine::Prefs::Install(nullptr); }

  // Joins the store's content into one string of key=value pairs, each followed by a space, so a
  // single comparison also catches unexpected extra keys. It reads the integer member, so it suits
  // integer entries.
  std::string Keys() const {
    std::string keys;
    for (const auto& [key, value] : store->All()) keys += key + "=" + std::to_string(value.i) + " ";
    return keys;
  }

  std::unique_ptr<engine::PreferenceStore> store;
};
}  // namespace

TEST_F(ArmoryItemDataTest, NewItemStoresItsPlaceLevelAndTheCount) {
  const BasicArmoryProperties props(ArmoryType::Gun, 2, 3);
  // The arguments after props are plane id, level and slot id. Keys begin with the type and the
  // two numbers of props, here Gun_2_3; the slot key also carries the plane id, and the count key
  // leaves out the second number because it covers all copies of Gun_2.
  const ArmoryItemData item = ArmoryItemData::CreateNew(props, 0, 1, 5);
  EXPECT_EQ(item.GetBasicArmoryProperties(), props);
  EXPECT_EQ(item.PlaneId(), 0);
  EXPECT_EQ(item.Level(), 1);
  EXPECT_EQ(item.SlotId(), 5);
  // Even a plane id of 0 is written, and the count becomes the copy's order.
  EXPECT_EQ(Keys(), "Gun_2_3_0_slot_id=5 Gun_2_3_level=1 Gun_2_3_plane_id=0 Gun_2_count=3 ");
}

TEST_F(ArmoryItemDataTest, FromStorageReadsTheSlotOfTheStoredPlane) {
  store->SetInt("Bomb_1_2_plane_id", 2);
  store->SetInt("Bomb_1_2_level", 4);
  store->SetInt("Bomb_1_2_0_slot_id", 7);  // left from its time in the inventory
  store->SetInt("Bomb_1_2_2_slot_id", 1);
  // The stored plane id is read as 2, which selects Bomb_1_2_2_slot_id and so slot 1. Taking the
  // entry for plane 0 would give 7.
  const ArmoryItemData item = ArmoryItemData::FromStorage(BasicArmoryProperties(ArmoryType::Bomb, 1, 2));
  EXPECT_EQ(item.PlaneId(), 2);
  EXPECT_EQ(item.Level(), 4);
  EXPECT_EQ(item.SlotId(), 1);

  const ArmoryItemData fresh = ArmoryItemData::FromStorage(BasicArmoryProperties(ArmoryType::Gun, 1, 1));
  EXPECT_EQ(fresh.PlaneId(), 0);
  EXPECT_EQ(fresh.Level(), 1) << "an absent level reads as 1";
  EXPECT_EQ(fresh.SlotId(), 0);
  // Four entries were set by hand above, so a fifth would mean that loading saved its defaults.
  EXPECT_EQ(store->All().size(), 4u) << "loading writes nothing: " << Keys();
}

TEST_F(ArmoryItemDataTest, MovingToAPlaneStoresTheSlotUnderThatPlane) {
  const BasicArmoryProperties props(ArmoryType::Gun, 1, 1);
  ArmoryItemData item = ArmoryItemData::CreateNew(props, 0, 1, 3);
  // The plane id is set first because the slot key is built from the current plane: slot 1 then
  // lands in Gun_1_1_2_slot_id and leaves the entry for plane 0 at 3.
  item.SetPlaneId(2);
  item.SetSlotId(1);
  EXPECT_EQ(store->GetInt("Gun_1_1_plane_id"), 2);
  EXPECT_EQ(store->GetInt("Gun_1_1_2_slot_id"), 1);
  EXPECT_EQ(store->GetInt("Gun_1_1_0_slot_id"), 3) << "the inventory entry stays behind";
  const ArmoryItemData again = ArmoryItemData::FromStorage(props);
  EXPECT_EQ(again.PlaneId(), 2);
  EXPECT_EQ(again.SlotId(), 1);
}

TEST_F(ArmoryItemDataTest, UpgradeRaisesAndStoresTheLevel) {
  const BasicArmoryProperties props(ArmoryType::Bomb, 3, 1);
  ArmoryItemData item = ArmoryItemData::FromStorage(props);
  // Nothing is stored yet, so the level starts at its default of 1 and two upgrades make 3. No
  // separate save call is needed before the reload below sees it.
  item.UpdateUpgradeData();
  item.UpdateUpgradeData();
  EXPECT_EQ(item.Level(), 3);
  EXPECT_EQ(store->GetInt("Bomb_3_1_level"), 3);
  EXPECT_EQ(ArmoryItemData::FromStorage(props).Level(), 3);
}
