#pragma once
// Everything the scenes are built from: the authored data and the templates made from code.
// Built once at start; templates live in the world's template scene for the whole run.
#include <vector>

#include "content/AuthoredData.h"
#include "content/EnemyTemplates.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "services/LinkSettings.h"

struct GameContent {
  AuthoredData data;
  engine::MaterialPtr terrainMaterial;
  std::vector<engine::TexturePtr> terrainTextures;
  engine::Ref<engine::SceneObject> platformPiece, leftSidePiece, rightSidePiece, frontPiece;
  std::vector<engine::Ref<engine::SceneObject>> foliage;
  std::vector<engine::Ref<engine::SceneObject>> playerPlanes;  // index = plane id - 1
  engine::Ref<engine::SceneObject> backdrop;
  EnemyContent enemies;
  // Weapons: index = gun or bomb id - 1; and the level's pools, copied into each level scene.
  std::vector<engine::Ref<engine::SceneObject>> gunnerTemplates, bomberTemplates;
  engine::Ref<engine::SceneObject> objectPooler;
  // The menu's hangar: display and shadow models per plane, weapon models per id (index = id - 1).
  std::vector<engine::Ref<engine::SceneObject>> hangarPlanes, hangarPlaneStills, hangarGuns, hangarBombs;
  LinkSettings links;  // the menu's pages and support mail, from settings.json
};

class LevelGenerator;
class PlaneBuilder;
class EnemyManager;

void BuildTerrainTemplates(engine::World& world, GameContent& content);
// The level generator of scene 1 with the layouts, pieces and terrain look of `content`.
LevelGenerator* AddLevelGenerator(engine::World& world, const GameContent& content);
void BuildPlaneTemplates(engine::World& world, GameContent& content);
void BuildWeaponTemplates(engine::World& world, GameContent& content);
void BuildMenuTemplates(engine::World& world, GameContent& content);
// The gun and bomb groups of a player plane template.
void AddWeaponGroups(engine::World& world, engine::SceneObject* planeRoot);
// A level scene's pools and loadout builder.
void AddWeaponSystems(engine::World& world, const GameContent& content, PlaneBuilder& planeBuilder);
// The same and the campaign's reward manager.
void AddCombatSystems(engine::World& world, const GameContent& content, PlaneBuilder& planeBuilder, EnemyManager& enemies);
