#pragma once
// Triangle meshes built in code: primitives with normals and UVs, and a builder that merges
// transformed parts into one mesh (content code assembles the low-poly models with it).
//
// Winding: seen from outside, cross(b - a, c - a) points along the outward normal.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = default;
  Mesh& operator=(const Mesh&) = default;

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Vec4> colors;       // per vertex, multiplied with the material colour
  std::vector<uint32_t> indices;  // triangles

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  // Fills missing normals/uvs/colors so every array has one entry per vertex.
  void Complete();
  // Flat normals per triangle (duplicates shared vertices).
  void RecalculateFlatNormals();
  Bounds GetBounds() const { return bounds_; }
  void RecalculateBounds();
  // Call after editing the arrays so the GPU copy is refreshed.
  void MarkChanged();
  uint64_t Id() const { return id_.value; }
  uint64_t Version() const { return version_; }

  // Renderer-side handle; the GPU copy is released when the mesh dies.
  struct Gpu {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    uint64_t version = ~0ull;
    uint32_t indexCount = 0;
    uint32_t generation = 0;
  };
  Gpu& GpuData() const { return gpu_.gpu; }

 private:
  // A number of its own: a copy is another mesh; assigning new contents keeps the number.
  struct MeshId {
    uint64_t value;
    MeshId();
    MeshId(const MeshId&) : MeshId() {}
    MeshId& operator=(const MeshId&) { return *this; }
  };
  // Its own GPU copy: a copied mesh starts without one; an assigned mesh keeps its buffers and
  // uploads the new contents on its next draw.
  struct GpuSlot {
    Gpu gpu;
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) {
      gpu.version = ~0ull;
      return *this;
    }
  };
  MeshId id_;
  uint64_t version_ = 0;
  Bounds bounds_;
  mutable GpuSlot gpu_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Unit-sized primitives centred on the origin unless stated.
namespace Primitives {
Mesh Box(const Vec3& size = Vec3(1));
// Triangular prism: full height at -Z, a sloping top down to the bottom edge at +Z.
Mesh Wedge(const Vec3& size = Vec3(1));
// Along Y, from -height/2 to +height/2.
Mesh Cylinder(float radius = 0.5f, float height = 1.f, int segments = 12, bool smooth = true);
Mesh Cone(float radius = 0.5f, float height = 1.f, int segments = 12);  // apex at +Y
Mesh Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
Mesh Capsule(float radius = 0.5f, float height = 2.f, int segments = 12, int rings = 8);  // along Y
// In the XY plane facing -Z (towards a camera looking along +Z); double-sided when asked.
Mesh Quad(const Vec2& size = Vec2(1), bool doubleSided = false);
// A closed polygon in the XY plane (any winding, may be concave) extruded from z=-depth/2 to +depth/2.
Mesh Extrude(const std::vector<Vec2>& profile, float depth);
}  // namespace Primitives

// Appends parts, each under its own matrix and tint. A mirroring matrix flips the part's winding
// so the merged mesh still faces outward.
class MeshBuilder {
 public:
  MeshBuilder& Add(const Mesh& part, const Mat4& transform = Mat4(1), const Vec4& tint = Vec4(1));
  MeshBuilder& Add(const Mesh& part, const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0),
                   const Vec3& scale = Vec3(1), const Vec4& tint = Vec4(1));
  // Shorthands for model parts.
  MeshBuilder& Box(const Vec3& center, const Vec3& size, const Vec4& tint,
                   const Quat& rotation = Quat(1, 0, 0, 0));
  MeshBuilder& Cylinder(const Vec3& center, float radius, float length, const Vec4& tint,
                        const Quat& rotation = Quat(1, 0, 0, 0), int segments = 10);
  MeshBuilder& Sphere(const Vec3& center, float radius, const Vec4& tint, const Vec3& scale = Vec3(1));
  bool Empty() const { return mesh_.positions.empty(); }
  Mesh Build() const;
  MeshPtr BuildShared() const { return std::make_shared<Mesh>(Build()); }

 private:
  Mesh mesh_;
};

MeshPtr MakeShared(Mesh mesh);

}  // namespace engine
