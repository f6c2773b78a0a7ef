// Trees, bushes, rocks and the distant backdrop. All foliage and rocks share one lit material and
// carry their colours as vertex colours; normals are flat so the facets read from afar.
#include <cmath>

#include "content/Models.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace content {

namespace {

Vec4 Rgb(float r, float g, float b) { return {r, g, b, 1}; }

const Vec4 kBark = Rgb(0.42f, 0.29f, 0.18f);
const Vec4 kPine = Rgb(0.15f, 0.37f, 0.2f);
const Vec4 kLeaf = Rgb(0.3f, 0.55f, 0.2f);
const Vec4 kSnow = Rgb(0.94f, 0.96f, 1.f);

// Flat normals are computed once, on the finished mesh, so the builders may deform or stretch
// parts freely and leave stale normals behind.
Mesh Faceted(const MeshBuilder& b) {
  Mesh m = b.Build();
  m.RecalculateFlatNormals();
  return m;
}

// A blob of leaves or stone: a coarse sphere with its vertices pushed in and out.
Mesh Lumpy(float radius, int segments, int rings, float jitter, uint32_t seed) {
  Mesh m = Primitives::Sphere(radius, segments, rings);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Vec3& p = m.positions[i];
    // The seam column repeats the first, and the poles share a point: key by position so they match.
    const uint32_t key = uint32_t(std::lround(p.x * 97.f) * 73856093) ^ uint32_t(std::lround(p.y * 97.f) * 19349663) ^
                         uint32_t(std::lround(p.z * 97.f) * 83492791);
    // The key comes from the position before it moves, so every copy of a vertex gets the same
    // push. The hash is stretched to -1..1: with jitter 0.12 a vertex ends between 0.88 and 1.12
    // times its distance from the centre. Scaling works from the origin, so it has to happen
    // before the blob is placed in a builder.
    p *= 1.f + jitter * (kit::Hash01(key, seed) * 2.f - 1.f);
  }
  m.MarkChanged();
  return m;
}

// The cylinder is raised by half its height so that its foot stands at y = 0, the ground level of
// the models.
void Trunk(MeshBuilder& b, float radius, float height) {
  b.Add(Primitives::Cylinder(radius, height, 6, false), Vec3(0, height * 0.5f, 0), Quat(1, 0, 0, 0), Vec3(1), kBark);
}

void PineTiers(MeshBuilder& b, bool snowy) {
  Trunk(b, 0.24f, 1.4f);
  // y is the bottom of a tier, and each tier starts below the tip of the one before: the first
  // spans 1.0 to 3.3 and the second begins at 2.3. Keep that overlap when changing sizes, or the
  // trunkless gaps show.
  const struct { float y, r, h; } tiers[] = {{1.0f, 1.65f, 2.3f}, {2.3f, 1.3f, 2.0f}, {3.5f, 0.9f, 1.7f}};
  int i = 0;
  for (const auto& t : tiers) {
    // The increment here also feeds the turn below: the tiers are shaded 0.92, 1.0 and 1.08 and
    // turned 20, 40 and 60 degrees.
    const Vec4 c = kPine * (0.92f + 0.08f * float(i++));
    const Quat turn = math::Euler(0, 20.f * float(i), 0);
    b.Add(Primitives::Cone(t.r, t.h, 7), Vec3(0, t.y + t.h * 0.5f, 0), turn, Vec3(1), c);
    // The cap has the tier's own slope, being scaled by 0.62 both ways, and shares its turn. Its
    // 0.69 offset would put the tips level, so the extra 0.04 lifts the white just clear of the
    // green instead of leaving both surfaces in one place.
    if (snowy)  // a white cap over the upper part of each tier
      b.Add(Primitives::Cone(t.r * 0.62f, t.h * 0.62f, 7), Vec3(0, t.y + t.h * 0.69f + 0.04f, 0), turn, Vec3(1), kSnow);
  }
}

