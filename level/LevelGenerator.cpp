/*
 * Turns a layout into scene objects. Generate picks the layout for the current level, reduces its
 * grid columns to one cell apiece in platformTerrains, then either chains terrain pieces or places
 * a ship. The chain hangs on rightMostSocketTransformPosition: a new piece is set with its left
 * socket there, and the value then moves on to that piece's right socket, so pieces must be added
 * in column order. Enemies are announced while they are placed, before the completion event.
 */
#include "level/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "enemies/Building.h"
#include "enemies/Ship.h"
#include "enemies/Vehicle.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "level/TerrainDecorator.h"
#include "level/TerrainPiece.h"
#include "level/TroopBlockerController.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
// The trace callbacks in OnCreate capture nothing and take no arguments, so they find their
// generator and enemy through these two references.
engine::Ref<LevelGenerator> g_traced;
engine::Ref<SceneObject> g_lastEnemy;

// Fixed three decimals for the trace text: 37.5 becomes "37.500". snprintf bounds the write to the
// buffer, so a longer number would be cut off.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}
}  // namespace

// The two events are static and can outlive this object, which is why the callbacks go through the
// file's references and return an empty string when those are empty.
void LevelGenerator::OnCreate() {
  ServiceLocator::ForSceneOf(*this)->Register<LevelGenerator>(this);
  OnLevelGenerationComplete.SetTraceDetails([] {
    LevelGenerator* g = g_traced.Get();
    if (!g) return std::string();
    return "{\"layout\":" + std::to_string(g->currentLayoutIndex) +
           ",\"firstPlatformHeight\":" + Num(g->firstPlatformHeight) +
           ",\"highestPlatformHeight\":" + Num(g->highestPlatformHeight) +
           ",\"endZ\":" + Num(g->rightMostSocketTransformPosition.z) + "}";
  });
  OnEnemyAdded.SetTraceDetails([] {
    SceneObject* o = g_lastEnemy.Get();
    if (!o) return std::string();
    Vec3 p = o->GetTransform().Position();
    return "{\"name\":\"" + o->Name() + "\",\"position\":[" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + "]}";
  });
}

// Clears the reference only if it still points here, so destroying an old generator does not cut
// off a newer one that has already run Generate.
void LevelGenerator::OnDestroy() {
  if (g_traced.Get() == this) g_traced.Reset();
}

void LevelGenerator::OnStart() { Generate(); }

// Levels count from 1, and every tenth layout is a ship. While layouts last, level 12 simply gets
// index 11. Beyond them the draw stays within the same kind: with 20 layouts, level 23 draws from
// 0 to 19 without 9 and 19, and level 30 draws 1 or 2, giving index 9 or 19. With fewer than ten
// layouts there is no ship to draw, so a tenth level falls back to index 0.
int LevelGenerator::ChooseLayoutIndex(int n, int level) {
  if (n >= level) return level - 1;
  if (level % 10 != 0) {
    std::vector<int> candidates;
    for (int i = 0; i < n; ++i)
      if ((i + 1) % 10 != 0) candidates.push_back(i);
    if (candidates.empty()) return 0;
    return candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
  }
  const int ships = n / 10;
  if (ships == 0) return 0;
  return 10 * engine::Random::Range(1, ships + 1) - 1;
}

// Scans from the top row down, so the highest Platform wins over others below it. The column is
// used as an index into each row, so rows must be equally wide, as LevelData::InitializeGrid makes
// them.
int LevelGenerator::ChooseCellRow(const LevelData& data, int column) {
  const int rows = static_cast<int>(data.terrainGrid.size());
  for (int r = 0; r < rows; ++r)
    if (data.terrainGrid[r][column].PlatformType == PlatformType::Platform) return r;
  if (rows > 0 && data.terrainGrid[rows - 1][column].PlatformType == PlatformType::None) return rows - 1;
  return -1;
}

