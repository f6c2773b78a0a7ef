#pragma once
// One hand-made challenge scene as authored in assets/challenges/challenge_NN.json: the goal, the
// escape limits, the ground (one height per 20-long column) and what stands on it.
#include <cstdint>
#include <string>
#include <vector>

#include "level/LevelEnums.h"
#include "play/ChallengeGoalType.h"

enum class ChallengeRole : int32_t {
  Enemy = 0,    // hostile; in a Save challenge each enemy vehicle must be destroyed
  Target = 1,   // Destroy: must be destroyed
  Protect = 2,  // Save: friendly, must survive
};

inline std::span<const char* const> EnumNames(ChallengeRole) {
  static constexpr const char* names[] = {"Enemy", "Target", "Protect"};
  return names;
}

struct ChallengeRoofData {
  GroundVehicleType vehicle = GroundVehicleType::NormalTruck;
  ChallengeRole role = ChallengeRole::Enemy;
  float offset = 0;  // along Z from the building's middle
};

struct ChallengeObjectData {
  enum class Kind : int32_t { Vehicle, Building, Troops, EnemyPlane };
  Kind kind = Kind::Vehicle;
  GroundVehicleType vehicle = GroundVehicleType::None;  // Kind::Vehicle
  int variant = 0;                                      // Kind::Building: 0..2; Kind::EnemyPlane: model
  int count = 1;                                        // Kind::Troops
  ChallengeRole role = ChallengeRole::Enemy;
  int column = 0;
  float offset = 0;   // along Z from the column's middle
  float height = 25;  // Kind::EnemyPlane: above the ground
  bool dodge = false;
  std::vector<ChallengeRoofData> onTop;  // Kind::Building: vehicles on its roof
};

struct ChallengeData {
  static constexpr float kFirstColumnZ = -150;  // middle of column 0
  static constexpr float kColumnLength = 20;
  static constexpr float kRowHeight = 5;

  ChallengeGoalType challengeGoalType = ChallengeGoalType::Destroy;
  float maxDistanceToPassForWin = 300;
  float maxHeightToPassForWin = 60;
  int terrainTexture = 0;
  std::vector<int> ground;  // rows of earth under each column, 1..10
  std::vector<ChallengeObjectData> objects;

  float ColumnZ(int column) const { return kFirstColumnZ + kColumnLength * static_cast<float>(column); }
  float GroundHeight(int column) const {
    return column >= 0 && column < static_cast<int>(ground.size()) ? kRowHeight * static_cast<float>(ground[column]) : 0;
  }
};

std::string ChallengeFileName(int challengeId);  // "challenge_03.json"

inline bool TryParse(std::string_view name, ChallengeRole& out) { return enum_names::Parse(name, out); }
inline bool TryParse(std::string_view name, ChallengeGoalType& out) { return enum_names::Parse(name, out); }