void RoundCrown(MeshBuilder& b, const Vec4& a, const Vec4& c, uint32_t seed) {
  Trunk(b, 0.28f, 2.2f);
  // The main blob reaches down to about 1.95 before jitter, which buries the top of the 2.2 high
  // trunk.
  b.Add(Lumpy(1.5f, 7, 5, 0.12f, seed), Vec3(0, 3.3f, 0), Quat(1, 0, 0, 0), Vec3(1, 0.9f, 1), a);
  b.Add(Lumpy(1.0f, 6, 4, 0.12f, seed + 1), Vec3(0.7f, 2.7f, 0.6f), Quat(1, 0, 0, 0), Vec3(1), c);
  b.Add(Lumpy(0.95f, 6, 4, 0.12f, seed + 2), Vec3(-0.6f, 2.8f, -0.7f), Quat(1, 0, 0, 0), Vec3(1), c);
  b.Add(Lumpy(0.9f, 6, 4, 0.12f, seed + 3), Vec3(-0.2f, 4.2f, 0.3f), Quat(1, 0, 0, 0), Vec3(1), a * 1.08f);
}

// Variant 0, like any number without a case, gives the plain pine.
Mesh TreeMesh(int variant) {
  MeshBuilder b;
  switch (variant) {
    case 1: RoundCrown(b, kLeaf, Rgb(0.26f, 0.48f, 0.18f), 3); break;
    case 2:  // poplar: a tall narrow flame of leaves
      Trunk(b, 0.2f, 1.3f);
      // Stretched to 2.6, the unit blob spans roughly 1.0 to 6.2 and covers the trunk's top at
      // 1.3.
      b.Add(Lumpy(1.f, 7, 6, 0.08f, 9), Vec3(0, 3.6f, 0), Quat(1, 0, 0, 0), Vec3(0.85f, 2.6f, 0.85f),
            Rgb(0.32f, 0.52f, 0.22f));
      b.Add(Lumpy(0.6f, 6, 4, 0.1f, 10), Vec3(0.3f, 2.4f, 0.2f), Quat(1, 0, 0, 0), Vec3(1, 1.6f, 1),
            Rgb(0.28f, 0.47f, 0.2f));
      break;
    case 3: RoundCrown(b, Rgb(0.9f, 0.5f, 0.14f), Rgb(0.82f, 0.32f, 0.12f), 5); break;
    case 4: PineTiers(b, true); break;
    default: PineTiers(b, false); break;
  }
  return Faceted(b);
}

Mesh BushMesh(int variant) {
  MeshBuilder b;
  const Vec4 dark = Rgb(0.22f, 0.44f, 0.18f), light = Rgb(0.34f, 0.58f, 0.24f);
  switch (variant) {
    case 1:  // a low clump, longer than it is wide
      b.Add(Lumpy(0.8f, 6, 4, 0.12f, 21), Vec3(0, 0.5f, 0), Quat(1, 0, 0, 0), Vec3(0.9f, 0.75f, 1.6f), dark);
      b.Add(Lumpy(0.6f, 6, 4, 0.12f, 22), Vec3(0.1f, 0.45f, 1.1f), Quat(1, 0, 0, 0), Vec3(1, 0.8f, 1), light);
      b.Add(Lumpy(0.55f, 6, 4, 0.12f, 23), Vec3(-0.1f, 0.4f, -1.1f), Quat(1, 0, 0, 0), Vec3(1, 0.8f, 1), light);
      break;
    case 2:  // flowering shrub
      b.Add(Lumpy(0.75f, 6, 4, 0.12f, 24), Vec3(0, 0.6f, 0), Quat(1, 0, 0, 0), Vec3(1), light);
      b.Add(Lumpy(0.5f, 6, 4, 0.12f, 25), Vec3(0.55f, 0.4f, 0.3f), Quat(1, 0, 0, 0), Vec3(1), dark);
      // Six flowers at steps of 1.1 radians end at 5.5, short of a full turn, so the last doesn't
      // land on the first. Their height swings between 0.5 and 1.0.
      for (int i = 0; i < 6; ++i) {
        const float a = 1.1f * float(i);
        const Vec4 petal = i % 2 ? Rgb(0.95f, 0.5f, 0.6f) : Rgb(0.98f, 0.88f, 0.3f);
        b.Add(Primitives::Sphere(0.13f, 4, 3), Vec3(0.62f * std::cos(a), 0.75f + 0.25f * std::sin(2.f * a),
                                                     0.62f * std::sin(a)),
              Quat(1, 0, 0, 0), Vec3(1), petal);
      }
      break;
    default:  // round shrub
      b.Add(Lumpy(0.8f, 6, 4, 0.14f, 26), Vec3(0, 0.6f, 0), Quat(1, 0, 0, 0), Vec3(1, 0.85f, 1), dark);
      b.Add(Lumpy(0.55f, 6, 4, 0.14f, 27), Vec3(0.5f, 0.45f, 0.35f), Quat(1, 0, 0, 0), Vec3(1), light);
      b.Add(Lumpy(0.5f, 6, 4, 0.14f, 28), Vec3(-0.45f, 0.4f, -0.3f), Quat(1, 0, 0, 0), Vec3(1), light);
      break;
  }
  return Faceted(b);
}

