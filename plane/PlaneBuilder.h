#pragma once
// Creates the selected plane with its stored upgrades, places it at the start and announces it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "menu/PlaneData.h"

class ChallengesGameManager;
class LevelGenerator;
class Plane;

class PlaneBuilder : public engine::Behaviour<PlaneBuilder> {
 public:
  engine::Ref<LevelGenerator> levelGenerator;             // campaign scenes
  engine::Ref<ChallengesGameManager> challengesManager;  // challenge scenes
  std::vector<engine::Ref<engine::SceneObject>> planeTemplates;  // index = plane id - 1
  std::vector<PlaneData> planeDatas;                             // index = plane id - 1
  engine::Ref<Plane> plane;
  int builtPlaneId = 0;  // the plane id flown (the stored one, bounded); 0 before the build

  const PlaneData* CurrentPlaneData() const;

  static inline engine::Event<Plane*> OnBuiltPlane{"PlaneBuilder.OnBuiltPlane"};

  // Its first frame builds the plane before the generator's first frame announces the terrain.
  int ExecutionOrder() const override { return -20; }
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override { BuildPlane(); }

  void BuildPlane();
  void SetPlanePosition();
};
