/*
 * Steps a generator inside a World and reads back what it leaves: child pieces picked out by name,
 * reported heights, end position, troop blockers, events and the terrain texture. Generation runs
 * inside World::Step, so the current level, the layouts and the event handlers have to be in place
 * before that call. Most cases go through the fixture's Build; those that must set generator
 * fields before the first frame repeat its steps by hand. The layout choice is a static function
 * and is tested without a world.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/Bootstrapper.h"
#include "foundation/LevelDataHandler.h"
#include "level/LevelGenerator.h"
#include "level/TerrainPiece.h"
#include "level/TroopBlockerController.h"
#include "tests/support/LevelFixture.h"

using namespace engine;

namespace {
using namespace fixture;

class LevelGeneratorTest : public ::testing::Test {
 protected:
  // Returns after one step, by which time the pieces exist. Anything set on the returned generator
  // therefore comes too late to affect generation.
  LevelGenerator* Build(std::vector<LevelData> layouts, int level) {
    LevelDataHandler::SetCurrentLevel(level);
    world.CreateEmptyScene("level");
    AddSceneRegistry(world);
    auto* g = AddGenerator(world, std::move(layouts));
    world.Step(1.f / 120);
    return g;
  }
  // Looks at direct children only and keeps their order. The tests use result i as column i, so
  // they also depend on platforms being added from the first column to the last.
  std::vector<SceneObject*> Pieces(LevelGenerator* g, const std::string& name) {
    std::vector<SceneObject*> out;
    for (auto& c : g->GetObject().Children())
      if (c->Name() == name) out.push_back(c.get());
    return out;
  }

  // Declared before the world, so it is constructed first and destroyed after it.
  Progress progress;
  World world;
};
}  // namespace

TEST(LayoutChoiceTest, AuthoredLevelsThenRandomReuse) {
  // While the level does not exceed the number of layouts, the index is level - 1: 25 gives 24 and
  // 30 gives 29.
  EXPECT_EQ(LevelGenerator::ChooseLayoutIndex(30, 25), 24);
  EXPECT_EQ(LevelGenerator::ChooseLayoutIndex(30, 30), 29);
  std::set<int> ships, others;
  // Past the last layout the choice is random, so it is sampled. If the 27 ordinary indices are
  // equally likely, one of them is missed with chance (26/27)^400, about 3 in ten million.
  for (int i = 0; i < 400; ++i) {
    ships.insert(LevelGenerator::ChooseLayoutIndex(30, 40));
    others.insert(LevelGenerator::ChooseLayoutIndex(30, 31));
  }
  // Level 40 is a multiple of ten and reuses only layouts whose own level is one too: 10, 20 and
  // 30, at indices 9, 19 and 29. Level 31 draws from the remaining 30 - 3 = 27.
  EXPECT_EQ(ships, (std::set<int>{9, 19, 29}));
  EXPECT_EQ(others.size(), 27u);
  for (int i : others) EXPECT_NE((i + 1) % 10, 0);
}

TEST_F(LevelGeneratorTest, HeightsAndChainFollowTheLayout) {
  // Rows 1, 1, 2, gap, 4 on a five-row grid.
  auto* g = Build({Layout({1, 1, 2, -1, 4})}, 1);
  EXPECT_FLOAT_EQ(g->FirstPlatformHeight(), 25.f);       // max(25, (5 - 1) * 5)
  EXPECT_FLOAT_EQ(g->HighestPlatformHeight(), 37.5f);    // the gap's bottom row: (4 + 1) * 7.5
  EXPECT_EQ(Pieces(g, "platform").size(), 5u);
  EXPECT_EQ(Pieces(g, "front").size(), 5u);
  // Start rise, step 1->2 (down), 2->gap row 4 (down 2), none between gap and row 4, end drop.
  EXPECT_EQ(Pieces(g, "left").size(), 1u);
  // The two downward steps and the end drop. The gap counts as row 4, level with the last column,
  // so no side piece stands between them.
  EXPECT_EQ(Pieces(g, "right").size(), 3u);
  auto platforms = Pieces(g, "platform");
  EXPECT_FALSE(platforms[3]->ActiveSelf());  // the gap is built but hidden
  EXPECT_TRUE(platforms[2]->ActiveSelf());
  // Start rise of h = 5 - 1 - 1 = 3 puts the first platform at 15; each column is 10 long.
  EXPECT_FLOAT_EQ(platforms[0]->GetTransform().Position().y, 15.f);
  // A row is 5 high: three rows of rise give 15, and one row down gives 10.
  EXPECT_FLOAT_EQ(platforms[2]->GetTransform().Position().y, 10.f);
  const float endZ = g->RightMostSocketTransformPosition().z;
  EXPECT_FLOAT_EQ(endZ, 2 + 10 + 10 + 2 + 10 + 2 + 10 + 10 + 2);  // a side piece is 2 long whatever its height
}

TEST_F(LevelGeneratorTest, TroopBlockersFaceTheirNeighbours) {
  // Columns 0 and 1 share a row, 1 and 2 differ by one, 2 and 3 by two, so one strip covers the
  // three rules.
  auto* g = Build({Layout({2, 2, 3, 1})}, 1);
  auto platforms = Pieces(g, "platform");
  auto blockers = [&](int c) { return platforms[c]->GetComponent<TroopBlockerController>(); };
  const int dodge = Layers::NameToLayer("DodgeBlocker");
  // Same row: both facing blockers removed.
  EXPECT_FALSE(blockers(0)->trooopsBlockerRight->ActiveSelf());
  EXPECT_FALSE(blockers(1)->troopsBlockerLeft->ActiveSelf());
  // One row apart: both facing blockers change layer.
  EXPECT_EQ(blockers(1)->trooopsBlockerRight->Layer(), dodge);
  EXPECT_EQ(blockers(2)->troopsBlockerLeft->Layer(), dodge);
  // Two rows apart: untouched.
  EXPECT_TRUE(blockers(2)->trooopsBlockerRight->ActiveSelf());
  EXPECT_EQ(blockers(2)->trooopsBlockerRight->Layer(), 0);
  EXPECT_EQ(blockers(3)->troopsBlockerLeft->Layer(), 0);
  // The strip's ends have no neighbour.
  EXPECT_TRUE(blockers(0)->troopsBlockerLeft->ActiveSelf());
  EXPECT_EQ(blockers(0)->troopsBlockerLeft->Layer(), 0);
}

TEST_F(LevelGeneratorTest, ShipLevelSetsItsFixedExtentAndBuildsNoTerrain) {
  std::vector<LevelData> layouts;
  // With ten layouts, level 10 picks index 9. Its rows are filled in, so an empty platform list
  // shows that they are ignored.
  for (int i = 0; i < 10; ++i) layouts.push_back(Layout({3, 3, 3}));
  bool completed = false;
  // Added before Build because the event fires during the step inside it. The address serves as
  // the removal key, and the handler must go before the local it writes to does.
  LevelGenerator::OnLevelGenerationComplete.Add(&completed, [&] { completed = true; });
  LogCapture log;
  auto* g = Build(layouts, 10);
  LevelGenerator::OnLevelGenerationComplete.RemoveAll(&completed);
  EXPECT_TRUE(completed);
  EXPECT_EQ(g->RightMostSocketTransformPosition(), Vec3(0, 0, 150));
  EXPECT_FLOAT_EQ(g->HighestPlatformHeight(), 40.f);
  EXPECT_FLOAT_EQ(g->FirstPlatformHeight(), 40.f);
  EXPECT_TRUE(Pieces(g, "platform").empty());
}

TEST_F(LevelGeneratorTest, CompletionComesAfterEveryEnemyAndOnce) {
  std::vector<std::string> order;
  LevelGenerator::OnEnemyAdded.Add(&order, [&](SceneObject* o) { order.push_back("enemy:" + o->Name()); });
  LevelGenerator::OnLevelGenerationComplete.Add(&order, [&] { order.push_back("complete"); });
  LevelData d = Layout({3, 3});
  // Indexed by row, then column: row 3 of column 1, which is why the distances below are measured
  // from platforms[1].
  d.terrainGrid[3][1].TroopCount = 2;
  SceneObject* troop = world.CreateTemplate("troop");
  LevelDataHandler::SetCurrentLevel(1);
  world.CreateEmptyScene("level");
  AddSceneRegistry(world);
  auto* g = AddGenerator(world, {d});
  g->troopTemplate = troop;  // set before its first frame
  world.Step(1.f / 120);
  // A further frame, so a completion raised again would appear as a fourth entry in the order.
  world.Step(1.f / 120);
  LevelGenerator::OnEnemyAdded.RemoveAll(&order);
  LevelGenerator::OnLevelGenerationComplete.RemoveAll(&order);
  EXPECT_EQ(order, (std::vector<std::string>{"enemy:troop", "enemy:troop", "complete"}));
  // Troops stand 7 to 9 units before or behind their platform, not under it.
  auto platforms = Pieces(g, "platform");
  const float pz = platforms[1]->GetTransform().Position().z;
  int troops = 0;
  // Spawned troops are scene roots, not children of the generator, so Pieces would not find them.
  for (SceneObject* root : world.ActiveScene()->RootObjects()) {
    if (root->Name() != "troop") continue;
    ++troops;
    const float dz = std::abs(root->GetTransform().Position().z - pz);
    EXPECT_GE(dz, 7.f);
    EXPECT_LE(dz, 9.f);
  }
  // Without this count the distance checks would pass even if the loop met no troop.
  EXPECT_EQ(troops, 2);
}

TEST_F(LevelGeneratorTest, TerrainTextureChangesEveryTenLevels) {
  struct Case {
    int level, textures, index;
  } cases[] = {{1, 3, 0}, {10, 3, 0}, {11, 3, 1}, {21, 3, 2}, {41, 4, 0}, {31, 3, 0}};
  for (const auto& c : cases) {
    std::vector<LevelData> layouts(45, Layout({3, 3}));
    World w;
    LevelDataHandler::SetCurrentLevel(c.level);
    w.CreateEmptyScene();
    auto* g = AddGenerator(w, layouts);
    g->mainMaterial = MakeMaterial(Vec4(1));
    for (int i = 0; i < c.textures; ++i) g->textures.push_back(Textures::Solid(Vec4(static_cast<float>(i) / 4, 0, 0, 1)));
    w.Step(1.f / 120);
    // Level 10 is generated but not compared, since such levels build no terrain.
    if ((c.level % 10) == 0) continue;
    EXPECT_EQ(g->currentTextureIndex, c.index) << c.level;
    EXPECT_EQ(g->mainMaterial->GetTexture("_BaseMap"), g->textures[c.index]) << c.level;
  }
}