// Raises the completion event even when there are no layouts, so listeners are not left waiting.
// currentLevelData points into levelDatas, so that vector must not be resized while the pointer is
// in use.
void LevelGenerator::Generate() {
  g_traced = this;
  const int level = LevelDataHandler::GetCurrentLevel();
  if (levelDatas.empty()) {
    engine::Log::Error("LevelGenerator: no layouts in the scene");
    OnLevelGenerationComplete.Raise();
    return;
  }
  const int index = ChooseLayoutIndex(static_cast<int>(levelDatas.size()), level);
  currentLayoutIndex = index;
  currentLevelData = &levelDatas[index];
  totalGridRows = static_cast<int>(currentLevelData->terrainGrid.size());
  totalGridColumns = totalGridRows > 0 ? static_cast<int>(currentLevelData->terrainGrid[0].size()) : 0;
  platformTerrains.clear();
  for (int c = 0; c < totalGridColumns; ++c) {
    int r = ChooseCellRow(*currentLevelData, c);
    // A column that yields no cell gets a default one, whose type None makes it a gap;
    // platformTerrains thus keeps one entry per column.
    platformTerrains.push_back(r >= 0 ? currentLevelData->terrainGrid[r][c] : TerrainData{});
  }
  // The layout decides here, not the level: with 5 layouts, level 10 gets index 0 and so builds
  // terrain.
  if ((index + 1) % 10 != 0) {
    SetTexture(level);
    BuildTerrain(level);
  } else if (!platformTerrains.empty()) {
    PlaceShip(platformTerrains[0]);
  }
  OnLevelGenerationComplete.Raise();
}

// The texture changes every ten levels and wraps around: with 3 textures, levels 1 to 10 use 0,
// level 25 uses 24 / 10 = 2, and level 31 is back at 0.
void LevelGenerator::SetTexture(int level) {
  if (textures.empty()) return;
  currentTextureIndex = level <= 10 ? 0 : ((level - 1) / 10) % static_cast<int>(textures.size());
  if (mainMaterial) mainMaterial->SetTexture("_BaseMap", textures[currentTextureIndex]);
}

// Works in two passes. The first lays out the strip from left to right; the second sets the troop
// blockers, which needs the pieces in platforms_ to be there already.
void LevelGenerator::BuildTerrain(int) {
  const int R = totalGridRows, C = totalGridColumns;
  platforms_.assign(C, {});
  for (int c = 0; c < C; ++c) {
    if (platformTerrains[c].PlatformType == PlatformType::Platform) {
      // Five units per row counted from the bottom, but at least 25: with 8 rows, row 1 gives 35,
      // while row 5 gives 15 and is raised to 25.
      firstPlatformHeight = std::max(25.f, static_cast<float>((currentLevelData->rows - platformTerrains[c].RowIndex) * 5));
      break;
    }
  }
  for (int c = 0; c < C; ++c) {
    const TerrainData& cell = platformTerrains[c];
    const int r = cell.RowIndex;
    highestPlatformHeight = std::max(highestPlatformHeight, static_cast<float>(r + 1) * 7.5f);
    // The front piece reaches down to the bottom row: with 5 rows, row 1 gives 3. The bottom row
    // itself would give 0, so 1 is the minimum.
    int h = std::max(1, R - 1 - r);
    const bool none = cell.PlatformType == PlatformType::None;
    if (c == 0 && !none) AddSidePiece(SideType::Left, h);
    AddPlatform(c, h, cell);
    if (c < C - 1) {
      const int next = platformTerrains[c + 1].RowIndex;
      // A larger row index is lower down, so a drop needs a right side piece and a rise a left
      // one, as tall as the difference: row 1 followed by row 3 adds a right piece of height 2.
      if (r < next) {
        h = next - r;
        AddSidePiece(SideType::Right, h);
      } else if (next < r) {
        h = r - next;
        AddSidePiece(SideType::Left, h);
      }
    }
    // h is still the platform's own height here, since the step code above, which overwrites it,
    // does not run for the last column.
    if (c == C - 1 && !none) AddSidePiece(SideType::Right, h);
  }
  // Blockers face each neighbour: same row opens the way, one row apart marks a step.
  for (int c = 0; c < C; ++c) {
    TerrainPiece* piece = platforms_[c].Get();
    // A gap has a piece in platforms_ too, but an inactive one, so the cell type has to be tested
    // as well.
    if (!piece || platformTerrains[c].PlatformType == PlatformType::None) continue;
    auto* blockers = piece->GetObject().GetComponent<TroopBlockerController>();
    if (!blockers) continue;
    const int r = platformTerrains[c].RowIndex;
    if (c + 1 < C && platformTerrains[c + 1].PlatformType != PlatformType::None) {
      int d = std::abs(platformTerrains[c + 1].RowIndex - r);
      if (d == 1) blockers->ChangeRightBlockerType();
      if (d == 0) blockers->DisableRightBlock();
    }
    if (c > 0 && platformTerrains[c - 1].PlatformType != PlatformType::None) {
      int d = std::abs(platformTerrains[c - 1].RowIndex - r);
      if (d == 1) blockers->ChangeLeftBlockerType();
      if (d == 0) blockers->DisableLeftBlock();
    }
  }
}

