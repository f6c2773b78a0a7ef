/*
 * Supplies the building blocks for models made in code: a per-world cache of meshes and materials,
 * helpers that place nodes and mesh parts in the template scene, a flat-shaded mesh builder and a
 * repeatable hash. Quads and polygons are both reduced to triangles, so winding and normals are
 * decided in one place.
 */
#include "content/Models.h"

#include <map>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace content::kit {

namespace {
// Lives on a hidden root of the template scene, so the shared meshes go away with the world
// (and with it, before the renderer's GL trash is torn down at exit).
class ModelCache : public Behaviour<ModelCache> {
 public:
  std::map<std::string, MeshPtr> meshes;
  std::map<std::string, MaterialPtr> materials;
};

constexpr const char* kCacheName = "ModelCache";

ModelCache& CacheOf(World& w) {
  Scene& templates = w.Templates();
  SceneObject* holder = templates.FindRoot(kCacheName);
  if (!holder) holder = templates.CreateObject(kCacheName);
  ModelCache* cache = holder->GetComponent<ModelCache>();
  if (!cache) cache = holder->AddComponent<ModelCache>();
  return *cache;
}
}  // namespace

MeshPtr SharedMesh(World& w, const std::string& key, const std::function<Mesh()>& make) {
  // The key alone decides what is shared: a second call with the same key gets the first mesh,
  // even if its make function differs. Map references survive insertions, so make may itself add
  // other meshes.
  MeshPtr& slot = CacheOf(w).meshes[key];
  if (!slot) slot = MakeShared(make());
  return slot;
}

MaterialPtr SharedMaterial(World& w, const std::string& key, const std::function<MaterialPtr()>& make) {
  MaterialPtr& slot = CacheOf(w).materials[key];
  if (!slot) slot = make();
  return slot;
}

SceneObject* Node(World& w, SceneObject* parent, const std::string& name, const Vec3& position) {
  SceneObject* o = w.Templates().CreateObject(name, parent);
  o->GetTransform().SetLocalPosition(position);
  return o;
}

SceneObject* Part(World& w, SceneObject* parent, const std::string& name, const MeshPtr& mesh,
                  const MaterialPtr& material, const Vec3& position) {
  SceneObject* o = Node(w, parent, name, position);
  o->AddComponent<MeshRenderer>(mesh, material);
  return o;
}

// The outward hint only picks the side. For (0,0,0), (1,0,0), (0,1,0) with outward (0,0,-1), the
// normal (0,0,1) gives a dot product of -1, so b and c swap and the normal flips. Vertices are not
// shared between triangles, which keeps facets flat.
void Facets::Tri(Vec3 a, Vec3 b, Vec3 c, const Vec4& color, const Vec3& outward, Vec2 ua, Vec2 ub, Vec2 uc) {
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-9f) return;  // degenerate: a collapsed ring or a zero-width panel
  if (glm::dot(n, outward) < 0) {
    std::swap(b, c);
    std::swap(ub, uc);
    n = -n;
  }
  n /= len;
  const uint32_t base = uint32_t(mesh.positions.size());
  for (const auto& [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    mesh.colors.push_back(color);
  }
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

void Facets::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color, const Vec3& outward,
                  const Vec2& ua, const Vec2& ub, const Vec2& uc, const Vec2& ud) {
  Tri(a, b, c, color, outward, ua, ub, uc);
  Tri(a, c, d, color, outward, ua, uc, ud);
}

// Fans triangles around the average point, so the outline should be convex and its points in
// order.
void Facets::Polygon(const std::vector<Vec3>& pts, const Vec4& color, const Vec3& outward) {
  if (pts.size() < 3) return;
  Vec3 centre(0);
  for (const Vec3& p : pts) centre += p;
  centre /= float(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) Tri(centre, pts[i], pts[(i + 1) % pts.size()], color, outward);
}

Mesh Facets::Done() {
  mesh.MarkChanged();
  return mesh;
}

float Hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Keeps the top 24 bits, which a float holds exactly, so the result reaches at most
  // 16777215/16777216 and stays below 1.
  return float(h >> 8) / float(1u << 24);
}

}  // namespace content::kit
