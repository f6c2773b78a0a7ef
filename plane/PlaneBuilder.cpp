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

namespace {
engine::Ref<Plane> g_announced;
int g_announcedId = 0;
std::string g_announcedName;
}

const PlaneData* PlaneBuilder::CurrentPlaneData() const {
  const int id = builtPlaneId > 0 ? builtPlaneId : PlaneDataHandler::GetCurrentPlaneId();
  return id >= 1 && id <= static_cast<int>(planeDatas.size()) ? &planeDatas[id - 1] : nullptr;
}

void PlaneBuilder::OnEnable() {
  LevelGenerator::OnLevelGenerationComplete.Add(this, [this] { SetPlanePosition(); });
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
  auto value = [&](PlaneUpgradeType t) {
    const auto* u = data.GetUpgradeDataByLevel(t, ReadPlaneUpgradeLevel(data, t, id, "PlaneBuilder"));
    return u ? u->UpgradeValue : 0.f;
  };
  p->SetMoveSpeed(value(PlaneUpgradeType::Speed));
  p->SetRotateSpeed(value(PlaneUpgradeType::Pitch));
  p->SetMaxHealth(value(PlaneUpgradeType::Health));
  p->SetCurrentHealth(p->MaxHealth());
}

void PlaneBuilder::SetPlanePosition() {
  Plane* p = plane.Get();
  const LevelGenerator* gen = levelGenerator.Get();
  if (!p || !gen) return;
  const int level = LevelDataHandler::GetCurrentLevel();
  const float height = gen->FirstPlatformHeight() - (level == 3 ? 10.f : 0.f);
  const float back = level == 1 ? 25.f : 100.f;
  p->GetTransform().SetPosition({0, height, -back});
  g_announced = p;
  const PlaneData* data = CurrentPlaneData();
  g_announcedId = data ? data->id : 0;
  g_announcedName = data ? data->displayName : std::string();
  OnBuiltPlane.Raise(p);
}
