#pragma once
// Builds the campaign strip for the current level on its first frame: terrain pieces chained
// along +Z, the enemies on them (or, every tenth level, one ship), decoration; then announces it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "level/LevelData.h"

class TerrainPiece;

class LevelGenerator : public engine::Behaviour<LevelGenerator> {
 public:
  // Scene data.
  std::vector<LevelData> levelDatas;
  engine::Ref<engine::SceneObject> platformPiece, leftSidePiece, rightSidePiece, frontPiece;
  engine::MaterialPtr mainMaterial;
  std::vector<engine::TexturePtr> textures;
  std::vector<engine::Ref<engine::SceneObject>> truckTemplates;  // NormalTruck: one drawn at random
  engine::Ref<engine::SceneObject> missileLauncherTank, homingMissileLauncherTank, fuelTruck, gunnerTank,
      tankerNormal, normalJeep, specialMissileLauncherTank, specialGunnerTank, bunker, tower;
  std::vector<engine::Ref<engine::SceneObject>> enemyPlaneTemplates;
  engine::Ref<engine::SceneObject> shipTemplate, shipMissileLauncher, shipHomingMissileLauncher, shipGunner;
  engine::Ref<engine::SceneObject> troopTemplate;
  std::vector<engine::Ref<engine::SceneObject>> buildingTemplates;  // by BuildingType, Farmhouse first

  // Set by generation.
  const LevelData* currentLevelData = nullptr;
  std::vector<TerrainData> platformTerrains;
  int totalGridRows = 0;
  int totalGridColumns = 0;
  int currentTextureIndex = 0;
  int currentLayoutIndex = -1;

  engine::Vec3 RightMostSocketTransformPosition() const { return rightMostSocketTransformPosition; }
  float HighestPlatformHeight() const { return highestPlatformHeight; }
  float FirstPlatformHeight() const { return firstPlatformHeight; }

  static inline engine::Event<engine::SceneObject*> OnEnemyAdded{"LevelGenerator.OnEnemyAdded"};
  static inline engine::Event<> OnLevelGenerationComplete{"LevelGenerator.OnLevelGenerationComplete"};

  // Before the level manager's screens and tutorial, after the plane builder.
  int ExecutionOrder() const override { return -10; }
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // Exposed for tests and tools.
  static int ChooseLayoutIndex(int layoutCount, int level);
  static int ChooseCellRow(const LevelData& data, int column);  // -1 when the column yields none
  void Generate();

 private:
  void BuildTerrain(int level);
  void AddSidePiece(SideType kind, int height);
  void AddPlatform(int column, int h, const TerrainData& cell);
  void PlaceEnemies(engine::SceneObject& platform, const TerrainData& cell);
  void PlaceShip(const TerrainData& cell);
  void SetTexture(int level);
  engine::SceneObject* Spawn(const engine::Ref<engine::SceneObject>& tpl, const engine::Vec3& pos,
                             const char* what);
  engine::Ref<engine::SceneObject> VehicleTemplate(GroundVehicleType type) const;
  // The cell's building on the platform; returns where its roof is, or nullptr without one.
  engine::SceneObject* PlaceBuilding(engine::SceneObject& platform, const TerrainData& cell, engine::Vec3& roof);
  void AnnounceEnemy(engine::SceneObject* enemy);

  engine::Vec3 rightMostSocketTransformPosition{0, 0, 0};
  float highestPlatformHeight = 1;
  float firstPlatformHeight = 1;
  std::vector<engine::Ref<TerrainPiece>> platforms_;  // by column
};
