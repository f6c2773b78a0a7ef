// The models' geometry contracts: terrain pieces that chain by their sockets, planes that face +Z
// with propellers pivoting on their hubs, props that stand on the ground, meshes that face outward.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "content/Models.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace engine;

// One renderer of a model with the matrix that lets parts at different depths of the hierarchy be
// measured in one space. The renderer is borrowed, so the model must outlive the list.
struct Drawn {
  const MeshRenderer* renderer;
  Mat4 toRoot;  // the part's mesh space into the model root's space
};

// Walks depth first, a parent before its children. A model and its clone therefore give lists in
// the same order, which the clone test needs to compare them index by index.
void Collect(const SceneObject& o, const Mat4& rootInverse, std::vector<Drawn>& out) {
  if (auto* r = o.GetComponent<MeshRenderer>()) out.push_back({r, rootInverse * o.GetTransform().LocalToWorld()});
  for (const auto& c : o.Children()) Collect(*c, rootInverse, out);
}

// Starting from the root's inverse world matrix cancels wherever the root or its holder stands, so
// the results are the same for a model placed anywhere.
std::vector<Drawn> Parts(const SceneObject& root) {
  std::vector<Drawn> out;
  Collect(root, root.GetTransform().WorldToLocal(), out);
  return out;
}

// Transforms each vertex instead of the corners of a mesh's box, so a rotated part does not
// inflate the result.
Bounds BoundsOf(const std::vector<Drawn>& parts) {
  // The box starts inside out, so the first vertex replaces both corners. With no vertices it
  // stays that way, min at 1e9 and max at -1e9.
  Bounds b{Vec3(1e9f), Vec3(-1e9f)};
  for (const Drawn& d : parts)
    for (const Vec3& p : d.renderer->mesh->positions) {
      const Vec3 q = Vec3(d.toRoot * Vec4(p, 1));
      b.min = glm::min(b.min, q);
      b.max = glm::max(b.max, q);
    }
  return b;
}

size_t Triangles(const std::vector<Drawn>& parts) {
  size_t n = 0;
  // A mesh used by two parts counts twice, as it is drawn twice.
  for (const Drawn& d : parts) n += d.renderer->mesh->TriangleCount();
  return n;
}