// The lowest stones reach below y = 0, the boulder to about -0.25, so that a rock looks sunk into
// the ground rather than set on it.
Mesh RockMesh(int variant) {
  MeshBuilder b;
  const Vec4 grey = Rgb(0.56f, 0.55f, 0.53f), dark = Rgb(0.44f, 0.43f, 0.42f), moss = Rgb(0.4f, 0.5f, 0.28f);
  switch (variant) {
    case 1:  // a pile of flat slabs
      b.Add(Lumpy(1.f, 6, 3, 0.1f, 31), Vec3(0, 0.25f, 0), math::Euler(0, 10, 4), Vec3(1.4f, 0.45f, 1.1f), dark);
      b.Add(Lumpy(1.f, 6, 3, 0.1f, 32), Vec3(0.2f, 0.65f, 0.3f), math::Euler(0, 40, -6), Vec3(0.9f, 0.35f, 0.7f), grey);
      b.Add(Lumpy(0.5f, 5, 3, 0.15f, 33), Vec3(-0.9f, 0.2f, 0.8f), Quat(1, 0, 0, 0), Vec3(1, 0.7f, 1), grey);
      break;
    case 2:  // a standing stone
      b.Add(Lumpy(1.f, 6, 4, 0.1f, 34), Vec3(0, 1.3f, 0), math::Euler(0, 0, 6), Vec3(0.55f, 1.4f, 0.45f), grey);
      b.Add(Lumpy(0.45f, 5, 3, 0.15f, 35), Vec3(0.5f, 0.15f, 0.4f), Quat(1, 0, 0, 0), Vec3(1, 0.6f, 1), dark);
      break;
    default:  // a boulder with a mossy top and a small stone beside it
      b.Add(Lumpy(1.f, 7, 4, 0.16f, 36), Vec3(0, 0.55f, 0), Quat(1, 0, 0, 0), Vec3(1.2f, 0.8f, 1.0f), grey);
      b.Add(Lumpy(0.55f, 6, 3, 0.12f, 37), Vec3(0.1f, 1.05f, 0), Quat(1, 0, 0, 0), Vec3(1.3f, 0.45f, 1.1f), moss);
      b.Add(Lumpy(0.4f, 5, 3, 0.2f, 38), Vec3(1.1f, 0.15f, 0.5f), Quat(1, 0, 0, 0), Vec3(1, 0.7f, 1), dark);
      break;
  }
  return Faceted(b);
}

MaterialPtr FoliageMaterial(World& w) {
  return kit::SharedMaterial(w, "foliage", [] {
    // White base colour, because the real colours are in the vertices; a tint here would shift all
    // plants and rocks at once.
    MaterialPtr m = MakeMaterial(Vec4(1));
    m->name = "Foliage";
    m->SetFloat("_Smoothness", 0.08f);
    return m;
  });
}

// C++ keeps the sign of the dividend in %, hence the second step: -1 with n = 5 gives -1, then 4.
// n must be positive.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

SceneObject* Prop(World& w, SceneObject* parent, const std::string& name, const MeshPtr& mesh) {
  SceneObject* root = kit::Node(w, parent, name);
  kit::Part(w, root, "Mesh", mesh, FoliageMaterial(w));
  return root;
}

// ---------------------------------------------------------------- backdrop

constexpr float kBackdropZ0 = -400.f, kBackdropZ1 = 1700.f;