// A missing template is logged and gives nullptr, so one absent asset costs just that object; what
// is used only for the message.
SceneObject* LevelGenerator::Spawn(const engine::Ref<SceneObject>& tpl, const Vec3& pos, const char* what) {
  if (!tpl) {
    engine::Log::Error(std::string("LevelGenerator: no template for ") + what);
    return nullptr;
  }
  return GetWorld().Instantiate(*tpl, pos, engine::math::Identity());
}

void LevelGenerator::AddSidePiece(SideType kind, int height) {
  const auto& tpl = kind == SideType::Left ? leftSidePiece : rightSidePiece;
  SceneObject* o = Spawn(tpl, Vec3(0), kind == SideType::Left ? "the left side piece" : "the right side piece");
  if (!o) return;
  engine::Transform& t = o->GetTransform();
  // Scaling comes before the sockets are read, so the alignment below works with the piece at its
  // final size. The negative z scale mirrors the right piece.
  t.SetLocalScale({t.LocalScale().x, static_cast<float>(height), kind == SideType::Left ? 1.f : -1.f});
  auto* piece = o->GetComponent<TerrainPiece>();
  // Shifts the piece by the distance between its left socket and the end of the strip: with the
  // end at z 40 and the socket at z 3, it moves by 37.
  if (piece) t.SetPosition(t.Position() + (rightMostSocketTransformPosition - piece->LeftSideSocket()));
  t.SetParent(&GetTransform(), true);
  if (piece) rightMostSocketTransformPosition = piece->RightSideSocket();
  if (auto* d = o->GetComponent<TerrainDecorator>()) d->SpawnFoliages();
}

