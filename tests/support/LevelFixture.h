#pragma once
// Small stand-ins for the level scene's content: terrain pieces made of bare sockets, layouts
// from a row per column, and a scene with a registry. Only for tests.
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "foundation/Bootstrapper.h"
#include "level/LevelData.h"
#include "level/LevelGenerator.h"
#include "level/TerrainPiece.h"
#include "level/TroopBlockerController.h"

namespace fixture {
using namespace engine;

inline SceneObject* Socket(World& w, SceneObject* parent, const char* name, Vec3 at) {
  SceneObject* s = w.Templates().CreateObject(name, parent);
  s->GetTransform().SetLocalPosition(at);
  return s;
}

struct PieceTemplates {
  SceneObject *platform, *left, *right, *front;
};

// Platforms are 10 long; a side piece of height h rises (or drops) 5 h over 2 units.
inline PieceTemplates MakePieces(World& w) {
  PieceTemplates t{};
  t.platform = w.CreateTemplate("platform");
  auto* p = t.platform->AddComponent<TerrainPiece>();
  p->leftSideSocket = Socket(w, t.platform, "L", {0, 0, -5});
  p->rightSideSocket = Socket(w, t.platform, "R", {0, 0, 5});
  p->frontSocket = Socket(w, t.platform, "F", {0, 0, 0});
  auto* blockers = t.platform->AddComponent<TroopBlockerController>();
  blockers->troopsBlockerLeft = Socket(w, t.platform, "blockL", {0, 1, -5});
  blockers->trooopsBlockerRight = Socket(w, t.platform, "blockR", {0, 1, 5});

  t.left = w.CreateTemplate("left");
  auto* l = t.left->AddComponent<TerrainPiece>();
  l->leftSideSocket = Socket(w, t.left, "L", {0, 0, 0});
  l->rightSideSocket = Socket(w, t.left, "R", {0, 5, 2});

  t.right = w.CreateTemplate("right");  // authored mirrored: its z scale of -1 turns it forward
  auto* r = t.right->AddComponent<TerrainPiece>();
  r->leftSideSocket = Socket(w, t.right, "L", {0, 0, 0});
  r->rightSideSocket = Socket(w, t.right, "R", {0, -5, -2});

  t.front = w.CreateTemplate("front");
  auto* f = t.front->AddComponent<TerrainPiece>();
  f->upperSocket = Socket(w, t.front, "U", {0, 0, 0});
  return t;
}

// One platform row per column; -1 is a gap (bottom cell None, nothing above).
inline LevelData Layout(const std::vector<int>& rowPerColumn, int rows = 5) {
  LevelData d;
  d.rows = rows;
  d.columns = static_cast<int>(rowPerColumn.size());
  d.InitializeGrid();
  for (int c = 0; c < d.columns; ++c)
    if (rowPerColumn[c] >= 0) d.terrainGrid[rowPerColumn[c]][c].PlatformType = PlatformType::Platform;
  return d;
}

// An in-memory store and fresh class-wide registry state for one test.
struct Progress {
  std::unique_ptr<PreferenceStore> store = PreferenceStore::InMemory();
  Progress() {
    Prefs::Install(store.get());
    ServiceLocator::ResetStatics();
    Layers::Define(9, "DodgeBlocker");
  }
  ~Progress() {
    Prefs::Install(nullptr);
    ServiceLocator::ResetStatics();
  }
};

inline void AddSceneRegistry(World& w) {
  SceneObject* reg = w.CreateObject("ServiceLocator [Scene]");
  reg->AddComponent<ServiceLocator>();
  reg->AddComponent<ServiceLocatorScene>();
}

// A generator over `layouts`, created inactive so its fields are set before it wakes.
inline LevelGenerator* AddGenerator(World& w, std::vector<LevelData> layouts) {
  PieceTemplates t = MakePieces(w);
  SceneObject* o = w.CreateObject("generator");
  o->SetActive(false);
  auto* g = o->AddComponent<LevelGenerator>();
  g->levelDatas = std::move(layouts);
  g->platformPiece = t.platform;
  g->leftSidePiece = t.left;
  g->rightSidePiece = t.right;
  g->frontPiece = t.front;
  o->SetActive(true);
  return g;
}
}  // namespace fixture
