/*
 * Generates meshes on the CPU and keeps their vertex arrays, bounds and version in step. The
 * primitives add vertices through Vert and triangles through Tri, mostly by way of Face, and
 * finish with MarkChanged. MeshBuilder transforms such parts and appends them to one mesh, whose
 * bounds are computed in Build. Positions, normals, uvs and colours are parallel arrays sharing
 * one index, and Complete fills in those that are missing. GL names are not deleted here but
 * handed to the trash queue.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GpuTrash.h"

namespace engine {

namespace {
// Atomic, so meshes created on different threads still get distinct ids. Counting starts at 1.
std::atomic<uint64_t> gNextMeshId{1};

void ReleaseGpu(Mesh::Gpu& g) {
  // Names from a lost context no longer exist, and their numbers may since belong to other
  // objects, so they must not be queued.
  if (g.generation != gpu::ContextGeneration()) return;
  if (g.vbo) gpu::QueueDeleteBuffer(g.vbo);
  if (g.ebo) gpu::QueueDeleteBuffer(g.ebo);
  if (g.vao) gpu::QueueDeleteVertexArray(g.vao);
  // Clearing the names keeps a second call from queueing them again.
  g = Mesh::Gpu{};
}

// Pushes a triangle so that its winding agrees with the vertex normals.
void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  // The summed vertex normals give the intended outside. If the cross product points against it,
  // swapping b and c reverses the winding, so callers may pass corners in either order but must
  // set the normals first.
  const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  const Vec3 x = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(x, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Appends to all four arrays at once so they stay the same length. White is the neutral colour: a
// tint multiplied in later comes through unchanged.
uint32_t Vert(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.emplace_back(1.f);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// A flat convex polygon with normal n, fan-triangulated; uvs projected on the face's own plane.
void Face(Mesh& m, const std::vector<Vec3>& pts, const Vec3& n) {
  // Drops the axis the normal leans on most and projects onto the other two, so the face is never
  // seen edge-on. A normal of (0, 0.8, 0.6) maps u to Z and v to X.
  const Vec3 an = glm::abs(n);
  Vec3 ua, va;
  if (an.x >= an.y && an.x >= an.z) { ua = {0, 0, 1}; va = {0, 1, 0}; }
  else if (an.y >= an.z) { ua = {0, 0, 1}; va = {1, 0, 0}; }
  else { ua = {1, 0, 0}; va = {0, 1, 0}; }
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : pts) {
    const Vec2 q(glm::dot(p, ua), glm::dot(p, va));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // The floor avoids a division by zero when the points have no extent along one axis.
  const Vec2 span = glm::max(hi - lo, Vec2(1e-6f));
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  // Each face gets its own vertices, which keeps edges between faces hard. The uvs are stretched
  // to run from 0 to 1 over the face, whatever its size.
  for (const Vec3& p : pts) Vert(m, p, n, (Vec2(glm::dot(p, ua), glm::dot(p, va)) - lo) / span);
  // A fan from the first point gives n - 2 triangles, so 3 for a pentagon. It covers the shape
  // correctly only if the outline is convex.
  for (size_t i = 1; i + 1 < pts.size(); ++i) Tri(m, base, base + uint32_t(i), base + uint32_t(i + 1));
}

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  return glm::normalize(glm::cross(b - a, c - a));
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The unit
// square taken counter-clockwise gives (0 + 1 + 1 + 0) / 2 = 1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Needs a, b, c in counter-clockwise order. Points exactly on an edge count as inside, so an ear
// touched by another vertex is not clipped.
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  auto side = [](const Vec2& o, const Vec2& u, const Vec2& v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  return side(a, b, p) >= 0 && side(b, c, p) >= 0 && side(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon; returns index triples.
std::vector<uint32_t> Triangulate(const std::vector<Vec2>& p) {
  std::vector<uint32_t> idx(p.size()), out;
  for (size_t i = 0; i < p.size(); ++i) idx[i] = uint32_t(i);
  size_t guard = 0;
  // Each pass clips one ear or stops, so a square takes one pass and leaves the final triangle for
  // the code after the loop.
  while (idx.size() > 3 && guard++ < p.size() * p.size()) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      const uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      const Vec2 &a = p[ia], &b = p[ib], &c = p[ic];
      // Skips corners that bend inwards and also straight ones, whose triangle would have no area.
      if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0) continue;  // reflex
      bool inside = false;
      for (uint32_t j : idx)
        if (j != ia && j != ib && j != ic && InTriangle(p[j], a, b, c)) { inside = true; break; }
      if (inside) continue;
      out.insert(out.end(), {ia, ib, ic});
      // The ear's tip leaves the outline; its two neighbours become adjacent for the next pass.
      idx.erase(idx.begin() + long(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate input: stop rather than loop
  }
  // If the loop stopped early, more than three points remain and the result covers only the part
  // clipped so far.
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}
}  // namespace

Mesh::MeshId::MeshId() : value(gNextMeshId++) {}
Mesh::~Mesh() { ReleaseGpu(gpu_.gpu); }

// Call this after editing the arrays directly, since the bounds are stored and do not follow the
// positions by themselves.
void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) { bounds_ = {}; return; }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  bounds_.min = bounds_.max = positions[0];
  for (const Vec3& p : positions) {
    bounds_.min = glm::min(bounds_.min, p);
    bounds_.max = glm::max(bounds_.max, p);
  }
}

// Makes the attribute arrays match the position count. Normals of the wrong count are thrown away
// and rebuilt, while uvs and colours keep their existing entries and are padded or cut.
void Mesh::Complete() {
  const size_t n = positions.size();
  if (normals.size() != n) {
    normals.assign(n, Vec3(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // triangles pull harder on a shared vertex. Right-angled legs of 1 weigh 1, legs of 2 weigh
      // 4.
      const Vec3 f = glm::cross(positions[indices[t + 1]] - positions[indices[t]],
                                positions[indices[t + 2]] - positions[indices[t]]);
      for (int k = 0; k < 3; ++k) normals[indices[t + k]] += f;
    }
    // Vertices used by no triangle, or whose contributions cancel out, get an upward normal
    // instead of a division by zero.
    for (Vec3& v : normals) v = glm::length(v) > 0 ? glm::normalize(v) : Vec3(0, 1, 0);
  }
  if (uvs.size() != n) uvs.resize(n, Vec2(0));
  if (colors.size() != n) colors.resize(n, Vec4(1));
  MarkChanged();
}

// Gives each triangle three vertices of its own, because a shared vertex can hold only one normal.
// A cube of 8 vertices and 12 triangles ends up with 36 vertices. The normals follow the existing
// winding.
void Mesh::RecalculateFlatNormals() {
  Mesh flat;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    const Vec3 n = FaceNormal(positions[a], positions[b], positions[c]);
    for (uint32_t i : {a, b, c}) {
      flat.positions.push_back(positions[i]);
      flat.normals.push_back(n);
      flat.uvs.push_back(i < uvs.size() ? uvs[i] : Vec2(0));
      flat.colors.push_back(i < colors.size() ? colors[i] : Vec4(1));
      // Vertices are written in drawing order, so the indices simply count 0, 1, 2 and so on.
      flat.indices.push_back(uint32_t(flat.indices.size()));
    }
  }
  positions = std::move(flat.positions);
  normals = std::move(flat.normals);
  uvs = std::move(flat.uvs);
  colors = std::move(flat.colors);
  indices = std::move(flat.indices);
  MarkChanged();
}

MeshPtr MakeShared(Mesh mesh) { return std::make_shared<Mesh>(std::move(mesh)); }

namespace Primitives {

Mesh Box(const Vec3& size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Two faces per axis make 24 vertices and 36 indices. For a = 0 and s = 1 the normal is +X, the
  // face is centred at x = h.x and its sides run along Y and Z. The corner order suits only one of
  // the two signs; Tri turns the other.
  for (int a = 0; a < 3; ++a)
    for (float s : {1.f, -1.f}) {
      const Vec3 n = axes[a] * s;
      const Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      const Vec3 c = n * h;
      const Vec3 hu = u * h, hv = v * h;
      Face(m, {c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv}, n);
    }
  m.MarkChanged();
  return m;
}

// Full height at the -Z side, falling to nothing at +Z.
Mesh Wedge(const Vec3& size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  const Vec3 b0{-h.x, -h.y, -h.z}, b1{h.x, -h.y, -h.z}, b2{h.x, -h.y, h.z}, b3{-h.x, -h.y, h.z};
  const Vec3 t0{-h.x, h.y, -h.z}, t1{h.x, h.y, -h.z};
  Face(m, {b0, b1, b2, b3}, {0, -1, 0});
  Face(m, {b0, b1, t1, t0}, {0, 0, -1});
  // The slope runs along (0, -size.y, size.z), and (0, size.z, size.y) is perpendicular to it. For
  // height 3 and depth 2 that is (0, -3, 2) against (0, 2, 3), whose dot product is 0.
  Face(m, {t0, t1, b2, b3}, glm::normalize(Vec3(0, size.z, size.y)));
  Face(m, {b1, b2, t1}, {1, 0, 0});
  Face(m, {b0, b3, t0}, {-1, 0, 0});
  m.MarkChanged();
  return m;
}

// With smooth set, side normals point radially so that shading runs round the curve; otherwise
// each side is a flat face with one normal. The axis is Y and the shape is centred on the origin.
Mesh Cylinder(float r, float height, int seg, bool smooth) {
  Mesh m;
  // Fewer than three sides would enclose no volume.
  seg = std::max(seg, 3);
  const float hy = height * 0.5f;
  auto ring = [&](int i) {
    const float t = 2 * math::kPi * float(i) / float(seg);
    return Vec3(std::cos(t), 0, std::sin(t));
  };
  for (int i = 0; i < seg; ++i) {
    const Vec3 d0 = ring(i), d1 = ring(i + 1);
    const Vec3 a = d0 * r + Vec3(0, -hy, 0), b = d1 * r + Vec3(0, -hy, 0);
    const Vec3 c = d1 * r + Vec3(0, hy, 0), d = d0 * r + Vec3(0, hy, 0);
    if (smooth) {
      // Segments do not share vertices, so the last one can end at u = 1 where the first starts at
      // u = 0, and the texture does not run backwards across the seam.
      const float u0 = float(i) / float(seg), u1 = float(i + 1) / float(seg);
      const uint32_t ia = Vert(m, a, d0, {u0, 0}), ib = Vert(m, b, d1, {u1, 0});
      const uint32_t ic = Vert(m, c, d1, {u1, 1}), id = Vert(m, d, d0, {u0, 1});
      Tri(m, ia, ib, ic);
      Tri(m, ia, ic, id);
    } else {
      Face(m, {a, b, c, d}, glm::normalize(d0 + d1));
    }
  }
  for (float s : {1.f, -1.f}) {
    std::vector<Vec3> cap;
    for (int i = 0; i < seg; ++i) cap.push_back(ring(i) * r + Vec3(0, s * hy, 0));
    Face(m, cap, {0, s, 0});
  }
  m.MarkChanged();
  return m;
}

Mesh Cone(float r, float height, int seg) {
  Mesh m;
  seg = std::max(seg, 3);
  const float hy = height * 0.5f;
  const Vec3 apex(0, hy, 0);
  std::vector<Vec3> base;
  for (int i = 0; i < seg; ++i) {
    const float t0 = 2 * math::kPi * float(i) / float(seg), t1 = 2 * math::kPi * float(i + 1) / float(seg);
    const Vec3 a(r * std::cos(t0), -hy, r * std::sin(t0)), b(r * std::cos(t1), -hy, r * std::sin(t1));
    Vec3 n = FaceNormal(a, b, apex);
    // Compares the normal with the direction from the base's centre to the middle of the edge, and
    // flips it if it points inwards.
    if (glm::dot(n, (a + b) * 0.5f - Vec3(0, -hy, 0)) < 0) n = -n;
    Face(m, {a, b, apex}, n);
    base.push_back(a);
  }
  Face(m, base, {0, -1, 0});
  m.MarkChanged();
  return m;
}

namespace {
// Latitude-longitude grid; each row has its own centre so a capsule is two offset hemispheres.
struct Row {
  float lat;  // radians, -pi/2..pi/2
  float cy;   // centre height
  float v;    // texture v
};
Mesh LatLong(float r, int seg, const std::vector<Row>& rows) {
  Mesh m;
  // One extra column repeats the first at a full turn, so u can reach 1 at the seam.
  const int cols = seg + 1;
  for (const Row& row : rows)
    for (int j = 0; j < cols; ++j) {
      const float lon = 2 * math::kPi * float(j) / float(seg);
      const Vec3 n(std::cos(row.lat) * std::cos(lon), std::sin(row.lat), std::cos(row.lat) * std::sin(lon));
      Vert(m, n * r + Vec3(0, row.cy, 0), n, {float(j) / float(seg), row.v});
    }
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    for (int j = 0; j < seg; ++j) {
      const uint32_t a = uint32_t(i * cols + j), b = a + 1, c = a + uint32_t(cols) + 1, d = a + uint32_t(cols);
      // At a pole a whole row collapses into one point, so one triangle of each cell has no area
      // and is left out. The small tolerance absorbs rounding in the latitude.
      if (rows[i].lat > -math::kPi / 2 + 1e-4f) Tri(m, a, b, c);
      if (rows[i + 1].lat < math::kPi / 2 - 1e-4f) Tri(m, a, c, d);
    }
  m.MarkChanged();
  return m;
}
}  // namespace

// Rows run from the south pole to the north. With 10 segments and 6 rings that is 7 rows of 11
// vertices and 100 triangles.
Mesh Sphere(float r, int seg, int rings) {
  seg = std::max(seg, 3);
  rings = std::max(rings, 2);
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    const float v = float(i) / float(rings);
    rows.push_back({-math::kPi / 2 + math::kPi * v, 0, v});
  }
  return LatLong(r, seg, rows);
}

Mesh Capsule(float r, float height, int seg, int rings) {
  seg = std::max(seg, 3);
  rings = std::max(rings, 1);
  // Half the length of the straight part. Radius 0.55 and height 6 give 2.45; a height under twice
  // the radius gives 0, and the shape becomes a sphere.
  const float hc = std::max(0.f, height * 0.5f - r);
  std::vector<Row> rows;
  const float total = std::max(height, 2 * r);
  for (int i = 0; i <= rings; ++i) {
    const float lat = -math::kPi / 2 + (math::kPi / 2) * float(i) / float(rings);
    rows.push_back({lat, -hc, (r + std::sin(lat) * r) / total});
  }
  // The equator appears in both loops, once at each end of the straight part, and the cells
  // between these two rows form the side wall. With radius 0.55 and height 6, v goes from about
  // 0.09 to 0.91 across it, so the texture is spread by height.
  for (int i = 0; i <= rings; ++i) {
    const float lat = (math::kPi / 2) * float(i) / float(rings);
    rows.push_back({lat, hc, (r + 2 * hc + std::sin(lat) * r) / total});
  }
  return LatLong(r, seg, rows);
}

// The front faces -Z. The back needs separate vertices because its normals are opposite, and its u
// is mirrored so the picture reads the right way round from behind.
Mesh Quad(const Vec2& size, bool doubleSided) {
  Mesh m;
  const Vec2 h = size * 0.5f;
  const uint32_t a = Vert(m, {-h.x, -h.y, 0}, {0, 0, -1}, {0, 0});
  const uint32_t b = Vert(m, {h.x, -h.y, 0}, {0, 0, -1}, {1, 0});
  const uint32_t c = Vert(m, {h.x, h.y, 0}, {0, 0, -1}, {1, 1});
  const uint32_t d = Vert(m, {-h.x, h.y, 0}, {0, 0, -1}, {0, 1});
  Tri(m, a, b, c);
  Tri(m, a, c, d);
  if (doubleSided) {
    const uint32_t e = Vert(m, {-h.x, -h.y, 0}, {0, 0, 1}, {1, 0});
    const uint32_t f = Vert(m, {h.x, -h.y, 0}, {0, 0, 1}, {0, 0});
    const uint32_t g = Vert(m, {h.x, h.y, 0}, {0, 0, 1}, {0, 1});
    const uint32_t k = Vert(m, {-h.x, h.y, 0}, {0, 0, 1}, {1, 1});
    Tri(m, e, f, g);
    Tri(m, e, g, k);
  }
  m.MarkChanged();
  return m;
}

Mesh Extrude(const std::vector<Vec2>& profileIn, float depth) {
  Mesh m;
  // Too few points enclose no area, so the result is an empty mesh.
  if (profileIn.size() < 3) return m;
  std::vector<Vec2> p = profileIn;
  // Ear clipping and the outward side normals both rely on a counter-clockwise outline.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  const float hz = depth * 0.5f;
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec2& q : p) { lo = glm::min(lo, q); hi = glm::max(hi, q); }
  const Vec2 span = glm::max(hi - lo, Vec2(1e-6f));
  // Both caps reuse these triangles; Tri turns the winding of the one whose normal points the
  // other way.
  const std::vector<uint32_t> tris = Triangulate(p);
  for (float s : {-1.f, 1.f}) {
    const uint32_t base = uint32_t(m.positions.size());
    for (const Vec2& q : p) Vert(m, {q.x, q.y, s * hz}, {0, 0, s}, (q - lo) / span);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) Tri(m, base + tris[t], base + tris[t + 1], base + tris[t + 2]);
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % p.size()];
    const Vec2 e = b - a;
    // Repeated points, such as a closing copy of the first one, make an edge with no direction to
    // build a normal from.
    if (glm::length(e) < 1e-6f) continue;
    const Vec3 n = glm::normalize(Vec3(e.y, -e.x, 0));  // outward for a counter-clockwise outline
    Face(m, {{a.x, a.y, -hz}, {b.x, b.y, -hz}, {b.x, b.y, hz}, {a.x, a.y, hz}}, n);
  }
  m.MarkChanged();
  return m;
}

}  // namespace Primitives

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Mat4& t, const Vec4& tint) {
  // The inverse transpose keeps normals perpendicular under uneven scaling. Scaling X by 2 turns
  // the normal (1, 1, 0) into (0.5, 1, 0) before normalising. The matrix must be invertible, so no
  // scale may be zero.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(t)));
  // A negative determinant means the transform mirrors the part, which reverses its winding;
  // swapping two indices per triangle restores it.
  const bool flip = glm::determinant(glm::mat3(t)) < 0;
  // Taken before any vertices are added, as the part's indices count from its own first vertex.
  const uint32_t base = uint32_t(mesh_.positions.size());
  for (size_t i = 0; i < part.positions.size(); ++i) {
    mesh_.positions.push_back(Vec3(t * Vec4(part.positions[i], 1)));
    const Vec3 n = i < part.normals.size() ? nm * part.normals[i] : Vec3(0, 1, 0);
    mesh_.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
    mesh_.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0));
    mesh_.colors.push_back((i < part.colors.size() ? part.colors[i] : Vec4(1)) * tint);
  }
  for (size_t k = 0; k + 2 < part.indices.size(); k += 3) {
    const uint32_t a = base + part.indices[k], b = base + part.indices[k + 1], c = base + part.indices[k + 2];
    if (flip) mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
    else mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  return *this;
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Vec3& p, const Quat& q, const Vec3& s, const Vec4& tint) {
  // Read from right to left: scale in the part's own axes, then rotate, then move into place.
  return Add(part, glm::translate(Mat4(1), p) * glm::mat4_cast(q) * glm::scale(Mat4(1), s), tint);
}

MeshBuilder& MeshBuilder::Box(const Vec3& c, const Vec3& size, const Vec4& tint, const Quat& q) {
  // Built once and reused; the requested size is applied as a scale.
  static const Mesh unit = Primitives::Box();
  return Add(unit, c, q, size, tint);
}

MeshBuilder& MeshBuilder::Cylinder(const Vec3& c, float r, float len, const Vec4& tint, const Quat& q, int seg) {
  return Add(Primitives::Cylinder(r, len, seg, false), c, q, Vec3(1), tint);
}

MeshBuilder& MeshBuilder::Sphere(const Vec3& c, float r, const Vec4& tint, const Vec3& scale) {
  // The scale acts on top of the radius, so uneven values give an ellipsoid.
  return Add(Primitives::Sphere(r, 10, 6), c, Quat(1, 0, 0, 0), scale, tint);
}

// Works on a copy, so the builder can take more parts and build again. The Add calls leave the
// bounds alone, so they are computed here.
Mesh MeshBuilder::Build() const {
  Mesh m = mesh_;
  m.MarkChanged();
  return m;
}

}  // namespace engine