// A range of hills as a faceted strip: a low front edge, a ridge line and a lower back edge.
Mesh HillRange(float xFront, float xRidge, float xBack, float lowH, float highH, float spacing, const Vec4& low,
               const Vec4& high, const Vec4& cap, float capAbove, uint32_t seed) {
  kit::Facets f;
  // The division truncates, so a strip may stop short of the far end: spacing 14 gives 150 steps
  // exactly, 26 gives 80 and ends at 1680.
  const int n = int((kBackdropZ1 - kBackdropZ0) / spacing);
  // Three neighbouring points share b, which carries most of the weight and forms broad masses; a
  // roughens them. The height depends only on index and seed, so the end of one step matches the
  // start of the next.
  auto ridge = [&](int i) {
    const float a = kit::Hash01(uint32_t(i), seed), b = kit::Hash01(uint32_t(i / 3), seed + 1);
    return lowH + (highH - lowH) * (0.35f * a + 0.65f * b);
  };
  auto colour = [&](float y) {
    if (y > capAbove) return cap;
    return glm::mix(low, high, std::clamp(y / highH, 0.f, 1.f));
  };
  for (int i = 0; i < n; ++i) {
    const float za = kBackdropZ0 + spacing * float(i), zb = za + spacing;
    const float ha = ridge(i), hb = ridge(i + 1);
    // Moves a ridge point along z by at most 15% of the spacing, so points keep their order. Like
    // the height it is keyed by index, which keeps neighbouring steps joined.
    auto shift = [&](int k) { return (kit::Hash01(uint32_t(k), seed + 2) - 0.5f) * spacing * 0.3f; };
    const Vec3 fa(xFront, -2, za), fb(xFront, -2, zb);
    const Vec3 ra(xRidge, ha, za + shift(i)), rb(xRidge, hb, zb + shift(i + 1));
    const Vec3 ba(xBack, ha * 0.5f, za), bb(xBack, hb * 0.5f, zb);
    const Vec3 toCamera(1, 0.4f, 0);
    // The two front triangles take their colour at 0.6 and 0.64 of the mean ridge height, a slight
    // difference that sets the facets apart.
    f.Tri(fa, fb, rb, colour((ha + hb) * 0.3f), toCamera);
    f.Tri(fa, rb, ra, colour((ha + hb) * 0.32f), toCamera);
    // The back slope is coloured by the higher of its two ridge points, so one peak above capAbove
    // is enough to give both triangles the cap colour.
    f.Tri(ra, rb, bb, colour(std::max(ha, hb)), {-0.2f, 1, 0});
    f.Tri(ra, bb, ba, colour(std::max(ha, hb)), {-0.2f, 1, 0});
  }
  return f.Done();
}

// A flat-bottomed heap of puffs.
Mesh Cloud(uint32_t seed) {
  MeshBuilder b;
  const int puffs = 4 + int(kit::Hash01(seed, 1) * 3);
  for (int i = 0; i < puffs; ++i) {
    // t runs over the middles of equal slices of -1..1: four puffs sit at -0.75, -0.25, 0.25 and
    // 0.75. The radius below grows towards t = 0, which makes the cloud thickest in the middle.
    const float t = (float(i) + 0.5f) / float(puffs) * 2.f - 1.f;
    const float r = 3.5f + 3.f * (1.f - std::abs(t)) + 1.5f * kit::Hash01(seed, uint32_t(i) + 7);
    b.Add(Lumpy(r, 7, 5, 0.08f, seed + uint32_t(i)), Vec3(0, r * 0.35f, t * 9.f), Quat(1, 0, 0, 0),
          Vec3(0.8f, 0.75f, 1.f), Vec4(1));
  }
  Mesh m = Faceted(b);
  // Shade the undersides a little bluer and flatten the bottom.
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Vec3& p = m.positions[i];
    // A puff of radius 5 reaches down to about -2, which becomes -0.4. The normals are not
    // recomputed afterwards, so the tint below still goes by the facets' directions before
    // flattening.
    if (p.y < 0) p.y *= 0.2f;
    if (m.normals[i].y < -0.3f) m.colors[i] = Vec4(0.82f, 0.86f, 0.93f, 1);
  }
  m.MarkChanged();
  return m;
}

}  // namespace

