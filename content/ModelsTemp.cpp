/*
 * Builds models from one or a few plain primitives: boxes for planes, terrain and rocks, a cone
 * for trees, a sphere for bushes. They all go through the local Part helper, which creates the
 * object under the given parent. Plane ids and foliage variants are accepted but change nothing,
 * and the terrain pieces draw with whatever material the caller passes in.
 */
#include "content/Models.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
using namespace engine;
namespace content {
// Moves the mesh into a fresh shared pointer, so each call has a mesh of its own instead of one
// shared by key.
static SceneObject* Part(World& w, SceneObject* parent, const char* n, Mesh m, MaterialPtr mat, Vec3 at = Vec3(0)) {
  SceneObject* o = w.Templates().CreateObject(n, parent);
  o->GetTransform().SetLocalPosition(at);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = MakeShared(std::move(m));
  r->SetSharedMaterial(mat);
  return o;
}
PlaneModel BuildPlayerPlaneModel(World& w, SceneObject* parent, int) {
  PlaneModel pm; pm.bodyMaterial = MakeMaterial(Vec4(0.4f,0.5f,0.3f,1));
  pm.root = Part(w, parent, "Body", Primitives::Box({1,1,6}), pm.bodyMaterial);
  Part(w, pm.root, "Wing", Primitives::Box({7,0.2f,1.5f}), pm.bodyMaterial);
  // The body is 6 long and centred, so its nose ends at z = 3; the 0.1 thick blade at 3.1 clears
  // it by 0.05.
  pm.propellers.push_back(Part(w, pm.root, "Prop", Primitives::Box({3,0.2f,0.1f}), pm.bodyMaterial, {0,0,3.1f}));
  return pm;
}
PlaneModel BuildEnemyPlaneModel(World& w, SceneObject* p, int v) { return BuildPlayerPlaneModel(w, p, v); }
// Lowering the centred box by half its 1.5 thickness puts its top at y = 0.
void BuildPlatformVisual(World& w, SceneObject* p, const MaterialPtr& m) { Part(w, p, "Top", Primitives::Box({30,1.5f,20}), m, {0,-0.75f,0}); }
void BuildFrontVisual(World& w, SceneObject* p, const MaterialPtr& m) { Part(w, p, "Face", Primitives::Box({30,5,20}), m, {0,-2.5f,0}); }
void BuildSideVisual(World& w, SceneObject* p, const MaterialPtr& m) { Part(w, p, "Step", Primitives::Box({30,5,4}), m, {0,2.5f,2}); }
MaterialPtr TerrainMaterial() { return MakeMaterial(Vec4(1)); }
std::vector<TexturePtr> TerrainTextures() { return {Textures::Solid(Vec4(0.4f,0.6f,0.3f,1)), Textures::Solid(Vec4(0.7f,0.6f,0.3f,1)), Textures::Solid(Vec4(0.9f,0.9f,0.95f,1))}; }
SceneObject* BuildTree(World& w, SceneObject* p, int) { return Part(w, p, "Tree", Primitives::Cone(1.5f, 5), MakeMaterial(Vec4(0.2f,0.5f,0.2f,1))); }
SceneObject* BuildBush(World& w, SceneObject* p, int) { return Part(w, p, "Bush", Primitives::Sphere(1), MakeMaterial(Vec4(0.3f,0.6f,0.2f,1))); }
SceneObject* BuildRock(World& w, SceneObject* p, int) { return Part(w, p, "Rock", Primitives::Box({1.5f,1,1.5f}), MakeMaterial(Vec4(0.5f,0.5f,0.5f,1))); }
SceneObject* BuildBackdrop(World& w, SceneObject* p) { Part(w, p, "Hills", Primitives::Box({10,30,1400}), MakeMaterial(Vec4(0.5f,0.6f,0.7f,1)), {-150,0,300}); return p; }
}
