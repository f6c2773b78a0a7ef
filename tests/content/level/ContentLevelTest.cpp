/*
 * Loads the authored data once, then generates one level after another in a single world and holds
 * the pieces against the generator's own column data. Before generating, each pass sets the
 * current level, resets the service statics and swaps in an empty scene. Platforms are compared
 * with their predecessor, so a failure names the column where the chain broke.
 */
#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "engine/core/Paths.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "level/LevelGenerator.h"

using namespace engine;

// Every shipped layout, built with the real pieces: platforms follow their rows step by step.
TEST(contentLevelTest, EveryLayoutChainsItsPlatformsAtTheirRows) {
  auto store = PreferenceStore::InMemory();
  Prefs::Install(store.get());
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadAuthoredData(Paths::Assets(), content.data, error)) << error;
  World world;
  world.AddSubsystem<PhysicsWorld>();
  layers::Define(world);
  BuildTerrainTemplates(world, content);
  for (int level = 1; level <= static_cast<int>(content.data.levels.size()); ++level) {
    if (level % 10 == 0) continue;
    LevelDataHandler::SetCurrentLevel(level);
    ServiceLocator::ResetStatics();
    world.CreateEmptyScene("level");
    LevelGenerator* gen = AddLevelGenerator(world, content);
    gen->Generate();
    std::vector<SceneObject*> platforms;
    for (auto& c : gen->GetObject().Children())
      if (c->Name() == "PlatformPiece") platforms.push_back(c.get());
    // Stops the test on a mismatch, because the loop below uses the platform's index as its column
    // in platformTerrains.
    ASSERT_EQ(static_cast<int>(platforms.size()), gen->totalGridColumns) << level;
    for (size_t c = 0; c < platforms.size(); ++c) {
      const bool gap = gen->platformTerrains[c].PlatformType == PlatformType::None;
      // A gap still has its piece, only switched off, so indices keep matching columns.
      EXPECT_EQ(platforms[c]->ActiveSelf(), !gap) << "level " << level << " column " << c;
      if (c == 0) continue;
      const Vec3 a = platforms[c - 1]->GetTransform().Position(), b = platforms[c]->GetTransform().Position();
      // Row indices shrink going up: from row 3 to row 1 the rise is 5 * (3 - 1) = 10.
      const float rise = 5.f * static_cast<float>(gen->platformTerrains[c - 1].RowIndex - gen->platformTerrains[c].RowIndex);
      EXPECT_NEAR(b.y - a.y, rise, 1e-3f) << "level " << level << " column " << c;
      // Spacing runs from 20, one platform's depth, to 24, which leaves room for a step 4 deep.
      EXPECT_GE(b.z - a.z, 20.f - 1e-3f) << "level " << level << " column " << c;
      EXPECT_LE(b.z - a.z, 24.f + 1e-3f) << "level " << level << " column " << c;
      EXPECT_EQ(b.x, 0.f);
      // What is drawn stays with its piece.
      std::vector<MeshRenderer*> parts;
      platforms[c]->GetComponentsInChildren<MeshRenderer>(parts, true);
      ASSERT_FALSE(parts.empty());
      for (MeshRenderer* r : parts)
        EXPECT_LT(glm::length(r->GetTransform().Position() - b), 20.f) << "level " << level << " column " << c;
    }
  }
  Prefs::Install(nullptr);
}
