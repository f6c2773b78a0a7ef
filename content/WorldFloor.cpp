#include "content/WorldFloor.h"

#include <cmath>

#include "content/GameLayers.h"
#include "content/Models.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
constexpr float kFloorWidth = 200, kFloorLength = 2400, kFloorCentreZ = 600;
constexpr float kTile = 25;  // world units per repeat of the floor and sea pictures

float Hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float(h ^ (h >> 16)) / 4294967295.f;
}

// A tile of the floor: bands of field or drift in the biome's tones, lightly speckled.
engine::TexturePtr FloorPicture(int biome) {
  const Vec3 tones[4][2] = {{{0.42f, 0.6f, 0.3f}, {0.52f, 0.66f, 0.34f}},
                            {{0.62f, 0.5f, 0.26f}, {0.7f, 0.58f, 0.3f}},
                            {{0.9f, 0.93f, 0.97f}, {0.82f, 0.87f, 0.94f}},
                            {{0.84f, 0.72f, 0.5f}, {0.9f, 0.8f, 0.58f}}};
  engine::Image img;
  img.width = img.height = 64;
  img.rgba.assign(64 * 64 * 4, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool band = (y / 32) % 2 == 0;  // two wide bands a tile: narrow ones shimmer in the distance
      const float speck = 0.9f + 0.2f * Hash(x, y, biome);
      img.Set(x, y, Vec4(tones[biome][band ? 0 : 1] * speck, 1));
    }
  return std::make_shared<engine::Texture>(std::move(img), engine::FilterMode::Bilinear, engine::WrapMode::Repeat);
}

// Water: deep blue with lighter crests, scrolled by SeaShimmer so it moves.
engine::TexturePtr SeaPicture() {
  engine::Image img;
  img.width = img.height = 128;
  img.rgba.assign(128 * 128 * 4, 255);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float a = float(x) / 128.f * 6.2831853f, b = float(y) / 128.f * 6.2831853f;
      const float wave = 0.5f + 0.25f * std::sin(a * 2 + std::sin(b * 3) * 1.5f) + 0.25f * std::sin(b * 5 + std::cos(a * 2));
      const float crest = std::pow(std::max(0.f, wave - 0.55f) / 0.45f, 2.f);
      const Vec3 c = glm::mix(Vec3(0.1f, 0.3f, 0.5f), Vec3(0.22f, 0.48f, 0.66f), wave) + Vec3(0.35f) * crest;
      img.Set(x, y, Vec4(glm::min(c, Vec3(1)), 1));
    }
  return std::make_shared<engine::Texture>(std::move(img), engine::FilterMode::Bilinear, engine::WrapMode::Repeat);
}

// Moves the sea's picture and breathes the foam at the hull, in game time.
class SeaShimmer : public engine::Behaviour<SeaShimmer> {
 public:
  engine::MaterialPtr water, foam;
  void OnUpdate() override {
    t_ += GetWorld().GetTime().deltaTime;
    if (water) water->textureOffset = Vec2(std::sin(t_ * 0.35f) * 0.08f, t_ * 0.025f);
    if (foam) foam->SetColor(Vec4(0.95f, 0.98f, 1.f, 0.55f + 0.25f * std::sin(t_ * 2.2f)));
  }

 private:
  float t_ = 0;
};

// Scenery that never moves: merged once the scene is up, a stretch of it costs one draw per
// material and pass.
class MergeOnStart : public engine::Behaviour<MergeOnStart> {
 public:
  void OnStart() override {
    engine::CombineStaticMeshes(GetObject(), GetObject().GetComponentsInChildren<engine::MeshRenderer>(), 200.f);
  }
};

SceneObject* Ground(engine::World& w, const char* name, const engine::MaterialPtr& material) {
  SceneObject* floor = w.CreateObject(name);
  floor->SetTag("Ground");
  floor->SetLayer(layers::kGround);
  floor->GetTransform().SetPosition({0, -1, kFloorCentreZ});
  floor->AddComponent<engine::BoxCollider>()->SetSize({kFloorWidth, 2, kFloorLength});
  auto* mesh = floor->AddComponent<engine::MeshRenderer>();
  mesh->mesh = engine::MakeShared(engine::Primitives::Box({kFloorWidth, 2, kFloorLength}));
  mesh->SetSharedMaterial(material);
  return floor;
}

