// Terrain pieces and their texture atlases.
//
// Every atlas has the same three bands, top to bottom of the image:
//   top   (rows   0..63)   the ground seen from above: field patchwork, u along z, v across x
//   edge  (rows  64..127)  a slab's side: grass lip over earth
//   cliff (rows 128..255)  rock with vertical streaks, so stretching a cliff upward keeps its look
// u repeats every 20 units of z, the length of a platform, so neighbours continue the pattern.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Models.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace content {

namespace {

using kit::Facets;

constexpr int kAtlasSize = 256;
constexpr float kUPerUnit = 1.f / 20.f;

enum class Band { Top, Edge, Cliff };

// v for a point t (0 at the band's upper row, 1 at its lower row), kept two texels inside the band.
float BandV(Band band, float t) {
  const float rows[3][2] = {{0, 64}, {64, 128}, {128, 256}};
  const int b = int(band);
  const float inset = 2.f;
  const float row = rows[b][0] + inset + std::clamp(t, 0.f, 1.f) * (rows[b][1] - rows[b][0] - 2 * inset);
  return 1.f - row / float(kAtlasSize);
}

Vec2 UV(float z, Band band, float t) { return {z * kUPerUnit, BandV(band, t)}; }

Vec4 Grey(float k) { return {k, k, k, 1}; }

const Mat4 kMirrorX = glm::scale(Mat4(1), Vec3(-1, 1, 1));

// Recess of the cliff face at column edge i of n. The ends are (nearly) flush so neighbouring
// pieces meet without a step; the far end sits a hair back, so where the game's z stretch makes
// two pieces overlap one is always in front instead of both flickering.
float CliffRecess(int i, int n, uint32_t seed) {
  if (i == 0) return 0.f;
  if (i == n) return 0.03f;
  return 0.15f + 0.45f * kit::Hash01(uint32_t(i), seed);
}

// The +X cliff wall of a piece: vertical facets between z0 and z1, from y0 down to y1, standing at x.
// `bands` stacks the cliff band that many times, so tall walls keep a sane texel size.
void CliffWall(Facets& f, float x, float z0, float z1, float y0, float y1, int bands, float shadeTop,
               float shadeBottom, uint32_t seed) {
  const int columns = std::max(1, int(std::lround((z1 - z0) / 2.5f)));
  for (int b = 0; b < bands; ++b) {
    const float ya = y0 + (y1 - y0) * float(b) / float(bands);
    const float yb = y0 + (y1 - y0) * float(b + 1) / float(bands);
    const Vec4 ca = Grey(shadeTop + (shadeBottom - shadeTop) * float(b) / float(bands));
    const Vec4 cb = Grey(shadeTop + (shadeBottom - shadeTop) * float(b + 1) / float(bands));
    for (int i = 0; i < columns; ++i) {
      const float za = z0 + (z1 - z0) * float(i) / float(columns);
      const float zb = z0 + (z1 - z0) * float(i + 1) / float(columns);
      const float zm = (za + zb) * 0.5f;
      const float ra = CliffRecess(i, columns, seed), rb = CliffRecess(i + 1, columns, seed);
      const float rm = 0.05f * kit::Hash01(uint32_t(i), seed + 17);  // ridge stands almost flush
      // Two facets per column meeting in a vertical ridge; shade is per face, so use the mean.
      const Vec4 c = (ca + cb) * 0.5f;
      f.Quad({x - ra, ya, za}, {x - rm, ya, zm}, {x - rm, yb, zm}, {x - ra, yb, za}, c, {1, 0, 0}, UV(za, Band::Cliff, 0),
             UV(zm, Band::Cliff, 0), UV(zm, Band::Cliff, 1), UV(za, Band::Cliff, 1));
      f.Quad({x - rm, ya, zm}, {x - rb, ya, zb}, {x - rb, yb, zb}, {x - rm, yb, zm}, Grey(c.x * 0.94f),
             {1, 0, 0}, UV(zm, Band::Cliff, 0), UV(zb, Band::Cliff, 0), UV(zb, Band::Cliff, 1),
             UV(zm, Band::Cliff, 1));
    }
  }
}

// ---------------------------------------------------------------- platform

Mesh PlatformMesh() {
  Facets f;
  const float hx = kTerrainHalfDepth, hz = kPlatformHalfLength, t = kPlatformThickness;
  // Top: one flat quad at y = 0, the field band across its depth.
  f.Quad({hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, {-hx, 0, -hz}, Grey(1), {0, 1, 0}, UV(-hz, Band::Top, 0),
         UV(hz, Band::Top, 0), UV(hz, Band::Top, 1), UV(-hz, Band::Top, 1));
  // Front: a grass lip bulging out over the earth, jittered along z (flush at both ends).
  const int n = 8;
  auto bulge = [](int i) { return i % 8 == 0 ? 0.18f : 0.1f + 0.22f * kit::Hash01(uint32_t(i), 5); };
  const float lipY = -0.45f;
  for (int side = 0; side < 2; ++side) {
    Facets& g = f;
    const float sx = side == 0 ? 1.f : -1.f;
    for (int i = 0; i < n; ++i) {
      const float za = -hz + 2 * hz * float(i) / float(n), zb = -hz + 2 * hz * float(i + 1) / float(n);
      const float ba = bulge(i), bb = bulge(i + 1);
      const float ta = -lipY / t;
      auto P = [&](float x, float y, float z) { return Vec3(sx * x, y, z); };
      g.Quad(P(hx, 0, za), P(hx, 0, zb), P(hx + bb, lipY, zb), P(hx + ba, lipY, za), Grey(1.f), {sx, 0.6f, 0},
             UV(za, Band::Edge, 0), UV(zb, Band::Edge, 0), UV(zb, Band::Edge, ta), UV(za, Band::Edge, ta));
      g.Quad(P(hx + ba, lipY, za), P(hx + bb, lipY, zb), P(hx, -t, zb), P(hx, -t, za), Grey(0.9f), {sx, -0.1f, 0},
             UV(za, Band::Edge, ta), UV(zb, Band::Edge, ta), UV(zb, Band::Edge, 1), UV(za, Band::Edge, 1));
    }
  }
  // Ends: the slab's profile, lip included, so a platform next to a drop is closed.
  for (float sz : {-1.f, 1.f}) {
    const float z = sz * hz;
    const float b = bulge(0);
    const std::vector<Vec3> outline = {{hx, 0, z}, {hx + b, lipY, z}, {hx, -t, z}, {-hx, -t, z}, {-hx - b, lipY, z},
                                       {-hx, 0, z}};
    for (size_t i = 1; i + 1 < outline.size(); ++i) {
      const Vec3 &a = outline[0], &c = outline[i], &d = outline[i + 1];
      auto uv = [&](const Vec3& p) { return Vec2(p.x * kUPerUnit, BandV(Band::Edge, -p.y / t)); };
      f.Tri(a, c, d, Grey(0.85f), {0, 0, sz}, uv(a), uv(c), uv(d));
    }
  }
  // Bottom, for the rare platform with nothing underneath.
  f.Quad({hx, -t, -hz}, {-hx, -t, -hz}, {-hx, -t, hz}, {hx, -t, hz}, Grey(0.6f), {0, -1, 0}, UV(-hz, Band::Cliff, 0),
         UV(-hz, Band::Cliff, 1), UV(hz, Band::Cliff, 1), UV(hz, Band::Cliff, 0));
  return f.Done();
}

// ---------------------------------------------------------------- front (cliff under a platform)

// Faces inset a little behind the platform's lip so the two never fight for depth.
constexpr float kCliffX = kTerrainHalfDepth - 0.2f;

Mesh FrontMesh() {
  Facets wall;
  CliffWall(wall, kCliffX, -kPlatformHalfLength, kPlatformHalfLength, 0, -kRowHeight, 1, 1.f, 0.72f, 11);
  const Mesh side = wall.Done();
  // End caps stop short of the walls: the game's z stretch overlaps neighbours, and a cap edge
  // flush with the wall would poke through the neighbour's wall as a dotted seam.
  Facets ends;
  const float capX = kCliffX - 0.25f;
  for (float sz : {-1.f, 1.f}) {
    const float z = sz * kPlatformHalfLength;
    ends.Quad({capX, 0, z}, {-capX, 0, z}, {-capX, -kRowHeight, z}, {capX, -kRowHeight, z}, Grey(0.8f), {0, 0, sz},
              {capX * kUPerUnit, BandV(Band::Cliff, 0)}, {-capX * kUPerUnit, BandV(Band::Cliff, 0)},
              {-capX * kUPerUnit, BandV(Band::Cliff, 1)}, {capX * kUPerUnit, BandV(Band::Cliff, 1)});
  }
  MeshBuilder b;
  // The game mirrors this piece in x, so both long sides carry the same wall.
  b.Add(side).Add(side, kMirrorX).Add(ends.Done());
  return b.Build();
}

// ---------------------------------------------------------------- side (a step)

// The cliff's edge in (z, y), foot to lip: jagged, never leaving z in [0, 0.8].
const Vec2 kStepProfile[] = {{0, 0},     {0.35f, 0.8f}, {0.12f, 1.7f}, {0.5f, 2.5f}, {0.28f, 3.4f},
                             {0.62f, 4.25f}, {0.8f, 5.f}};
constexpr float kStepGrassFrom = 4.25f;  // the edge band (grass lip over earth) above this height

Mesh SideMesh() {
  const float hx = kTerrainHalfDepth, top = kRowHeight, len = kStepLength;
  const int n = int(std::size(kStepProfile));
  auto faceUV = [&](float z, float y) {
    if (y >= kStepGrassFrom - 1e-4f) return UV(z, Band::Edge, (top - y) / (top - kStepGrassFrom));
    return UV(z, Band::Cliff, (kStepGrassFrom - y) / kStepGrassFrom);
  };
  // +X face: strips between the jagged edge and the back of the step.
  Facets face;
  for (int i = 0; i + 1 < n; ++i) {
    const Vec2 a = kStepProfile[i], b = kStepProfile[i + 1];
    const float shade = 0.78f + 0.22f * (a.y + b.y) * 0.5f / top;
    face.Quad({hx, a.y, a.x}, {hx, a.y, len}, {hx, b.y, len}, {hx, b.y, b.x}, Grey(shade), {1, 0, 0}, faceUV(a.x, a.y),
              faceUV(len, a.y), faceUV(len, b.y), faceUV(b.x, b.y));
  }
  // Below the foot the step's body carries on as cliff wall, in line with the front pieces.
  const int footBands = int(kStepFootDepth / kRowHeight);
  CliffWall(face, kCliffX, 0, len, 0, -kStepFootDepth, footBands, 0.78f, 0.6f, 23);
  face.Quad({hx, 0, 0}, {hx, 0, len}, {kCliffX, 0, len}, {kCliffX, 0, 0}, Grey(0.7f), {0, 1, 0},
            UV(0, Band::Cliff, 0), UV(len, Band::Cliff, 0), UV(len, Band::Cliff, 0.05f), UV(0, Band::Cliff, 0.05f));
  const Mesh faceMesh = face.Done();

  Facets body;
  // Grass on top, from the lip back to where the upper platform begins.
  const float lip = kStepProfile[n - 1].x;
  body.Quad({hx, top, lip}, {hx, top, len}, {-hx, top, len}, {-hx, top, lip}, Grey(1), {0, 1, 0}, UV(lip, Band::Top, 0),
            UV(len, Band::Top, 0), UV(len, Band::Top, 1), UV(lip, Band::Top, 1));
  // The cliff itself, facing -Z, swept across the depth.
  for (int i = 0; i + 1 < n; ++i) {
    const Vec2 a = kStepProfile[i], b = kStepProfile[i + 1];
    const Vec3 out(0, -(b.x - a.x), -(b.y - a.y));  // perpendicular to the edge, away from the body
    const float shade = 0.7f + 0.25f * (a.y + b.y) * 0.5f / top;
    auto uv = [&](float x, float y) {
      if (y >= kStepGrassFrom - 1e-4f) return Vec2(x * kUPerUnit, BandV(Band::Edge, (top - y) / (top - kStepGrassFrom)));
      return Vec2(x * kUPerUnit, BandV(Band::Cliff, (kStepGrassFrom - y) / kStepGrassFrom));
    };
    body.Quad({hx, a.y, a.x}, {-hx, a.y, a.x}, {-hx, b.y, b.x}, {hx, b.y, b.x}, Grey(shade), out, uv(hx, a.y),
              uv(-hx, a.y), uv(-hx, b.y), uv(hx, b.y));
  }
  // The foot's cliff face toward -Z, and the back wall, both closing the body.
  for (int k = 0; k < footBands; ++k) {
    const float ya = -kRowHeight * float(k), yb = ya - kRowHeight;
    body.Quad({kCliffX, ya, 0}, {-kCliffX, ya, 0}, {-kCliffX, yb, 0}, {kCliffX, yb, 0}, Grey(0.7f), {0, 0, -1},
              {kCliffX * kUPerUnit, BandV(Band::Cliff, 0)}, {-kCliffX * kUPerUnit, BandV(Band::Cliff, 0)},
              {-kCliffX * kUPerUnit, BandV(Band::Cliff, 1)}, {kCliffX * kUPerUnit, BandV(Band::Cliff, 1)});
  }
  body.Quad({hx, top, len}, {hx, -kStepFootDepth, len}, {-hx, -kStepFootDepth, len}, {-hx, top, len}, Grey(0.7f),
            {0, 0, 1}, UV(0, Band::Cliff, 0), UV(0, Band::Cliff, 1), UV(1, Band::Cliff, 1), UV(1, Band::Cliff, 0));

  MeshBuilder b;
  b.Add(faceMesh).Add(faceMesh, kMirrorX).Add(body.Done());
  return b.Build();
}

// ---------------------------------------------------------------- textures

// Periodic value noise (periods px, py in cells), so the atlas tiles along u.
float Value(float x, float y, int px, int py, uint32_t seed) {
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - float(x0), fy = y - float(y0);
  auto at = [&](int i, int j) {
    return kit::Hash01(uint32_t(((i % px) + px) % px) * 7919u + uint32_t(((j % py) + py) % py), seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// u, v in [0, 1); four octaves starting at px x py cells.
float Fbm(float u, float v, int px, int py, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < 4; ++o) {
    const int kx = px << o, ky = py << o;
    sum += amp * Value(u * float(kx), v * float(ky), kx, ky, seed + uint32_t(o) * 101u);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

struct Look {
  const char* name;
  Vec4 fields[4];
  Vec4 hedge, lip, earth, earthDark, rock, rockDark;
};

const Look kLooks[] = {
    {"Farmland",
     {{0.42f, 0.63f, 0.25f, 1}, {0.56f, 0.71f, 0.3f, 1}, {0.8f, 0.74f, 0.38f, 1}, {0.34f, 0.55f, 0.22f, 1}},
     {0.22f, 0.4f, 0.15f, 1}, {0.38f, 0.64f, 0.22f, 1}, {0.56f, 0.41f, 0.26f, 1}, {0.4f, 0.28f, 0.18f, 1},
     {0.62f, 0.55f, 0.45f, 1}, {0.44f, 0.38f, 0.31f, 1}},
    {"Autumn",
     {{0.82f, 0.55f, 0.2f, 1}, {0.7f, 0.4f, 0.16f, 1}, {0.86f, 0.72f, 0.32f, 1}, {0.6f, 0.52f, 0.22f, 1}},
     {0.48f, 0.28f, 0.1f, 1}, {0.74f, 0.52f, 0.18f, 1}, {0.5f, 0.33f, 0.2f, 1}, {0.36f, 0.22f, 0.14f, 1},
     {0.58f, 0.48f, 0.4f, 1}, {0.4f, 0.32f, 0.27f, 1}},
    {"Winter",
     {{0.93f, 0.95f, 0.98f, 1}, {0.86f, 0.9f, 0.96f, 1}, {0.96f, 0.97f, 0.99f, 1}, {0.83f, 0.88f, 0.94f, 1}},
     {0.66f, 0.72f, 0.8f, 1}, {0.95f, 0.97f, 1.f, 1}, {0.5f, 0.46f, 0.46f, 1}, {0.36f, 0.34f, 0.36f, 1},
     {0.62f, 0.64f, 0.69f, 1}, {0.42f, 0.45f, 0.52f, 1}},
    {"Desert",
     {{0.9f, 0.78f, 0.52f, 1}, {0.84f, 0.69f, 0.43f, 1}, {0.93f, 0.83f, 0.6f, 1}, {0.8f, 0.63f, 0.4f, 1}},
     {0.68f, 0.52f, 0.3f, 1}, {0.86f, 0.73f, 0.46f, 1}, {0.78f, 0.55f, 0.34f, 1}, {0.6f, 0.39f, 0.24f, 1},
     {0.82f, 0.6f, 0.42f, 1}, {0.62f, 0.42f, 0.29f, 1}},
};

Vec4 Mix(const Vec4& a, const Vec4& b, float t) { return glm::mix(a, b, std::clamp(t, 0.f, 1.f)); }

// The joints of the cliff's rock: column edges across u (they tile: the last column ends at the
// width), and per column the block edges down the band.
struct RockJoints {
  std::vector<int> columns;
  std::vector<std::vector<int>> rows;
};

RockJoints Joints(uint32_t seed) {
  RockJoints j;
  for (int x = 0, i = 0; x < kAtlasSize; ++i) {
    j.columns.push_back(x);
    int w = 12 + int(22.f * kit::Hash01(uint32_t(i), seed));
    if (kAtlasSize - (x + w) < 12) w = kAtlasSize - x;
    std::vector<int> rows;
    for (int y = 0, k = 0; y < 128; ++k) {
      rows.push_back(y);
      int h = 18 + int(46.f * kit::Hash01(uint32_t(i * 17 + k), seed + 1));
      if (k == 0) h = 6 + int(30.f * kit::Hash01(uint32_t(i), seed + 2));  // stagger the rows of blocks
      if (128 - (y + h) < 14) h = 128 - y;
      y += h;
    }
    j.rows.push_back(rows);
    x += w;
  }
  return j;
}

Image Atlas(const Look& look, uint32_t seed) {
  const RockJoints rock = Joints(seed + 40);
  Image im;
  im.width = im.height = kAtlasSize;
  im.rgba.assign(size_t(kAtlasSize) * kAtlasSize * 4, 255);
  const int W = kAtlasSize;
  for (int y = 0; y < kAtlasSize; ++y)
    for (int x = 0; x < W; ++x) {
      const float u = (float(x) + 0.5f) / float(W);
      Vec4 c;
      if (y < 64) {
        // Fields: eight columns along u, three strips in depth, hedges between them.
        const float t = (float(y) + 0.5f) / 64.f;
        const int col = x / 32;
        const int strip = t < 0.22f ? 0 : (t < 0.6f ? 1 : 2);
        const float pick = kit::Hash01(uint32_t(col * 3 + strip), seed);
        c = look.fields[int(pick * 4) % 4];
        c = c * (0.9f + 0.18f * Fbm(u, t, 16, 4, seed + 3));
        // Furrows in ploughed-looking fields.
        if (pick > 0.5f && (x / 3) % 2 == 0) c = c * 0.93f;
        const bool hedgeCol = x % 32 < 2;
        const bool hedgeRow = std::abs(t - 0.22f) < 0.025f || std::abs(t - 0.6f) < 0.025f;
        if (hedgeCol || hedgeRow) c = look.hedge * (0.85f + 0.3f * Fbm(u, t, 32, 8, seed + 9));
        if (t < 0.06f) c = look.lip * (0.9f + 0.2f * Fbm(u, t, 32, 4, seed + 4));  // grass verge at the front
      } else if (y < 128) {
        // Edge: grass lip with a ragged bottom, then earth with pebbles.
        const float t = (float(y - 64) + 0.5f) / 64.f;
        const float edge = 0.36f + 0.14f * Fbm(u, 0.5f, 16, 1, seed + 7);
        const float n = Fbm(u, t, 16, 4, seed + 5);
        if (t < edge) {
          c = look.lip * (0.82f + 0.3f * n) * (t > edge - 0.06f ? 0.8f : 1.f);
        } else {
          c = Mix(look.earth, look.earthDark, (t - edge) * 0.8f + 0.5f * (n - 0.5f));
          if (Fbm(u, t, 64, 16, seed + 13) > 0.72f) c = Mix(c, look.rock, 0.7f);
        }
      } else {
        // Cliff: columns of stacked rock blocks with dark joints, earth at the very top.
        const int ty = y - 128;
        const float t = (float(ty) + 0.5f) / 128.f;
        size_t ci = 0;
        while (ci + 1 < rock.columns.size() && rock.columns[ci + 1] <= x) ++ci;
        const int x0 = rock.columns[ci], x1 = ci + 1 < rock.columns.size() ? rock.columns[ci + 1] : W;
        const std::vector<int>& rows = rock.rows[ci];
        size_t bi = 0;
        while (bi + 1 < rows.size() && rows[bi + 1] <= ty) ++bi;
        const int y0 = rows[bi], y1 = bi + 1 < rows.size() ? rows[bi + 1] : 128;
        const float tone = kit::Hash01(uint32_t(ci * 31 + bi), seed + 25);
        const float streak = Fbm(u, t, 24, 2, seed + 21), grain = Fbm(u, t, 32, 16, seed + 22);
        c = Mix(look.rock, look.rockDark, tone * 0.75f + 0.3f * (streak - 0.5f)) * (0.9f + 0.2f * grain);
        // A bevel: lit upper edge, shaded lower and right edges, dark joints between blocks.
        if (ty - y0 < 3) c = c * 1.12f;
        if (y1 - ty <= 4 || x1 - x <= 3) c = c * 0.82f;
        if (x == x0 || ty == y0) c = look.rockDark * 0.6f;
        if (t < 0.1f) c = Mix(look.earthDark, c, t / 0.1f);
      }
      c.w = 1;
      im.Set(x, y, c);
    }
  return im;
}

TexturePtr MakeAtlas(int index) {
  // Made when first drawn: headless runs and tests never pay for the pixels.
  auto t = std::make_shared<Texture>(std::function<Image()>([index] { return Atlas(kLooks[index], 31u + uint32_t(index) * 7u); }));
  t->name = std::string("Terrain") + kLooks[index].name;
  return t;
}

}  // namespace

void BuildPlatformVisual(World& w, SceneObject* parent, const MaterialPtr& terrain) {
  kit::Part(w, parent, "PlatformVisual", kit::SharedMesh(w, "terrain.platform", PlatformMesh), terrain);
}

void BuildFrontVisual(World& w, SceneObject* parent, const MaterialPtr& terrain) {
  kit::Part(w, parent, "FrontVisual", kit::SharedMesh(w, "terrain.front", FrontMesh), terrain);
}

void BuildSideVisual(World& w, SceneObject* parent, const MaterialPtr& terrain) {
  kit::Part(w, parent, "SideVisual", kit::SharedMesh(w, "terrain.side", SideMesh), terrain);
}

MaterialPtr TerrainMaterial() {
  MaterialPtr m = MakeMaterial(Vec4(1), ShaderKind::Lit, MakeAtlas(0));
  m->name = "Terrain";
  m->SetFloat("_Smoothness", 0.05f);
  return m;
}

std::vector<TexturePtr> TerrainTextures() {
  std::vector<TexturePtr> out;
  for (int i = 0; i < int(std::size(kLooks)); ++i) out.push_back(MakeAtlas(i));
  return out;
}

}  // namespace content
