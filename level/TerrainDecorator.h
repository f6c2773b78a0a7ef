#pragma once
// Jitters a piece's decoration once and scatters foliage on its spawn spots.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class TerrainDecorator : public engine::Behaviour<TerrainDecorator> {
 public:
  std::vector<engine::Ref<engine::SceneObject>> piecesToRandomize;
  float minXpositionLimit = 0, maxXpositionLimit = 0;
  float minZpositionLimit = 0, maxZpositionLimit = 0;
  float minYrotationLimit = 0, maxYrotationLimit = 0;
  std::vector<engine::Ref<engine::SceneObject>> foliageTemplates;  // each carries a Foliage
  std::vector<engine::Ref<engine::SceneObject>> foliageSpawnPositions;
  float foliageDensity = 0.5f;

  // Returns what it placed.
  std::vector<engine::SceneObject*> SpawnFoliages();
  void OnStart() override;
};