void AddSea(engine::World& w) {
  engine::MaterialPtr water = engine::MakeMaterial(Vec4(1), engine::ShaderKind::Lit, SeaPicture());
  water->name = "Sea";
  water->SetFloat("_Smoothness", 0.8f);
  water->textureScale = {kFloorWidth / kTile, kFloorLength / kTile};
  SceneObject* sea = Ground(w, "Sea", water);
  sea->GetComponent<engine::MeshRenderer>()->receiveShadows = true;
  // Foam along the hull: a low white rim just outside the ship's waterline (the ship lies along z at 100).
  engine::MaterialPtr foam = engine::MakeMaterial(Vec4(0.95f, 0.98f, 1.f, 0.7f));
  foam->name = "Foam";
  engine::SetSurfaceTransparent(*foam, true);
  SceneObject* rim = w.CreateObject("HullFoam");
  rim->GetTransform().SetPosition({0, 0.04f, 100});
  auto* r = rim->AddComponent<engine::MeshRenderer>();
  const std::vector<Vec2> outline = {{-7, -42}, {-3, -54}, {0, -58}, {3, -54}, {7, -42}, {7, 44}, {-7, 44}};  // bow at -z
  engine::Mesh ring = engine::Primitives::Extrude(outline, 0.06f);
  r->mesh = engine::MakeShared(std::move(ring));
  r->SetSharedMaterial(foam);
  r->castShadows = false;
  rim->GetTransform().SetLocalEulerAngles({90, 0, 0});  // the outline's XY plane onto the sea's XZ plane
  auto* shimmer = sea->AddComponent<SeaShimmer>();
  shimmer->water = water;
  shimmer->foam = foam;
}

void AddPlain(engine::World& w, int biome) {
  engine::MaterialPtr ground = engine::MakeMaterial(Vec4(1), engine::ShaderKind::Lit, FloorPicture(biome));
  ground->name = "Plain";
  ground->SetFloat("_Smoothness", 0);
  ground->textureScale = {kFloorWidth / kTile, kFloorLength / kTile};
  Ground(w, "ValleyFloor", ground);
  // Trees and rocks behind the strip, all along it and past both ends, out to the hills.
  SceneObject* props = w.CreateObject("PlainProps");
  const int trees[4][3] = {{0, 1, 2}, {3, 3, 0}, {4, 4, 4}, {-1, -1, -1}};
  int i = 0;
  for (float z = kFloorCentreZ - kFloorLength / 2 + 40; z < kFloorCentreZ + kFloorLength / 2 - 40; z += 16, ++i) {
    const float x = -24.f - 68.f * Hash(i, 1, biome);
    const float dz = 10.f * Hash(i, 2, biome);
    const int pick = int(Hash(i, 3, biome) * 3.f) % 3;
    SceneObject* prop = nullptr;
    if (trees[biome][pick] >= 0 && Hash(i, 4, biome) < 0.75f) {
      prop = content::BuildTree(w, props, trees[biome][pick]);
    } else if (biome == 3 && Hash(i, 5, biome) < 0.5f) {
      prop = content::BuildBush(w, props, 1);
    } else {
      prop = content::BuildRock(w, props, pick);
    }
    prop->GetTransform().SetLocalPosition({x, 0, z + dz});
    prop->GetTransform().SetLocalEulerAngles({0, 360.f * Hash(i, 6, biome), 0});
    prop->GetTransform().SetLocalScale(Vec3(0.9f + 0.6f * Hash(i, 7, biome)));
  }
  props->AddComponent<MergeOnStart>();
}
}  // namespace

int LevelBiome(int level, int textureCount) {
  if (level % 10 == 0) return -1;
  if (level <= 10 || textureCount <= 0) return 0;
  return ((level - 1) / 10) % textureCount % 4;
}

void AddWorldFloor(engine::World& w, int level, int textureCount) {
  const int biome = LevelBiome(level, textureCount);
  if (biome < 0) {
    AddSea(w);
  } else {
    AddPlain(w, biome);
  }
}