// Triangles whose winding disagrees with their normals: culling would show their insides.
int InsideOut(const Mesh& m) {
  int bad = 0;
  // Adding to t instead of subtracting from the unsigned size keeps an empty index list from
  // wrapping to a huge bound.
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const Vec3 x = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // A triangle with almost no area has no dependable direction, and its dot product near zero
    // would be counted as bad below.
    if (glm::length(x) < 1e-7f) continue;
    // The sum of the three normals stands for the face, so smooth shading may tilt single normals
    // without a false alarm.
    if (glm::dot(x, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++bad;
  }
  return bad;
}

// Positive for a closed surface wound outward.
float SignedVolume(const Mesh& m) {
  // Each triangle spans a tetrahedron with the origin, and the triple product is six times its
  // signed volume. For the corner tetrahedron with unit edges, the slanted face (1,0,0), (0,1,0),
  // (0,0,1) gives 1 and the three faces touching the origin give 0, so the result is 1/6. Reversed
  // winding gives -1/6.
  float v = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    v += glm::dot(m.positions[m.indices[t]], glm::cross(m.positions[m.indices[t + 1]], m.positions[m.indices[t + 2]]));
  return v / 6.f;
}

using PieceBuilder = void (*)(World&, SceneObject*, const MaterialPtr&);

SceneObject* Piece(World& w, PieceBuilder build, const MaterialPtr& m) {
  SceneObject* root = w.CreateTemplate("Piece");
  build(w, root, m);
  return root;
}

// Height and depth are compared exactly because pieces are laid end to end by these numbers, and a
// deviation would open a gap or an overlap at each joint. Only the width has play.
TEST(TerrainPieces, SpanExactlyTheSocketGeometry) {
  World w;
  const MaterialPtr m = content::TerrainMaterial();
  struct Case {
    const char* name;
    PieceBuilder build;
    Vec3 min, max;     // where the piece must reach exactly
    float xSlack;      // how far a lip may stand proud of x = +-15
  } cases[] = {
      {"platform", content::BuildPlatformVisual, {-15, -1.5f, -10}, {15, 0, 10}, 0.5f},
      {"front", content::BuildFrontVisual, {-14.8f, -5, -10}, {14.8f, 0, 10}, 0.f},
      {"side", content::BuildSideVisual, {-15, -content::kStepFootDepth, 0}, {15, 5, 4}, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = Parts(*Piece(w, c.build, m));
    ASSERT_FALSE(parts.empty());
    const Bounds b = BoundsOf(parts);
    EXPECT_FLOAT_EQ(b.max.y, c.max.y);
    EXPECT_FLOAT_EQ(b.min.y, c.min.y);
    EXPECT_FLOAT_EQ(b.min.z, c.min.z);
    EXPECT_FLOAT_EQ(b.max.z, c.max.z);
    EXPECT_GE(b.max.x, c.max.x - 1e-4f);
    // The platform may end anywhere from x = 15 to 15.5, while the front has no slack and must end
    // at 14.8.
    EXPECT_LE(b.max.x, c.max.x + c.xSlack + 1e-4f);
    EXPECT_NEAR(b.min.x, -b.max.x, 1e-4f);  // symmetric: the game mirrors front pieces in x
    for (const Drawn& d : parts) EXPECT_EQ(d.renderer->SharedMaterial(), m);
  }
}

TEST(TerrainPieces, FacesPointOutwardAndWalkableTopsAreFlat) {
  World w;
  const MaterialPtr m = content::TerrainMaterial();
  struct Case {
    const char* name;
    PieceBuilder build;
    float topY;  // every upward face lies here
  } cases[] = {{"platform", content::BuildPlatformVisual, 0.f},
               {"front", content::BuildFrontVisual, 0.f},
               {"side", content::BuildSideVisual, 5.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary list dies at the end of this statement, but it only held pointers; the mesh
    // belongs to the renderer. Only the first part of a piece is examined.
    const Mesh& mesh = *Parts(*Piece(w, c.build, m)).front().renderer->mesh;
    EXPECT_EQ(InsideOut(mesh), 0);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const uint32_t a = mesh.indices[t];
      // The first vertex's normal stands for the whole triangle.
      const Vec3 n = mesh.normals[a];
      const Vec3 centre =
          (mesh.positions[a] + mesh.positions[mesh.indices[t + 1]] + mesh.positions[mesh.indices[t + 2]]) / 3.f;
      // With unit normals, 0.8 takes in faces turned less than about 37 degrees from the X axis.
      if (n.x > 0.8f) {
        EXPECT_GT(centre.x, 10.f) << "a +X face inside the piece";
      }
      if (n.x < -0.8f) {
        EXPECT_LT(centre.x, -10.f) << "a -X face inside the piece";
      }
      // Picks nearly level faces away from the rim and not below the ground line. On the side
      // piece, a tread at y = 2 would be caught and fail against 5, while one at y = -1 is
      // ignored.
      if (n.y > 0.999f && centre.y > -0.1f && std::abs(centre.x) < 14.5f) {
        EXPECT_FLOAT_EQ(centre.y, c.topY);
      }
    }
    for (const Vec2& uv : mesh.uvs) {  // v selects an atlas band and must stay inside the texture
      EXPECT_GE(uv.y, 0.f);
      EXPECT_LE(uv.y, 1.f);
    }
  }
}

TEST(TerrainTextures, DistinctLooksThatTileAlongU) {
  const auto textures = content::TerrainTextures();
  ASSERT_GE(textures.size(), 3u);
  std::vector<Vec4> fieldColours;
  for (const TexturePtr& t : textures) {
    ASSERT_TRUE(t);
    const Image& im = t->GetImage();
    ASSERT_EQ(im.width, 256);
    ASSERT_EQ(im.height, 256);
    Vec4 mean(0);
    // The top 64 rows are the field band. Dividing each pixel by 64 * 256 = 16384 makes the sum
    // their mean.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < im.width; ++x) mean += im.At(x, y) / float(64 * im.width);
    fieldColours.push_back(mean);
    // In the edge band (pure noise; fields and rock blocks have sharp borders on purpose) the wrap
    // from the last column to the first must not jump more than neighbouring columns do.
    float seam = 0, inner = 0;
    // Both totals cover the same 64 rows: seam adds one wrap step per row, inner adds the row's
    // average step over its 255 column pairs. With inner at 4, the seam must stay below 8.
    for (int y = 64; y < 128; ++y) {
      seam += glm::length(im.At(im.width - 1, y) - im.At(0, y));
      for (int x = 0; x + 1 < im.width; ++x) inner += glm::length(im.At(x, y) - im.At(x + 1, y)) / float(im.width - 1);
    }
    EXPECT_LT(seam, inner * 2.f) << t->name;
  }
  for (size_t i = 0; i < fieldColours.size(); ++i)
    for (size_t j = i + 1; j < fieldColours.size(); ++j)
      EXPECT_GT(glm::length(Vec3(fieldColours[i] - fieldColours[j])), 0.12f) << i << " vs " << j;
}

TEST(TerrainMaterial, LitWhiteWithTheFirstAtlasAndOneInstancePerCall) {
  const MaterialPtr a = content::TerrainMaterial(), b = content::TerrainMaterial();
  ASSERT_TRUE(a && b);
  // Separate instances let a caller change the texture of one material without repainting the
  // holders of another.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Shader(), ShaderKind::Lit);
  EXPECT_EQ(a->GetColor(), Vec4(1));
  ASSERT_TRUE(a->GetTexture());
  EXPECT_EQ(a->GetTexture()->Width(), 256);
}

// The player flag picks the builder that reads id, so player 1 and enemy 1 are unrelated models.
struct PlaneCase {
  const char* name;
  bool player;
  int id;
  size_t propellers;
};

const PlaneCase kPlanes[] = {{"player 1", true, 1, 1}, {"player 2", true, 2, 1}, {"player 3", true, 3, 1},
                             {"player 4", true, 4, 2}, {"enemy 0", false, 0, 1}, {"enemy 1", false, 1, 1},
                             {"enemy 2", false, 2, 2}};

content::PlaneModel Build(World& w, const PlaneCase& c, SceneObject* parent = nullptr) {
  return c.player ? content::BuildPlayerPlaneModel(w, parent, c.id) : content::BuildEnemyPlaneModel(w, parent, c.id);
}

TEST(PlaneModels, CompleteFacingForwardWithPropellersOnTheirHubs) {
  for (const PlaneCase& c : kPlanes) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject* holder = w.CreateTemplate("Holder");
    const content::PlaneModel m = Build(w, c, holder);
    ASSERT_TRUE(m.root);
    EXPECT_EQ(m.root->Parent(), holder);
    ASSERT_TRUE(m.bodyMaterial);
    ASSERT_EQ(m.propellers.size(), c.propellers);
    const auto parts = Parts(*m.root);
    // With one material on body and propellers, fading bodyMaterial fades the whole plane.
    for (const Drawn& d : parts) EXPECT_EQ(d.renderer->SharedMaterial(), m.bodyMaterial);
    EXPECT_LT(Triangles(parts), 2000u);
    const Bounds all = BoundsOf(parts);
    EXPECT_GT(all.max.z - all.min.z, 6.f);
    EXPECT_LT(all.max.z - all.min.z, 10.5f);

    // The body is expected to be the root's first child; the tests below lean on the same order.
    const MeshRenderer* body = m.root->Children().front()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(body);
    EXPECT_EQ(InsideOut(*body->mesh), 0);
    // Catches what InsideOut cannot: if winding and normals are both flipped they still agree, but
    // the volume turns negative.
    EXPECT_GT(SignedVolume(*body->mesh), 1.f);
    // The fin is the highest point and sits at the back: the nose is +Z.
    const Mesh& bm = *body->mesh;
    size_t top = 0;
    for (size_t i = 0; i < bm.positions.size(); ++i)
      if (bm.positions[i].y > bm.positions[top].y) top = i;
    EXPECT_LT(bm.positions[top].z, -1.5f);

    for (SceneObject* p : m.propellers) {
      ASSERT_EQ(p->Parent(), m.root);
      const Mesh& pm = *p->GetComponent<MeshRenderer>()->mesh;
      EXPECT_EQ(InsideOut(pm), 0);
      // Spinning about local Z keeps it in place only if the hub is its centre.
      Vec3 centroid(0);
      // This is the mean of the vertices. Evenly spread blades cancel out around the axis, while a
      // single off-centre blade would shift it. Z is not checked, since spinning about Z cannot
      // move anything along it.
      for (const Vec3& q : pm.positions) centroid += q / float(pm.positions.size());
      EXPECT_NEAR(centroid.x, 0.f, 0.05f);
      EXPECT_NEAR(centroid.y, 0.f, 0.05f);
      EXPECT_GT(pm.GetBounds().Extents().y, 1.f);
      const Vec3 hub = p->GetTransform().LocalPosition();
      EXPECT_GT(hub.z, 2.f);
      float nearest = 1e9f;
      // Measures from the hub, in the root's space, to raw body vertices, which is valid only
      // while the body child has no offset or rotation of its own.
      for (const Vec3& q : bm.positions) nearest = std::min(nearest, glm::length(q - hub));
      EXPECT_LT(nearest, 0.8f) << "the hub belongs on a nose, not in the air";
    }
  }
}

TEST(PlaneModels, EachIdIsItsOwnModelAndInstancesShareMeshes) {
  World w;
  std::set<const Mesh*> bodies;
  for (const PlaneCase& c : kPlanes) {
    const content::PlaneModel a = Build(w, c), b = Build(w, c);
    const Mesh* ma = a.root->Children().front()->GetComponent<MeshRenderer>()->mesh.get();
    EXPECT_EQ(ma, b.root->Children().front()->GetComponent<MeshRenderer>()->mesh.get()) << c.name;
    EXPECT_NE(a.bodyMaterial, b.bodyMaterial) << c.name << ": the game fades one plane at a time";
    bodies.insert(ma);
  }
  // Two planes sharing a body mesh would collapse into one set entry and leave the count short.
  EXPECT_EQ(bodies.size(), std::size(kPlanes));
  // Out-of-range ids fall back rather than fail.
  auto bodyOf = [&](const content::PlaneModel& m) {
    return m.root->Children().front()->GetComponent<MeshRenderer>()->mesh.get();
  };
  // Player id 9 gives the mesh of player 1, and enemy id -1 gives that of enemy 2.
  EXPECT_EQ(bodyOf(content::BuildPlayerPlaneModel(w, nullptr, 9)), bodyOf(content::BuildPlayerPlaneModel(w, nullptr, 1)));
  EXPECT_EQ(bodyOf(content::BuildEnemyPlaneModel(w, nullptr, -1)), bodyOf(content::BuildEnemyPlaneModel(w, nullptr, 2)));
}

TEST(PlaneModels, ClonesKeepTheirPropellersAndSharedMeshes) {
  World w;
  w.CreateEmptyScene();
  const content::PlaneModel m = content::BuildPlayerPlaneModel(w, w.CreateTemplate("Plane"), 4);
  // Clones the holder, not the model root, so the clone has one level more: the root is its first
  // child, and the propellers hang below that.
  SceneObject* clone = w.Instantiate(*m.root->Parent());
  const auto original = Parts(*m.root), copied = Parts(*clone);
  ASSERT_EQ(copied.size(), original.size());
  for (size_t i = 0; i < copied.size(); ++i) EXPECT_EQ(copied[i].renderer->mesh, original[i].renderer->mesh);
  int propellers = 0;
  for (const auto& c : clone->Children().front()->Children()) propellers += c->Name() == "Propeller";
  EXPECT_EQ(propellers, 2);
}

TEST(Props, EveryVariantStandsOnTheGroundInOneSharedMaterial) {
  World w;
  using Builder = SceneObject* (*)(World&, SceneObject*, int);
  struct Case {
    const char* name;
    Builder build;
    int variants;
    float minHeight, maxHeight;
  } cases[] = {{"tree", content::BuildTree, content::kTreeVariants, 3.5f, 8.f},
               {"bush", content::BuildBush, content::kBushVariants, 0.6f, 2.f},
               {"rock", content::BuildRock, content::kRockVariants, 0.6f, 3.f}};
  // Filled across trees, bushes and rocks, so the final count of 1 means that all three kinds
  // share a single material.
  std::set<const Material*> materials;
  for (const Case& c : cases) {
    std::set<const Mesh*> meshes;
    for (int v = 0; v < c.variants; ++v) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
      SceneObject* root = c.build(w, nullptr, v);
      ASSERT_TRUE(root);
      const auto parts = Parts(*root);
      ASSERT_FALSE(parts.empty());
      const Bounds b = BoundsOf(parts);
      // The base may sink or float by up to 0.3.
      EXPECT_NEAR(b.min.y, 0.f, 0.3f);
      EXPECT_GT(b.max.y, c.minHeight);
      EXPECT_LT(b.max.y, c.maxHeight);
      EXPECT_LT(Triangles(parts), 2000u);
      for (const Drawn& d : parts) {
        EXPECT_EQ(InsideOut(*d.renderer->mesh), 0);
        meshes.insert(d.renderer->mesh.get());
        materials.insert(d.renderer->SharedMaterial().get());
      }
    }
    // Holds only when each variant has exactly one mesh of its own: a repeated shape lowers the
    // count, a second mesh raises it.
    EXPECT_EQ(meshes.size(), size_t(c.variants)) << c.name << " variants must differ";
    // Variants wrap instead of failing.
    EXPECT_EQ(Parts(*c.build(w, nullptr, c.variants))[0].renderer->mesh,
              Parts(*c.build(w, nullptr, 0))[0].renderer->mesh);
  }
  EXPECT_EQ(materials.size(), 1u);
}

TEST(Backdrop, FarBehindThePlayPlaneAlongTheWholeLevelWithoutShadows) {
  World w;
  SceneObject* holder = w.CreateTemplate("Backdrop");
  SceneObject* root = content::BuildBackdrop(w, holder);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Parent(), holder);
  const auto parts = Parts(*root);
  const Bounds b = BoundsOf(parts);
  // The play plane is at x = 0 and the camera looks toward -X, so the limit on max.x keeps even
  // the nearest point more than 70 behind it.
  EXPECT_LT(b.max.x, -70.f);
  EXPECT_LT(b.min.z, -300.f);
  EXPECT_GT(b.max.z, 1500.f);
  EXPECT_GT(b.max.y, 40.f);
  for (const Drawn& d : parts) EXPECT_FALSE(d.renderer->castShadows);
}

}  // namespace
