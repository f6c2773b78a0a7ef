#pragma once
// The game's low-poly models, built in code as object trees (each visible part a child with a
// MeshRenderer). Conventions: left-handed, +Y up, +Z forward (the direction of flight), +X toward
// the camera, which looks along -X, so +Z is screen-right. Builders put their objects under
// `parent`, or at the root of the world's template scene when `parent` is null.
//
// Meshes are made once per world and shared by every instance; materials are shared too, except
// where the game changes them per object (a plane's body material, the terrain material).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace content {

struct PlaneModel {
  engine::SceneObject* root = nullptr;               // the visual root (the game wobbles it about local Z)
  std::vector<engine::SceneObject*> propellers;      // each spins about its own local Z; pivot at the hub
  engine::MaterialPtr bodyMaterial;                  // every part of this plane draws with it (white; tints are vertex colours)
};

// Player planes 1..4 (other ids fall back to 1), facing +Z, about 7 long:
// 1 a sturdy radial-engine fighter (olive), 2 a sleek inline fighter with a pointed spinner (blue-grey),
// 3 a gull-winged fighter-bomber with a bomb under the belly (navy), 4 a twin-engine heavy fighter with
// twin fins (desert tan, two propellers).
PlaneModel BuildPlayerPlaneModel(engine::World& w, engine::SceneObject* parent, int planeId);
// Enemy planes in grey with red and yellow markings: 0 a light fighter, 1 a gull-winged dive bomber
// with fixed spatted gear, 2 a twin-engine bomber. Other variants wrap around.
PlaneModel BuildEnemyPlaneModel(engine::World& w, engine::SceneObject* parent, int variant);
constexpr int kEnemyPlaneVariants = 3;

// Terrain; the level generator chains the pieces by sockets it adds itself.
constexpr float kRowHeight = 5.f;
constexpr float kPlatformHalfLength = 10.f;  // z in [-10, 10]
constexpr float kTerrainHalfDepth = 15.f;    // x in [-15, 15]
constexpr float kPlatformThickness = 1.5f;
constexpr float kStepLength = 4.f;
// How far the step's body reaches below its foot (scaled with the step), so the column under a
// step between raised platforms stays closed; the part below the valley floor is never seen.
constexpr float kStepFootDepth = 25.f;
// Platform: grass-topped slab, top at y = 0, z in [-10, 10], x in [-15, 15], 1.5 thick.
void BuildPlatformVisual(engine::World& w, engine::SceneObject* parent, const engine::MaterialPtr& terrain);
// Cliff face under a platform, y from 0 down to -5, z in [-10, 10], x in [-15, 15]. Vertical rock
// facets and streaks, so it survives the generator's (-1, h, 1 + 0.005 h) scale; looks the same from +X and -X.
void BuildFrontVisual(engine::World& w, engine::SceneObject* parent, const engine::MaterialPtr& terrain);
// A step: a rocky cliff from (z 0, y 0) up to a grass top at y = 5 that runs to z = 4, x in [-15, 15].
// Mirrored in z by the game for steps down; scaled by the step height in y.
void BuildSideVisual(engine::World& w, engine::SceneObject* parent, const engine::MaterialPtr& terrain);
// Lit, white, base map = the first of TerrainTextures(). One instance per call.
engine::MaterialPtr TerrainMaterial();
// Texture atlases for the terrain, all with the same layout: green farmland, autumn, winter, desert.
std::vector<engine::TexturePtr> TerrainTextures();

// Foliage and props, origin at the base, standing on y = 0. Variants wrap around.
// Trees: 0 pine, 1 round deciduous, 2 poplar, 3 autumn deciduous, 4 snowy pine.
engine::SceneObject* BuildTree(engine::World& w, engine::SceneObject* parent, int variant);
constexpr int kTreeVariants = 5;
// Bushes: 0 round shrub, 1 low hedge clump, 2 flowering shrub.
engine::SceneObject* BuildBush(engine::World& w, engine::SceneObject* parent, int variant);
constexpr int kBushVariants = 3;
// Rocks: 0 boulder, 1 flat slab pile, 2 tall standing stone.
engine::SceneObject* BuildRock(engine::World& w, engine::SceneObject* parent, int variant);
constexpr int kRockVariants = 3;

// Distant hills (two ranges) and clouds far behind the play plane (x from -140 to -420), spanning
// z from -400 to 1700; unlit, no shadows. Returns the backdrop's root, a child of `parent`.
engine::SceneObject* BuildBackdrop(engine::World& w, engine::SceneObject* parent);

// Building blocks shared by the model files.
namespace kit {
// The mesh stored under `key` in this world, made by `make` the first time.
engine::MeshPtr SharedMesh(engine::World& w, const std::string& key, const std::function<engine::Mesh()>& make);
// Same for materials that every instance shares (foliage, backdrop).
engine::MaterialPtr SharedMaterial(engine::World& w, const std::string& key,
                                   const std::function<engine::MaterialPtr()>& make);
// An empty node in the template scene (or under `parent`).
engine::SceneObject* Node(engine::World& w, engine::SceneObject* parent, const std::string& name,
                          const engine::Vec3& position = engine::Vec3(0));
// A child drawing `mesh` with `material`.
engine::SceneObject* Part(engine::World& w, engine::SceneObject* parent, const std::string& name,
                          const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
                          const engine::Vec3& position = engine::Vec3(0));

// Flat-shaded triangle soup: every face has its own vertices, normal and colour.
struct Facets {
  engine::Mesh mesh;
  // The winding is fixed so the face's normal points to the side of `outward`.
  void Tri(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, const engine::Vec4& color, const engine::Vec3& outward,
           engine::Vec2 ua = engine::Vec2(0), engine::Vec2 ub = engine::Vec2(0), engine::Vec2 uc = engine::Vec2(0));
  // Two triangles a-b-c and a-c-d.
  void Quad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
            const engine::Vec4& color, const engine::Vec3& outward, const engine::Vec2& ua = engine::Vec2(0),
            const engine::Vec2& ub = engine::Vec2(0), const engine::Vec2& uc = engine::Vec2(0),
            const engine::Vec2& ud = engine::Vec2(0));
  // A convex polygon as a fan around its centroid.
  void Polygon(const std::vector<engine::Vec3>& points, const engine::Vec4& color, const engine::Vec3& outward);
  engine::Mesh Done();
};

// Deterministic hash noise in [0, 1) for jittering shapes.
float Hash01(uint32_t a, uint32_t b = 0);
}  // namespace kit

}  // namespace content