SceneObject* BuildTree(World& w, SceneObject* parent, int variant) {
  // Wrapped before the name and the mesh key are made, so variants that wrap to the same number
  // ask for the same shared mesh.
  const int v = Wrap(variant, kTreeVariants);
  return Prop(w, parent, "Tree" + std::to_string(v),
              kit::SharedMesh(w, "tree." + std::to_string(v), [v] { return TreeMesh(v); }));
}

SceneObject* BuildBush(World& w, SceneObject* parent, int variant) {
  const int v = Wrap(variant, kBushVariants);
  return Prop(w, parent, "Bush" + std::to_string(v),
              kit::SharedMesh(w, "bush." + std::to_string(v), [v] { return BushMesh(v); }));
}

SceneObject* BuildRock(World& w, SceneObject* parent, int variant) {
  const int v = Wrap(variant, kRockVariants);
  return Prop(w, parent, "Rock" + std::to_string(v),
              kit::SharedMesh(w, "rock." + std::to_string(v), [v] { return RockMesh(v); }));
}

SceneObject* BuildBackdrop(World& w, SceneObject* parent) {
  SceneObject* root = kit::Node(w, parent, "Backdrop");
  const MaterialPtr land = kit::SharedMaterial(w, "backdrop", [] {
    MaterialPtr m = MakeMaterial(Vec4(1));
    m->name = "Backdrop";
    m->SetFloat("_Smoothness", 0);
    return m;
  });
  // Returns its argument so it can wrap a kit::Part call; the object must already carry a
  // MeshRenderer.
  auto quiet = [](SceneObject* o) {
    auto* r = o->GetComponent<MeshRenderer>();
    r->castShadows = false;
    r->receiveShadows = false;
    return o;
  };
  // The cap height of 1e9 is far above the highest ridge of 24, so these hills never take the cap
  // colour.
  const MeshPtr near = kit::SharedMesh(w, "backdrop.hills", [] {
    return HillRange(-90, -118, -150, 5, 24, 14, Rgb(0.26f, 0.46f, 0.2f), Rgb(0.34f, 0.52f, 0.3f),
                     Rgb(0.34f, 0.52f, 0.3f), 1e9f, 41);
  });
  // Stands further out in x than the hills and rises to 62 against their 24, so its ridge can show
  // above them.
  const MeshPtr far = kit::SharedMesh(w, "backdrop.mountains", [] {
    return HillRange(-140, -180, -220, 18, 62, 26, Rgb(0.32f, 0.42f, 0.55f), Rgb(0.42f, 0.5f, 0.64f),
                     Rgb(0.96f, 0.97f, 1.f), 46, 43);
  });
  quiet(kit::Part(w, root, "Mountains", far, land));
  quiet(kit::Part(w, root, "Hills", near, land));
  const MeshPtr clouds[3] = {kit::SharedMesh(w, "backdrop.cloud0", [] { return Cloud(61); }),
                             kit::SharedMesh(w, "backdrop.cloud1", [] { return Cloud(67); }),
                             kit::SharedMesh(w, "backdrop.cloud2", [] { return Cloud(71); })};
  int i = 0;
  // Gives 39 clouds, the last step at z = 1690. The random z offset stays below the 55 step, so
  // clouds keep their order. Each property uses its own hash seed, 81 to 84; sharing one would tie
  // height, distance and size together.
  for (float z = kBackdropZ0; z < kBackdropZ1; z += 55.f, ++i) {
    const float h = kit::Hash01(uint32_t(i), 81);
    const Vec3 at(-95.f - 40.f * kit::Hash01(uint32_t(i), 82), 42.f + 28.f * h, z + 30.f * kit::Hash01(uint32_t(i), 83));
    SceneObject* c = quiet(kit::Part(w, root, "Cloud", clouds[i % 3], land, at));
    // Only three cloud meshes exist, so the scale of 0.7 to 1.3 helps hide the repeats.
    c->GetTransform().SetLocalScale(Vec3(0.7f + 0.6f * kit::Hash01(uint32_t(i), 84)));
  }
  return root;
}

}  // namespace content