void LevelGenerator::AddPlatform(int column, int h, const TerrainData& cell) {
  if (!platformPiece || !frontPiece) {
    engine::Log::Error("LevelGenerator: no template for the platform or front piece");
    return;
  }
  const TerrainPiece* tplPiece = platformPiece->GetComponent<TerrainPiece>();
  // The template's offset from its own left socket, added to the end of the strip, places the new
  // platform so that its left socket meets that end.
  Vec3 at = rightMostSocketTransformPosition + (platformPiece->GetTransform().Position() -
                                                (tplPiece ? tplPiece->LeftSideSocket() : Vec3(0)));
  SceneObject* platform = Spawn(platformPiece, at, "the platform piece");
  auto* piece = platform->GetComponent<TerrainPiece>();
  if (piece) rightMostSocketTransformPosition = piece->RightSideSocket();
  platform->GetTransform().SetParent(&GetTransform(), true);
  platforms_[column] = piece;

  const TerrainPiece* tplFront = frontPiece->GetComponent<TerrainPiece>();
  // Hangs the front piece by its upper socket from the platform's front socket, lowered by 0.2 per
  // unit of height: h = 3 lowers it by 0.6.
  Vec3 frontAt = frontPiece->GetTransform().Position() - (tplFront ? tplFront->UpperSocket() : Vec3(0)) +
                 (piece ? piece->FrontSocket() : at) + Vec3(0, -1, 0) * static_cast<float>(h) * 0.2f;
  SceneObject* front = Spawn(frontPiece, frontAt, "the front piece");
  front->GetTransform().SetLocalScale({-1.f, static_cast<float>(h), static_cast<float>(h) * 0.005f + 1.f});
  front->GetTransform().SetParent(&GetTransform(), true);

  // A gap is built and then hidden. The end of the strip has already moved past it, so the hole is
  // as wide as a platform, and no enemies or foliage are placed.
  if (cell.PlatformType == PlatformType::None) {
    platform->SetActive(false);
    front->SetActive(false);
    return;
  }
  if (auto* d = platform->GetComponent<TerrainDecorator>()) d->SpawnFoliages();
  PlaceEnemies(*platform, cell);
  if (auto* d = front->GetComponent<TerrainDecorator>()) d->SpawnFoliages();
}

// An empty result means there is nothing to place; Spawn then logs it under the vehicle's name.
engine::Ref<SceneObject> LevelGenerator::VehicleTemplate(GroundVehicleType type) const {
  switch (type) {
    case GroundVehicleType::NormalTruck:
      if (truckTemplates.empty()) return {};
      return truckTemplates[engine::Random::Range(0, static_cast<int>(truckTemplates.size()))];
    case GroundVehicleType::MissileLauncherTank: return missileLauncherTank;
    case GroundVehicleType::HomingMissileLauncherTank: return homingMissileLauncherTank;
    case GroundVehicleType::FuelTruck: return fuelTruck;
    case GroundVehicleType::GunnerTank: return gunnerTank;
    case GroundVehicleType::TankerNormal: return tankerNormal;
    case GroundVehicleType::NormalJeep: return normalJeep;
    case GroundVehicleType::SpecialMissileLauncherTank: return specialMissileLauncherTank;
    case GroundVehicleType::SpecialGunnerTank: return specialGunnerTank;
    case GroundVehicleType::Bunker: return bunker;
    case GroundVehicleType::Tower: return tower;
    case GroundVehicleType::None:
    case GroundVehicleType::BossShip: return {};
  }
  return {};
}

void LevelGenerator::AnnounceEnemy(SceneObject* enemy) {
  // Must be set before Raise, because the event's trace callback reads the enemy from here.
  g_lastEnemy = enemy;
  OnEnemyAdded.Raise(enemy);
}

SceneObject* LevelGenerator::PlaceBuilding(SceneObject& platform, const TerrainData& cell, Vec3& roof) {
  if (cell.Building == BuildingType::None) return nullptr;
  // None takes value 0, so the templates start one lower: Farmhouse is 1 and uses index 0. An
  // index past the list becomes an empty reference, which Spawn reports.
  const auto index = static_cast<size_t>(cell.Building) - 1;
  SceneObject* b = Spawn(index < buildingTemplates.size() ? buildingTemplates[index] : engine::Ref<SceneObject>{},
                         platform.GetTransform().Position(), ToString(cell.Building));
  if (!b) return nullptr;
  b->GetTransform().SetParent(&platform.GetTransform(), true);
  const auto* box = b->GetComponent<engine::BoxCollider>();
  // The top face of the box: a center at y 2 and a height of 4 put the roof 4 above the building's
  // position. Without a box the roof is that position itself.
  roof = b->GetTransform().Position() + Vec3(0, box ? box->Center().y + box->Size().y * 0.5f : 0.f, 0);
  return b;
}

