/*
 * Checks how stored weapon copies end up on a plane once the armory builder hears that the plane
 * was built. A test fills a Hangar, writes owned and fitted copies into the ArmoryDataHandler
 * store and then calls Build, so the store has to be ready before that call. Results are read from
 * the plane's bomb and gun groups and from a Recorder, which sees just the events raised while it
 * is alive.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "foundation/ArmoryDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "plane/PlaneBuilder.h"
#include "weapons/ArmoryBuilder.h"

using namespace engine;

namespace {
ArmoryData::ArmoryUpgradeProperties Up(float damage, float rate) { return {0, damage, rate}; }

// The upgrade tables let a number point to its source: bomb n at level L does 10 * n * L damage
// and gun n does n * L, so gun 2 at level 3 does 6. Some products coincide, such as 20 for bomb 1
// at level 2 and bomb 2 at level 1.
struct Hangar : fixture::CombatScene {
  explicit Hangar(int level) : fixture::CombatScene(level) {
    MakeArmedPlane({0, 30, 0});
    PlaneData p1;
    p1.id = 1;
    p1.slotConfigDatas = {{1, {0, -0.5f, 0.1f}, ArmorySlotType::Bomb}, {2, {1.4f, -0.25f, 0.35f}, ArmorySlotType::Gun}};
    // Both planes have the same slots, so a copy left off for being on plane 2 was told apart by
    // the plane id, not by a missing slot.
    PlaneData p2 = p1;
    p2.id = 2;
    SceneObject* bo = world.CreateObject("plane builder");
    bo->SetActive(false);  // only its records are needed
    auto* pb = bo->AddComponent<PlaneBuilder>();
    pb->planeDatas = {p1, p2};

    SceneObject* ao = world.CreateObject("armory");
    // Off until Build, so the records and templates are complete by the time it wakes.
    ao->SetActive(false);
    armory = ao->AddComponent<ArmoryBuilder>();
    armory->planeBuilder = pb;
    for (int id = 1; id <= 2; ++id) {
      BombData b;
      b.id = id;
      b.displayName = "bomb " + std::to_string(id);
      b.upgradeDatas = {Up(10.f * id, 0.5f), Up(20.f * id, 0.6f), Up(30.f * id, 0.7f)};
      armory->bombDatas.push_back(b);
      SceneObject* bt = world.CreateTemplate("bomber" + std::to_string(id));
      auto* bomber = bt->AddComponent<Bomber>();
      bomber->bombPoolName = "NormalBomb";
      armory->bomberTemplatesById.push_back(bomber);
      GunData g;
      g.id = id;
      g.displayName = "gun " + std::to_string(id);
      g.upgradeDatas = {Up(1.f * id, 5), Up(2.f * id, 6), Up(3.f * id, 7)};
      armory->gunDatas.push_back(g);
      armory->gunnerTemplates.push_back(world.CreateTemplate("gunner" + std::to_string(id))->AddComponent<Gunner>());
    }
  }
  void Own(ArmoryType type, int id, int count) { ArmoryDataHandler::SetArmoryItemCountById(type, id, count); }
  // A copy is named by type, id and order, with orders counted from 1. The slot is stored under
  // the plane id, so both calls need the same plane.
  void Fit(ArmoryType type, int id, int order, int planeId, int slot, int level = 1) {
    BasicArmoryProperties p(type, id, order);
    ArmoryDataHandler::SetAssignedPlaneId(p, planeId);
    ArmoryDataHandler::SetAssignedSlotId(p, planeId, slot);
    ArmoryDataHandler::SetArmoryUpgradeLevel(p, level);
  }
  // Wakes the builder and announces the plane, as the plane builder does.
  void Build() {
    armory->GetObject().SetActive(true);
    PlaneBuilder::OnBuiltPlane.Raise(plane);
  }
  ArmoryBuilder* armory = nullptr;
};

// The events are static and outlive a test, and the handlers hold this, so the destructor has to
// take them off again.
struct Recorder {
  std::vector<std::pair<int, int>> bombers;
  std::vector<Bomber*> created;
  int guns = 0, built = 0;
  Recorder() {
    ArmoryBuilder::OnBomberSet.Add(this, [this](ArmoryItemData item, Bomber* b) {
      bombers.push_back({item.GetBasicArmoryProperties().Id(), item.GetBasicArmoryProperties().Order()});
      created.push_back(b);
    });
    ArmoryBuilder::OnGunSet.Add(this, [this] { ++guns; });
    ArmoryBuilder::OnBuiltArmor.Add(this, [this] { ++built; });
  }
  ~Recorder() {
    ArmoryBuilder::OnBomberSet.RemoveAll(this);
    ArmoryBuilder::OnGunSet.RemoveAll(this);
    ArmoryBuilder::OnBuiltArmor.RemoveAll(this);
  }
};
}  // namespace

// Gun 2 is owned twice, but copy 1 sits on plane 2, so one gun event is expected. The two bombs
// share slot 1 and neither displaces the other.
TEST(ArmoryBuilderTest, FitsTheStoredCopiesOfThisPlaneWithTheirUpgradeValuesAtTheirSlots) {
  Hangar h(5);
  h.Own(ArmoryType::Gun, 2, 2);
  h.Fit(ArmoryType::Gun, 2, 1, 2, 2);     // on another plane
  h.Fit(ArmoryType::Gun, 2, 2, 1, 2, 3);  // this one, level 3
  h.Own(ArmoryType::Bomb, 1, 1);
  h.Fit(ArmoryType::Bomb, 1, 1, 1, 1, 3);
  h.Own(ArmoryType::Bomb, 2, 1);
  h.Fit(ArmoryType::Bomb, 2, 1, 1, 1, 1);
  Recorder r;
  h.Build();
  EXPECT_EQ(r.bombers, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
  EXPECT_EQ(r.guns, 1);
  EXPECT_EQ(r.built, 1);

  ASSERT_EQ(h.bombs->bombers.size(), 2u);
  Bomber* first = h.bombs->bombers[0].Get();
  EXPECT_EQ(first, r.created[0]);
  EXPECT_FLOAT_EQ(first->HitDamage, 30);  // bomb 1 at level 3
  EXPECT_FLOAT_EQ(first->FireRate, 0.7f);
  EXPECT_FLOAT_EQ(h.bombs->bombers[1]->HitDamage, 20);  // bomb 2 at level 1
  EXPECT_EQ(first->GetTransform().Parent(), &h.bombs->GetTransform());
  // Slot offsets count from the plane, not from the group that becomes the parent: 30 - 0.5 =
  // 29.5, although the bomb group itself sits at 28.5.
  EXPECT_NEAR(glm::distance(first->GetTransform().Position(), Vec3(0, 29.5f, 0.1f)), 0, 1e-4);

  ASSERT_EQ(h.guns->gunners.size(), 1u);
  Gunner* gun = h.guns->gunners[0].Get();
  EXPECT_FLOAT_EQ(gun->HitDamage, 6);  // gun 2 at level 3
  EXPECT_FLOAT_EQ(gun->FireRate, 7);
  EXPECT_NEAR(glm::distance(gun->GetTransform().Position(), Vec3(1.4f, 29.75f, 0.35f)), 0, 1e-4);

  h.Start();  // the first fitted bomber is the first one to drop
  EXPECT_EQ(h.bombs->ActiveBomber(), first);
}

TEST(ArmoryBuilderTest, LevelOneWithAnEmptyStoreGetsExactlyOneBomberAndNoGun) {
  Hangar h(1);
  Recorder r;
  h.Build();
  EXPECT_EQ(r.bombers, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(r.guns, 0);
  ASSERT_EQ(h.bombs->bombers.size(), 1u);
  EXPECT_FLOAT_EQ(h.bombs->bombers[0]->HitDamage, 10);  // level 1 values
  EXPECT_TRUE(h.guns->gunners.empty());
  // The first bomb is also written back to the store, as one owned copy on plane 1 at slot 1.
  const BasicArmoryProperties first(ArmoryType::Bomb, 1, 1);
  EXPECT_EQ(ArmoryDataHandler::GetArmoryItemCountById(ArmoryType::Bomb, 1), 1);
  EXPECT_EQ(ArmoryDataHandler::GetAssignedPlaneId(first), 1);
  EXPECT_EQ(ArmoryDataHandler::GetAssignedSlotId(first, 1), 1);
}

TEST(ArmoryBuilderTest, LaterLevelsWithAnEmptyStoreFitNothing) {
  Hangar h(2);
  Recorder r;
  h.Build();
  EXPECT_TRUE(r.bombers.empty());
  EXPECT_EQ(r.guns, 0);
  EXPECT_EQ(r.built, 1);
  EXPECT_TRUE(h.bombs->bombers.empty());
  EXPECT_TRUE(h.guns->gunners.empty());
}

TEST(ArmoryBuilderTest, SwitchedOffBuilderFitsNothingAndRaisesNothing) {
  Hangar h(1);
  // Level 1 would hand out a bomber by itself, so the empty group below is the work of this
  // switch.
  h.armory->activate = false;
  Recorder r;
  h.Build();
  EXPECT_TRUE(r.bombers.empty());
  EXPECT_EQ(r.built, 0);
  EXPECT_TRUE(h.bombs->bombers.empty());
}

// Level 2 with an empty store leaves both groups empty after Build, so what they hold later are
// the extras. Order 0 sets an extra bomb apart from stored copies. The gun goes to the first slot
// although that one is of the bomb type.
TEST(ArmoryBuilderTest, ExtraWeaponsUseTheirFixedUpgradeLevelsAtTheFirstSlot) {
  Hangar h(2);
  h.Build();
  Recorder r;
  h.armory->AddExtraGun(1);
  h.armory->AddExtraBomb(1);
  h.armory->AddExtraBomb(2);
  EXPECT_EQ(r.guns, 0);  // no event for the extra gun
  EXPECT_EQ(r.bombers, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
  ASSERT_EQ(h.guns->gunners.size(), 1u);
  EXPECT_FLOAT_EQ(h.guns->gunners[0]->HitDamage, 3);  // entry 3
  ASSERT_EQ(h.bombs->bombers.size(), 2u);
  EXPECT_FLOAT_EQ(h.bombs->bombers[0]->HitDamage, 20);  // bomb 1: entry 2
  EXPECT_FLOAT_EQ(h.bombs->bombers[1]->HitDamage, 20);  // others: entry 1
  EXPECT_NEAR(glm::distance(h.guns->gunners[0]->GetTransform().Position(), Vec3(0, 29.5f, 0.1f)), 0, 1e-4);
}

TEST(ArmoryBuilderTest, AStoredLevelOffTheTableFitsTheNearestOneWithAWarning) {
  struct Case {
    int stored;
    float damage;  // gun 1: 1, 2, 3 at levels 1..3
  } cases[] = {{9, 3}, {-2, 1}};  // a stored 0 reads as level 1 already
  for (const auto& c : cases) {
    Hangar h(4);
    h.Own(ArmoryType::Gun, 1, 1);
    h.Fit(ArmoryType::Gun, 1, 1, 1, 2, c.stored);
    // Started after the fitting calls, so the one warning counted comes from Build.
    LogCapture log;
    h.Build();
    ASSERT_EQ(h.guns->gunners.size(), 1u) << c.stored;
    EXPECT_FLOAT_EQ(h.guns->gunners[0]->HitDamage, c.damage) << c.stored;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.stored;
  }
}

TEST(ArmoryBuilderTest, ACopyOnASlotThePlaneLacksIsLoggedAndLeftOff) {
  Hangar h(4);
  h.Own(ArmoryType::Gun, 1, 1);
  h.Fit(ArmoryType::Gun, 1, 1, 1, 9);
  Recorder r;
  LogCapture log;
  h.Build();
  EXPECT_EQ(r.guns, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(h.guns->gunners.empty());
}
