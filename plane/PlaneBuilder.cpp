/*
 * Builds the player's plane from the template and data of the selected id, gives it its stored
 * upgrades, then places and announces it. BuildPlane must run before SetPlanePosition, which does
 * nothing until a plane exists. With a level generator, placing and announcing wait for its
 * completion event; without one, BuildPlane does both itself. The file-level globals hold what the
 * event's trace details report.
 */
#include "plane/PlaneBuilder.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/PlaneDataHandler.h"
#include "level/LevelGenerator.h"
#include "menu/PlaneUpgradeData.h"
#include "plane/Plane.h"
#include "play/ChallengesGameManager.h"

namespace {
engine::Ref<Plane> g_announced;
int g_announcedId = 0;
std::string g_announcedName;
}

const PlaneData* PlaneBuilder::CurrentPlaneData() const {
  // Once a plane is built its own id wins, so a later change of the stored selection does not
  // alter the answer. Before that the stored id is read, and an id outside the table gives null.
  const int id = builtPlaneId > 0 ? builtPlaneId : ReadCurrentPlaneId(static_cast<int>(planeDatas.size()), nullptr);
  return id >= 1 && id <= static_cast<int>(planeDatas.size()) ? &planeDatas[id - 1] : nullptr;
}

void PlaneBuilder::OnEnable() {
  LevelGenerator::OnLevelGenerationComplete.Add(this, [this] { SetPlanePosition(); });
  // The lambda captures nothing and reads only file-level state, so it does not depend on this
  // builder staying alive. A plane that is gone yields an empty string.
  OnBuiltPlane.SetTraceDetails([] {
    Plane* p = g_announced.Get();
    if (!p) return std::string();
    engine::Vec3 pos = p->GetTransform().Position();
    char buf[200];
    std::snprintf(buf, sizeof buf, "{\"planeId\":%d,\"position\":[%.3f,%.3f,%.3f],\"moveSpeed\":%.3f,\"displayName\":",
                  g_announcedId, static_cast<double>(pos.x), static_cast<double>(pos.y), static_cast<double>(pos.z),
                  static_cast<double>(p->MoveSpeed()));
    return std::string(buf) + engine::EventTrace::Quote(g_announcedName) + "}";
  });
}

void PlaneBuilder::OnDisable() { LevelGenerator::OnLevelGenerationComplete.RemoveAll(this); }

void PlaneBuilder::BuildPlane() {
  // A tampered id flies plane 1 rather than no plane.
  const int id = ReadCurrentPlaneId(static_cast<int>(std::min(planeTemplates.size(), planeDatas.size())), "PlaneBuilder");
  builtPlaneId = id;
  if (id < 1 || id > static_cast<int>(planeTemplates.size()) || id > static_cast<int>(planeDatas.size()) ||
      !planeTemplates[id - 1]) {
    engine::Log::Error("PlaneBuilder: no plane template for plane id " + std::to_string(id));
    return;
  }
  engine::SceneObject* o = GetWorld().Instantiate(*planeTemplates[id - 1]);
  Plane* p = o->GetComponent<Plane>();
  plane = p;
  if (!p) return;
  const PlaneData& data = planeDatas[id - 1];
  // A stored level off the table fits the nearest entry: a missing one would give 0 (a 0-health
  // plane ignores all damage), as the loadout does for weapons.
  auto value = [&](PlaneUpgradeType t) {
    const int stored = PlaneDataHandler::GetPlaneUpgradeLevel(t, id);
    const int maxLevel = data.GetMaxUpgradeCount(t);
    if (maxLevel < 1) {
      engine::Log::Error("PlaneBuilder: " + data.displayName + " has no " + ToString(t) + " upgrades");
      return 0.f;
    }
    // With 5 levels, a stored 9 becomes 5 and a stored 0 becomes 1, so the lookup below gets a
    // level within the table's count.
    const int level = std::clamp(stored, 1, maxLevel);
    if (level != stored)
      engine::Log::Warning("PlaneBuilder: " + data.displayName + " has no " + ToString(t) + " upgrade level " +
                           std::to_string(stored) + "; using " + std::to_string(level));
    return data.GetUpgradeDataByLevel(t, level)->UpgradeValue;
  };
  p->SetMoveSpeed(value(PlaneUpgradeType::Speed));
  p->SetRotateSpeed(value(PlaneUpgradeType::Pitch));
  p->SetMaxHealth(value(PlaneUpgradeType::Health));
  // Must follow SetMaxHealth, since it reads the new maximum back from the plane.
  p->SetCurrentHealth(p->MaxHealth());
  // A challenge has no terrain to wait for: the plane starts at its escape height.
  if (!levelGenerator) {
    const ChallengesGameManager* challenge = challengesManager.Get();
    const float height = challenge ? challenge->MaxHeightToPassForWin() : 0.f;
    p->GetTransform().SetPosition({0, height, -100});
    g_announced = p;
    OnBuiltPlane.Raise(p);
  }
}

void PlaneBuilder::SetPlanePosition() {
  Plane* p = plane.Get();
  const LevelGenerator* gen = levelGenerator.Get();
  if (!p || !gen) return;
  const int level = LevelDataHandler::GetCurrentLevel();
  // With a first platform at height 40, level 3 starts at y 30, z -100, and level 1 at y 40, z
  // -25.
  const float height = gen->FirstPlatformHeight() - (level == 3 ? 10.f : 0.f);
  const float back = level == 1 ? 25.f : 100.f;
  p->GetTransform().SetPosition({0, height, -back});
  g_announced = p;
  // Filled in before the Raise, because the trace details read these globals.
  const PlaneData* data = CurrentPlaneData();
  g_announcedId = data ? data->id : 0;
  g_announcedName = data ? data->displayName : std::string();
  OnBuiltPlane.Raise(p);
}