void LevelGenerator::PlaceEnemies(SceneObject& platform, const TerrainData& cell) {
  const Vec3 p = platform.GetTransform().Position();
  // PlaceBuilding writes this only on success, so without a building the vehicle stands at the
  // platform's position.
  Vec3 roof = p;
  SceneObject* building = PlaceBuilding(platform, cell, roof);
  if (cell.VehicleType != GroundVehicleType::None) {
    if (SceneObject* v = Spawn(VehicleTemplate(cell.VehicleType), roof, ToString(cell.VehicleType))) {
      v->GetTransform().SetParent(building ? &building->GetTransform() : &platform.GetTransform(), true);
      auto* vehicle = v->GetComponent<Vehicle>();
      if (vehicle) vehicle->SetCanDodge(!building && cell.DodgeCount > 0);
      // The building's fall takes its roof's vehicle with it.
      if (Building* b = building ? building->GetComponent<Building>() : nullptr; b && vehicle) {
        b->hasVehiclesOnTop = true;
        b->vehiclesOnTop.emplace_back(vehicle);
      }
      AnnounceEnemy(v);
    }
  }
  for (int i = 0; i < cell.TroopCount; ++i) {
    // Troops stand 10 to 12 units along z from the middle beside these two trucks and 7 to 9
    // otherwise, on a randomly drawn side. The upper bound of the integer Range is excluded.
    const bool wide = cell.VehicleType == GroundVehicleType::NormalTruck || cell.VehicleType == GroundVehicleType::FuelTruck;
    const int d = wide ? engine::Random::Range(10, 13) : engine::Random::Range(7, 10);
    const int side = engine::Random::Range(0, 2);
    const float z = side == 1 ? -static_cast<float>(d) : static_cast<float>(d);
    if (SceneObject* t = Spawn(troopTemplate, p + Vec3(0, 0.45f, z), "troops")) AnnounceEnemy(t);
  }
  if (cell.Plane && !enemyPlaneTemplates.empty()) {
    const auto& tpl = enemyPlaneTemplates[engine::Random::Range(0, static_cast<int>(enemyPlaneTemplates.size()))];
    if (SceneObject* e = Spawn(tpl, p + Vec3(0, 25, 0), "an enemy plane")) AnnounceEnemy(e);
  }
}

// No pieces are chained for a ship, so the heights and the end of the strip, which the getters and
// the trace report, are set to fixed values.
void LevelGenerator::PlaceShip(const TerrainData& cell) {
  highestPlatformHeight = 40;
  firstPlatformHeight = 40;
  rightMostSocketTransformPosition = Vec3(0, 0, 150);
  SceneObject* ship = Spawn(shipTemplate, Vec3(0, 0, 100), "the ship");
  if (!ship) return;
  if (auto* s = ship->GetComponent<Ship>()) {
    for (int i = 0; i < static_cast<int>(cell.ShipLauncherTypes.size()) && i < 5; ++i) {
      engine::Ref<SceneObject> tpl;
      switch (cell.ShipLauncherTypes[i].Type) {
        // This continues the for loop, not the switch. The slot number is the array position, so
        // an empty slot does not move later launchers: None followed by Gunner puts the gunner in
        // slot 1.
        case ShipLauncherType::None: continue;
        case ShipLauncherType::MissileLauncher: tpl = shipMissileLauncher; break;
        case ShipLauncherType::HomingMissileLauncher: tpl = shipHomingMissileLauncher; break;
        case ShipLauncherType::Gunner: tpl = shipGunner; break;
      }
      SceneObject* o = Spawn(tpl, Vec3(0), ToString(cell.ShipLauncherTypes[i].Type));
      auto* launcher = o ? o->GetComponent<Vehicle>() : nullptr;
      if (!launcher) continue;
      s->AddLauncher(launcher, i);
      launcher->SetCanDodge(cell.DodgeCount > 0);
    }
  }
  // Announced last, so listeners receive the ship with its launchers attached; the launchers are
  // not announced themselves.
  AnnounceEnemy(ship);
}
