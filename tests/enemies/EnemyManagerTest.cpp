/*
 * Checks the bookkeeping that turns enemy announcements and deaths into health totals, per-kind
 * counts and a surrender threshold. A test builds a scene for one level, raises the generator's
 * added event for its enemies, then raises the completion event that fixes the totals. Deaths
 * after that reach the manager through the enemy's own components, so the order is scene, enemies,
 * completion, damage.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlaneFixture.h"
#include "enemies/EnemyDeathManager.h"
#include "enemies/EnemyManager.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
// Begin must run before Add or any use of em, since both pointers start null. Calling it again
// replaces the whole scene, and pointers from the previous one are then dead.
class EnemyManagerTest : public ::testing::Test {
 protected:
  void Begin(int level) {
    scene.reset();  // the old store uninstalls itself before the new one goes in
    scene = std::make_unique<fixture::PlaneScene>(level);
    em = scene->world.CreateObject("enemies")->AddComponent<EnemyManager>();
  }
  // An enemy as the generator announces it: its kind on an EnemyDeathManager, health on an IDamageable.
  fixture::Target* Add(EnemyType kind, float health) {
    SceneObject* o = scene->world.CreateObject("enemy");
    auto* t = o->AddComponent<fixture::Target>();
    t->max = t->current = health;
    o->AddComponent<EnemyDeathManager>()->enemyType = kind;
    // Raised last, because listeners receive the object and need its kind and health to be in
    // place already.
    LevelGenerator::OnEnemyAdded.Raise(o);
    return t;
  }
  std::unique_ptr<fixture::PlaneScene> scene;
  EnemyManager* em = nullptr;
};
}  // namespace

TEST_F(EnemyManagerTest, EarlyLevelsMustDestroyEverythingWithHealth) {
  Begin(1);
  auto* big = Add(EnemyType::NormalVehicles, 100);
  auto* small = Add(EnemyType::NormalVehicles, 50);
  for (int i = 0; i < 4; ++i) Add(EnemyType::Troops, 0);
  int dataSet = 0;
  std::vector<EnemyType> deaths;
  // Both handlers go on before completion is raised; a later one would miss the single data-set
  // event counted below.
  em->OnEnemyHealthDataSet.Add([&] { ++dataSet; });
  em->OnEnemyCountUpdatedOnDeath.Add([&](EnemyType k) { deaths.push_back(k); });
  LevelGenerator::OnLevelGenerationComplete.Raise();
  EXPECT_EQ(dataSet, 1);
  EXPECT_FLOAT_EQ(em->TotalEnemyHealth(), 150);
  EXPECT_FLOAT_EQ(em->MinEnemyDamageToSurrender(), 150);
  EXPECT_EQ(em->troopsCount, 4);
  // Two vehicles hold 150 together, so one death takes 150 / 2 = 75, although this one had only
  // 50.
  small->TakeDamage(50);  // the average share goes, not the dead one's own health
  EXPECT_FLOAT_EQ(em->normalVehicleHealth, 75);
  EXPECT_FLOAT_EQ(em->CurrentEnemyHealth(), 75);
  big->TakeDamage(60);  // a hit that does not kill moves nothing
  EXPECT_FLOAT_EQ(em->CurrentEnemyHealth(), 75);
  // The second 60 brings the large vehicle from 40 to -20 and kills it; the last share, 75 / 1,
  // leaves exactly 0.
  big->TakeDamage(60);
  EXPECT_FLOAT_EQ(em->CurrentEnemyHealth(), 0);
  EXPECT_EQ(deaths, (std::vector<EnemyType>{EnemyType::NormalVehicles, EnemyType::NormalVehicles}));
}

TEST_F(EnemyManagerTest, ThresholdByLevelKind) {
  struct Case {
    int level;
    // Level 3 leaves the ship out (100 + 50) and asks for three quarters, 112.5. Level 2 has the
    // same total but asks for all of it. Level 20 counts the ship alone.
    float total, surrender;
  } cases[] = {{3, 150, 112.5f}, {2, 150, 150}, {20, 500, 500}};
  for (const auto& c : cases) {
    Begin(c.level);
    Add(EnemyType::NormalVehicles, 100);
    Add(EnemyType::Plane, 50);
    Add(EnemyType::Ship, 500);
    LevelGenerator::OnLevelGenerationComplete.Raise();
    EXPECT_FLOAT_EQ(em->TotalEnemyHealth(), c.total) << c.level;
    EXPECT_FLOAT_EQ(em->MinEnemyDamageToSurrender(), c.surrender) << c.level;
    EXPECT_FLOAT_EQ(em->CurrentEnemyHealth(), c.total) << c.level;
  }
}

TEST_F(EnemyManagerTest, TroopsOnlyAndStrayDeaths) {
  Begin(4);
  auto* troop = scene->world.CreateObject("troop");
  auto* t = troop->AddComponent<fixture::Target>();
  troop->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::Troops;
  LevelGenerator::OnEnemyAdded.Raise(troop);
  LevelGenerator::OnLevelGenerationComplete.Raise();
  EXPECT_FLOAT_EQ(em->TotalEnemyHealth(), 0);
  EXPECT_FLOAT_EQ(em->MinEnemyDamageToSurrender(), 0);
  t->Explode();
  EXPECT_EQ(em->troopsCount, 0);
  EXPECT_FLOAT_EQ(em->CurrentEnemyHealth(), 0);
  // A death for a kind with nothing counted must not poison the sums with 0/0.
  SceneObject* stray = scene->world.CreateObject("stray");
  auto* s = stray->AddComponent<fixture::Target>();
  stray->AddComponent<EnemyDeathManager>()->enemyType = EnemyType::SpecialVehicles;
  LogCapture log;
  // This object was not announced through OnEnemyAdded, so its kind has a count of 0: the death
  // must log one warning and leave the count at 0, not -1.
  s->Explode();
  EXPECT_FALSE(std::isnan(em->CurrentEnemyHealth()));
  EXPECT_EQ(em->specialVehicleCount, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}
