// The four terrain pieces, their foliage and blockers. Geometry: a row is 5 high, a platform
// 20 long, a step 4 long; the generator chains the pieces by their sockets.
#include <string>

#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Models.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "level/Foliage.h"
#include "level/TerrainDecorator.h"
#include "level/TerrainPiece.h"
#include "level/TroopBlockerController.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
SceneObject* Child(engine::World& w, SceneObject* parent, const std::string& name, Vec3 at) {
  SceneObject* o = w.Templates().CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(at);
  return o;
}

void Solid(engine::World& w, SceneObject* parent, Vec3 center, Vec3 size) {
  SceneObject* c = Child(w, parent, "Collider", center);
  c->SetTag("Ground");
  c->SetLayer(layers::kGround);
  c->AddComponent<engine::BoxCollider>()->SetSize(size);
}

SceneObject* FoliageTemplate(engine::World& w, const std::string& name, SceneObject* model, bool front) {
  SceneObject* root = w.CreateTemplate(name);
  model->GetTransform().SetParent(&root->GetTransform(), false);
  auto* f = root->AddComponent<Foliage>();
  f->randomizePosition = true;
  f->randomizeXPosition = true;
  f->randomizeZPosition = true;
  f->randomizeRotation = true;
  f->randomizeYrotation = true;
  (void)front;
  return root;
}

void AddFoliageSpots(engine::World& w, SceneObject* piece, TerrainDecorator& d, float z0, float z1, float y) {
  // Behind the flight line (far side, -X) trees; on the near side only low bushes and rocks fit,
  // which the decorator cannot tell apart, so near spots sit low and close to the edge.
  int i = 0;
  for (float z = z0; z <= z1; z += 5.f, ++i) {
    float x = (i % 3 == 0) ? 9.f : -6.f - static_cast<float>(i % 4) * 2.f;
    d.foliageSpawnPositions.push_back(Child(w, piece, "Spot" + std::to_string(i), {x, y, z}));
  }
}
}  // namespace

void BuildTerrainTemplates(engine::World& w, GameContent& content) {
  content.terrainMaterial = content::TerrainMaterial();
  content.terrainTextures = content::TerrainTextures();

  for (int v = 0; v < 3; ++v) content.foliage.push_back(FoliageTemplate(w, "Tree" + std::to_string(v),
                                                                         content::BuildTree(w, nullptr, v), false));
  for (int v = 0; v < 2; ++v) content.foliage.push_back(FoliageTemplate(w, "Bush" + std::to_string(v),
                                                                         content::BuildBush(w, nullptr, v), true));
  for (int v = 0; v < 2; ++v) content.foliage.push_back(FoliageTemplate(w, "Rock" + std::to_string(v),
                                                                         content::BuildRock(w, nullptr, v), true));

  // Platform: top at y = 0, 20 long.
  SceneObject* platform = w.CreateTemplate("PlatformPiece");
  platform->SetTag("Ground");
  platform->SetLayer(layers::kGround);
  content::BuildPlatformVisual(w, platform, content.terrainMaterial);
  Solid(w, platform, {0, -0.75f, 0}, {30, 1.5f, 20});
  auto* piece = platform->AddComponent<TerrainPiece>();
  piece->leftSideSocket = Child(w, platform, "LeftSideSocket", {0, 0, -10});
  piece->rightSideSocket = Child(w, platform, "RightSideSocket", {0, 0, 10});
  piece->frontSocket = Child(w, platform, "FrontSocket", {0, 0, 0});
  piece->upperSocket = Child(w, platform, "UpperSocket", {0, 0, 0});
  piece->lowerSocket = Child(w, platform, "LowerSocket", {0, -1.5f, 0});
  auto* blockers = platform->AddComponent<TroopBlockerController>();
  for (auto [side, z] : {std::pair{"TroopsBlockerLeft", -9.5f}, std::pair{"TroopsBlockerRight", 9.5f}}) {
    SceneObject* b = Child(w, platform, side, {0, 1.f, z});
    b->SetLayer(layers::kTroopBlocker);
    b->AddComponent<engine::BoxCollider>()->SetSize({4, 2, 1});
    (z < 0 ? blockers->troopsBlockerLeft : blockers->trooopsBlockerRight) = b;
  }
  auto* decor = platform->AddComponent<TerrainDecorator>();
  decor->foliageTemplates = content.foliage;
  decor->foliageDensity = 0.55f;
  AddFoliageSpots(w, platform, *decor, -8, 8, 0);
  content.platformPiece = platform;

  // Front piece: the earth face below a platform, stretched by the generator.
  SceneObject* front = w.CreateTemplate("FrontPiece");
  front->SetTag("Ground");
  front->SetLayer(layers::kGround);
  content::BuildFrontVisual(w, front, content.terrainMaterial);
  Solid(w, front, {0, -2.5f, 0}, {30, 5, 20});
  auto* frontPiece = front->AddComponent<TerrainPiece>();
  frontPiece->upperSocket = Child(w, front, "UpperSocket", {0, 0, 0});
  frontPiece->lowerSocket = Child(w, front, "LowerSocket", {0, -5, 0});
  front->AddComponent<TerrainDecorator>()->foliageDensity = 0;
  content.frontPiece = front;

  // Side pieces: one step of one row. The step-down piece is the same shape moved so that the
  // generator's z mirror turns it into a drop along +Z.
  for (bool up : {true, false}) {
    SceneObject* side = w.CreateTemplate(up ? "LeftSidePiece" : "RightSidePiece");
    side->SetTag("Ground");
    side->SetLayer(layers::kGround);
    SceneObject* body = Child(w, side, "Step", up ? Vec3(0) : Vec3(0, -5, -4));
    content::BuildSideVisual(w, body, content.terrainMaterial);
    Solid(w, body, {0, 2.5f, 2}, {30, 5, 4});
    auto* s = side->AddComponent<TerrainPiece>();
    s->leftSideSocket = Child(w, side, "LeftSideSocket", {0, 0, 0});
    s->rightSideSocket = Child(w, side, "RightSideSocket", up ? Vec3(0, 5, 4) : Vec3(0, -5, -4));
    auto* d = side->AddComponent<TerrainDecorator>();
    d->foliageTemplates = content.foliage;
    d->foliageDensity = 0;
    (up ? content.leftSidePiece : content.rightSidePiece) = side;
  }
}
