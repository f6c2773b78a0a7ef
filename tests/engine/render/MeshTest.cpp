// Primitive and merged meshes: outward winding, unit normals, closed outlines, mirrored parts.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Every triangle's winding normal must agree with the normals of its vertices, and for closed
// convex shapes point away from the centre.
void ExpectOutward(const Mesh& m, const std::string& name, bool convexAroundOrigin) {
  ASSERT_EQ(m.normals.size(), m.positions.size()) << name;
  ASSERT_EQ(m.uvs.size(), m.positions.size()) << name;
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  ASSERT_GT(m.TriangleCount(), 0u) << name;
  for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f) << name;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const Vec3 w = glm::cross(b - a, c - a);
    if (glm::length(w) < 1e-7f) continue;  // degenerate pole triangles
    const Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    ASSERT_GT(glm::dot(w, n), 0.f) << name << " triangle " << t / 3;
    // Faces through the centre (the wedge's slope) are allowed; inward-facing ones are not.
    if (convexAroundOrigin) {
      ASSERT_GE(glm::dot(w, (a + b + c) / 3.f), -1e-6f) << name << " triangle " << t / 3;
    }
  }
}

// Signed volume by the divergence theorem: positive and equal to the expected value only when the
// surface is closed and wound outward.
float Volume(const Mesh& m) {
  float v = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3)
    v += glm::dot(m.positions[m.indices[t]], glm::cross(m.positions[m.indices[t + 1]], m.positions[m.indices[t + 2]]));
  return v / 6.f;
}

TEST(Mesh, PrimitivesWindOutwardWithUnitNormalsAndTheRightVolume) {
  struct Case {
    const char* name;
    std::function<Mesh()> make;
    float volume;  // expected, with a tolerance for faceting
    float tolerance;
  };
  const float pi = math::kPi;
  const Case cases[] = {
      {"box", [] { return Primitives::Box({2, 3, 4}); }, 24.f, 1e-3f},
      {"wedge", [] { return Primitives::Wedge({2, 3, 4}); }, 12.f, 1e-3f},
      {"cylinder", [] { return Primitives::Cylinder(1, 2, 64); }, 2 * pi, 0.02f},
      {"flat cylinder", [] { return Primitives::Cylinder(1, 2, 64, false); }, 2 * pi, 0.02f},
      {"cone", [] { return Primitives::Cone(1, 3, 64); }, pi, 0.02f},
      {"sphere", [] { return Primitives::Sphere(1, 64, 32); }, 4.f / 3.f * pi, 0.05f},
      {"capsule", [] { return Primitives::Capsule(0.5f, 3, 64, 16); }, pi * 0.25f * 2 + 4.f / 3.f * pi * 0.125f, 0.03f},
  };
  for (const Case& c : cases) {
    const Mesh m = c.make();
    ExpectOutward(m, c.name, true);
    EXPECT_NEAR(Volume(m), c.volume, c.volume * c.tolerance) << c.name;
  }
}

TEST(Mesh, QuadFacesMinusZAndDoubleSidedQuadHasBothSides) {
  const Mesh q = Primitives::Quad({2, 1});
  ExpectOutward(q, "quad", false);
  ASSERT_EQ(q.TriangleCount(), 2u);
  for (const Vec3& n : q.normals) EXPECT_EQ(n, Vec3(0, 0, -1));
  const Mesh d = Primitives::Quad({2, 1}, true);
  ExpectOutward(d, "double quad", false);
  EXPECT_EQ(d.TriangleCount(), 4u);
  EXPECT_NEAR(Volume(d), 0.f, 1e-6f);
}

TEST(Mesh, ExtrudedConcaveProfileIsClosedWhateverTheOutlineWinding) {
  // An L shape: area 3, depth 2.
  std::vector<Vec2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  for (bool reversed : {false, true}) {
    std::vector<Vec2> p = l;
    if (reversed) std::reverse(p.begin(), p.end());
    const Mesh m = Primitives::Extrude(p, 2);
    ExpectOutward(m, reversed ? "L reversed" : "L", false);
    EXPECT_NEAR(Volume(m), 6.f, 1e-4f) << reversed;
    EXPECT_EQ(m.TriangleCount(), 2u * 4u + 6u * 2u);  // two caps of n-2, two per side
  }
}

TEST(MeshBuilder, MirroredPartsStayOutwardAndKeepTheirVolume) {
  const Mesh box = Primitives::Box({1, 2, 3});
  const Mat4 mirrors[] = {glm::scale(Mat4(1), {-1, 1, 1}), glm::scale(Mat4(1), {1, -2, 1}),
                          glm::scale(Mat4(1), {-1, -1, -1}), glm::translate(Mat4(1), {5, 0, 0})};
  for (const Mat4& m : mirrors) {
    MeshBuilder b;
    b.Add(box, m, Vec4(1, 0, 0, 1));
    const Mesh out = b.Build();
    const float det = std::abs(glm::determinant(glm::mat3(m)));
    EXPECT_NEAR(Volume(out), 6.f * det, 1e-3f);
    ExpectOutward(out, "mirrored box", false);
    for (const Vec4& c : out.colors) EXPECT_EQ(c, Vec4(1, 0, 0, 1));
  }
}

TEST(MeshBuilder, MergesPartsWithOffsetIndicesAndBounds) {
  MeshBuilder b;
  b.Box({0, 0, 0}, Vec3(1), Vec4(1)).Box({10, 0, 0}, Vec3(2), Vec4(0.5f));
  const Mesh m = b.Build();
  EXPECT_EQ(m.TriangleCount(), 24u);
  EXPECT_NEAR(Volume(m), 1.f + 8.f, 1e-4f);
  EXPECT_EQ(m.GetBounds().min, Vec3(-0.5f, -1, -1));
  EXPECT_EQ(m.GetBounds().max, Vec3(11, 1, 1));
  for (uint32_t i : m.indices) ASSERT_LT(i, m.VertexCount());
}

}  // namespace
}  // namespace engine
