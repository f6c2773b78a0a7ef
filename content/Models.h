#pragma once
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace content {
struct PlaneModel {
  engine::SceneObject* root = nullptr;
  std::vector<engine::SceneObject*> propellers;
  engine::MaterialPtr bodyMaterial;
};
PlaneModel BuildPlayerPlaneModel(engine::World& w, engine::SceneObject* parent, int planeId);
PlaneModel BuildEnemyPlaneModel(engine::World& w, engine::SceneObject* parent, int variant);
void BuildPlatformVisual(engine::World& w, engine::SceneObject* parent, const engine::MaterialPtr& terrain);
void BuildFrontVisual(engine::World& w, engine::SceneObject* parent, const engine::MaterialPtr& terrain);
void BuildSideVisual(engine::World& w, engine::SceneObject* parent, const engine::MaterialPtr& terrain);
engine::MaterialPtr TerrainMaterial();
std::vector<engine::TexturePtr> TerrainTextures();
engine::SceneObject* BuildTree(engine::World& w, engine::SceneObject* parent, int variant);
engine::SceneObject* BuildBush(engine::World& w, engine::SceneObject* parent, int variant);
engine::SceneObject* BuildRock(engine::World& w, engine::SceneObject* parent, int variant);
engine::SceneObject* BuildBackdrop(engine::World& w, engine::SceneObject* parent);
}  // namespace content
