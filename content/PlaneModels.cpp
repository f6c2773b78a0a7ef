// The player and enemy planes. Each design is data (fuselage sections, wing and tail sections,
// markings, propeller) turned into one body mesh and one propeller mesh by the same assembler.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Models.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace content {

namespace {

using kit::Facets;

constexpr float kTau = 2.f * math::kPi;

Vec4 Rgb(float r, float g, float b) { return {r, g, b, 1}; }
// Scales the colour channels and leaves alpha alone; nothing is clamped, so a factor above 1 can
// push a channel past 1.
Vec4 Shade(const Vec4& c, float k) { return {c.x * k, c.y * k, c.z * k, c.w}; }

// ---------------------------------------------------------------- shapes

// A fuselage (or nacelle, canopy) section: centre height, half width and the half heights above
// and below the centre, so a deep belly or a flat top are one number each.
struct Ring {
  float z, y, hw, up, down;
  // The last ring starts no segment, so its colours never reach a side face; BuildBody still reads
  // the last top colour for the rear cap of canopies and nacelles.
  Vec4 top, belly;  // colours of the segment from this ring to the next
};

// Blends the shape but takes both colours from `a`, because a segment is painted by the ring that
// starts it.
Ring Lerp(const Ring& a, const Ring& b, float t) {
  return {a.z + (b.z - a.z) * t,   a.y + (b.y - a.y) * t,    a.hw + (b.hw - a.hw) * t,
          a.up + (b.up - a.up) * t, a.down + (b.down - a.down) * t, a.top, a.belly};
}

// The section at `z` (rings run in either direction along z).
Ring RingAt(const std::vector<Ring>& rings, float z) {
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    const Ring &a = rings[i], &b = rings[i + 1];
    // Designs list the nose first, so z usually falls from a to b; sorting the pair makes the
    // range test work either way.
    const float lo = std::min(a.z, b.z), hi = std::max(a.z, b.z);
    // The signed division also copes with falling z. For z = -1.15 between rings at -0.8 and -1.9,
    // t = -0.35 / -1.1 = 0.32, and a half width going from 0.57 to 0.4 gives 0.52. Neighbouring
    // rings must differ in z, as their gap is the divisor.
    if (z >= lo && z <= hi) return Lerp(a, b, (z - a.z) / (b.z - a.z));
  }
  // A z outside the rings gets the first ring, not the nearest one, so marks and canopy frames
  // need a z within the span.
  return rings.front();
}

// Eight sides turned half a step, so the flat faces sit at the top, bottom and both sides.
constexpr int kSides = 8;

Vec3 RingPoint(const Ring& r, int k) {
  const float t = (float(k) + 0.5f) * kTau / float(kSides);
  const float s = std::sin(t);
  return {r.hw * std::cos(t), r.y + s * (s > 0 ? r.up : r.down), r.z};
}

// Faces whose middle points this far down take the belly colour.
bool IsBellyFace(int k) { return std::sin(float(k + 1) * kTau / float(kSides)) < -0.2f; }

// Joins consecutive rings with eight quads each and closes both ends. It needs at least two rings,
// because each cap looks at its neighbour to learn which way is out. The rings may run in either
// direction along z, since Facets settles the winding from the outward vector.
Mesh Loft(const std::vector<Ring>& rings, const Vec4& frontCap, const Vec4& backCap) {
  Facets f;
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    const Ring &a = rings[i], &b = rings[i + 1];
    for (int k = 0; k < kSides; ++k) {
      const Vec3 p0 = RingPoint(a, k), p1 = RingPoint(a, k + 1), p2 = RingPoint(b, k + 1), p3 = RingPoint(b, k);
      const Vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
      // A point on the centre line level with the face's middle in z, so the outward vector points
      // purely sideways, up or down. It just has to pick the right side; the taper comes from the
      // corners themselves.
      const Vec3 axis(0, (a.y + b.y) * 0.5f, mid.z);
      // Face k is centred at (k + 1) * 45 degrees, so faces 4, 5 and 6 (225, 270 and 315 degrees)
      // take the belly colour, while the vertical sides, faces 3 and 7, keep the top colour.
      f.Quad(p0, p1, p2, p3, IsBellyFace(k) ? a.belly : a.top, mid - axis);
    }
  }
  auto cap = [&](const Ring& r, const Ring& next, const Vec4& c) {
    // A ring this narrow has closed to a point; its polygon would have no area and so no usable
    // normal.
    if (r.hw < 1e-3f) return;
    std::vector<Vec3> pts;
    for (int k = 0; k < kSides; ++k) pts.push_back(RingPoint(r, k));
    // The cap faces away from the neighbouring ring: a nose at 3.55 followed by 3.35 gives +0.2,
    // so it looks forward, and the last ring gives a negative value and looks back.
    f.Polygon(pts, c, Vec3(0, 0, r.z - next.z));
  };
  cap(rings.front(), rings[1], frontCap);
  cap(rings.back(), rings[rings.size() - 2], backCap);
  return f.Done();
}

// A wing (or tail surface) section at span position x. For fins x is the height.
struct Section {
  // zLE is the z of the leading edge, and the chord runs back from it toward -Z. The thickness is
  // a scale for the foil tables, whose points span less than one unit of it in the cambered case
  // and exactly one in the symmetric.
  float x, zLE, y, chord, thick;
  // The first section's top colour also paints the root cap; the last section's top colour paints
  // just the tip cap.
  Vec4 top, bottom;  // colours of the panel from this section to the next
};

// Chord fraction back from the leading edge, thickness fraction up from the chord line.
const Vec2 kCambered[8] = {{0, 0},     {0.05f, 0.4f},  {0.25f, 0.62f},   {0.6f, 0.42f},
                           {1, 0.03f}, {0.6f, -0.18f}, {0.25f, -0.36f}, {0.05f, -0.26f}};
// Both tables go round the section in the same order: 0 is the leading edge, 1 to 3 the upper
// side, 4 the trailing edge, 5 to 7 the underside coming forward. Wing relies on that order to
// split its colours.
const Vec2 kSymmetric[8] = {{0, 0},  {0.05f, 0.3f},  {0.3f, 0.5f},   {0.65f, 0.3f},
                            {1, 0},  {0.65f, -0.3f}, {0.3f, -0.5f}, {0.05f, -0.3f}};

Vec3 AirfoilPoint(const Section& s, const Vec2* foil, int k) {
  const Vec2 q = foil[k % 8];
  return {s.x, s.y + q.y * s.thick, s.zLE - q.x * s.chord};
}

// Panels between consecutive sections along +X, capped at both ends.
Mesh Wing(const std::vector<Section>& sections, bool symmetric = false) {
  const Vec2* foil = symmetric ? kSymmetric : kCambered;
  Facets f;
  for (size_t i = 0; i + 1 < sections.size(); ++i) {
    const Section &a = sections[i], &b = sections[i + 1];
    for (int k = 0; k < 8; ++k) {
      const Vec3 p0 = AirfoilPoint(a, foil, k), p1 = AirfoilPoint(a, foil, k + 1);
      const Vec3 p2 = AirfoilPoint(b, foil, k + 1), p3 = AirfoilPoint(b, foil, k);
      const Vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
      // A reference point inside the panel, 40% back along the chord and a little above the chord
      // line because the cambered foil bulges more above than below. Facing away from it gives the
      // outward side for upper, lower, front and rear faces alike.
      const float cy = (a.y + b.y) * 0.5f + 0.1f * (a.thick + b.thick) * 0.5f;
      const float cz = (a.zLE + b.zLE) * 0.5f - 0.4f * (a.chord + b.chord) * 0.5f;
      // Quads 0 to 3 run from the leading to the trailing edge over the top, 4 to 7 return
      // underneath. The outward vector leaves out x, so the slope along the span cannot sway the
      // choice of side.
      f.Quad(p0, p1, p2, p3, k < 4 ? a.top : a.bottom, Vec3(0, mid.y - cy, mid.z - cz));
    }
  }
  auto cap = [&](const Section& s, float dir) {
    std::vector<Vec3> pts;
    for (int k = 0; k < 8; ++k) pts.push_back(AirfoilPoint(s, foil, k));
    f.Polygon(pts, s.top, Vec3(dir, 0, 0));
  };
  // The sign of the span tells which end faces +X, so sections listed from tip to root would still
  // be capped outward.
  const float span = sections.back().x - sections.front().x;
  cap(sections.front(), span > 0 ? -1.f : 1.f);
  cap(sections.back(), span > 0 ? 1.f : -1.f);
  return f.Done();
}

// The upper surface of a wing at (x, chord fraction 0.4), with its normal: where top markings go.
std::pair<Vec3, Vec3> WingTopAt(const std::vector<Section>& s, float x) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const Section &a = s[i], &b = s[i + 1];
    // Unlike RingAt, this expects x to grow from section to section; a list running the other way
    // would match nothing and use the fallback below.
    if (x < a.x || x > b.x) continue;
    const float t = (x - a.x) / (b.x - a.x);
    const float y = a.y + (b.y - a.y) * t, zLE = a.zLE + (b.zLE - a.zLE) * t;
    const float chord = a.chord + (b.chord - a.chord) * t, thick = a.thick + (b.thick - a.thick) * t;
    // Perpendicular to the panel's rise along the span; the curve from front to back is ignored. A
    // panel climbing 0.67 over 2.65 has slope 0.25, so its normal leans toward the root, about
    // (-0.25, 0.97, 0).
    const Vec3 n = glm::normalize(Vec3(-(b.y - a.y) / (b.x - a.x), 1, 0));
    // At 0.4 of the chord the cambered foil lies between its points (0.25, 0.62) and (0.6, 0.42),
    // which gives 0.53 of the thickness; 0.55 puts the mark just above the skin. Changing that
    // foil means checking this factor.
    return {Vec3(x, y + 0.55f * thick, zLE - 0.4f * chord), n};
  }
  // An x off the wing lands on the last section's leading edge with a straight-up normal, so a
  // marking placed there would sit at the tip.
  return {Vec3(x, s.back().y, s.back().zLE), Vec3(0, 1, 0)};
}

// Concentric discs (outer first), each a hair further out so they never fight for depth.
void Roundel(Facets& f, const Vec3& centre, const Vec3& normal, float radius, const std::vector<Vec4>& colours) {
  const Vec3 n = glm::normalize(normal);
  // The helper axis must not be parallel to the normal, or the cross product would be zero and
  // could not be normalised. Side marks use world up; wing marks, whose normals are nearly
  // vertical, use X.
  const Vec3 u = glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  const Vec3 v = glm::cross(n, u);
  for (size_t i = 0; i < colours.size(); ++i) {
    // Rings are evenly wide: three colours at radius 0.3 give discs of 0.3, 0.2 and 0.1, two
    // colours give full and half radius.
    const float r = radius * (1.f - float(i) / float(colours.size()));
    const Vec3 c = centre + n * (0.012f * float(i + 1));
    std::vector<Vec3> pts;
    for (int k = 0; k < 10; ++k) {
      const float t = kTau * float(k) / 10.f;
      pts.push_back(c + (u * std::cos(t) + v * std::sin(t)) * r);
    }
    f.Polygon(pts, colours[i], n);
  }
}

// ---------------------------------------------------------------- designs

struct Propeller {
  // These defaults cover what a design leaves out of its designated initialisers, such as the
  // yellow tip on the player planes. Those initialisers must name the fields in this order.
  int blades = 3;
  float radius = 1.4f;
  float bladeWidth = 0.16f;
  float spinnerRadius = 0.26f;
  float spinnerLength = 0.5f;
  Vec4 blade = Rgb(0.13f, 0.12f, 0.12f);
  Vec4 tip = Rgb(0.95f, 0.78f, 0.15f);
  Vec4 spinner = Rgb(0.9f, 0.9f, 0.88f);
};

// The rings are centred on x = 0; BuildBody shifts them out to `x` and adds the mirrored twin.
struct Nacelle {
  float x;  // mirrored to -x as well
  std::vector<Ring> rings;
};

// Everything BuildBody and BuildPropeller need to know about one plane. Wing, stabiliser, nacelles
// and markings describe the +X side and are mirrored by BuildBody; hubs and the boxes added by
// `extras` are not, so those must spell out both sides.
struct Design {
  // Part of the names under which both meshes are shared, so it must be unique: a second design
  // with the same key would be drawn with the meshes of whichever was built first.
  std::string key;
  std::vector<Ring> fuselage;  // nose first
  Vec4 noseCap, tailCap;
  std::vector<Ring> canopy;
  // Each value has to lie inside the canopy's own z range, since RingAt falls back to the front
  // ring outside it.
  std::vector<float> canopyFrames;  // z of the frame bands round the glass
  Vec4 frame = Rgb(0.2f, 0.22f, 0.24f);
  // Listed from root to tip with growing x, which WingTopAt depends on to place the roundels.
  std::vector<Section> wing;  // the right wing (+X); the left is its mirror
  std::vector<Section> stabiliser;
  float stabiliserY = 0;
  std::vector<Section> fin;  // x is the height above the root
  // Shifts the whole fin. The designs leave x and z at 0, as the sections already carry the
  // fore-and-aft position in zLE.
  Vec3 finRoot{0};
  float finOffset = 0;  // 0: one fin on the centre line; else twin fins at +-offset
  std::vector<Nacelle> nacelles;
  Propeller prop;
  // One propeller object is made per entry, in this order; twin-engine designs list both sides.
  std::vector<Vec3> hubs;
  std::vector<Vec4> roundel;  // colours, outer first
  std::vector<float> sideMarks;     // z of the fuselage side roundels
  float sideMarkRadius = 0.26f;
  std::vector<float> wingMarks;     // span x of the wing top roundels
  float wingMarkRadius = 0.4f;
  // Called once while the body is built. What it adds to the MeshBuilder appears exactly as
  // placed, while faces added to the Facets are mirrored to the other side along with the
  // markings. May be left empty.
  std::function<void(MeshBuilder&, Facets&)> extras;
};

// Fuselage side roundels sit on the flat side face, tilted with its taper.
void SideMarks(const Design& d, Facets& f) {
  for (float z : d.sideMarks) {
    // Sampling 0.2 ahead and behind measures the taper over 0.4, so a mark needs that much
    // fuselage on both sides of it.
    const Ring r = RingAt(d.fuselage, z), ahead = RingAt(d.fuselage, z + 0.2f), behind = RingAt(d.fuselage, z - 0.2f);
    // cos(22.5 degrees) = 0.924, the ratio between a ring's half width and the distance to its
    // flat side face.
    const float side = std::cos(math::kPi / kSides);
    const float slope = (ahead.hw - behind.hw) * side / 0.4f;
    // The side face runs from 0.38 * down below the centre to 0.38 * up above it, so its middle is
    // 0.19 * (up - down) off the centre. The extra 0.02 lifts the mark clear of the skin.
    const Vec3 c(r.hw * side + 0.02f, r.y + 0.19f * (r.up - r.down), z);
    // The side runs along (slope, 0, 1), and (1, 0, -slope) is square to it. Where the fuselage
    // narrows toward the tail the slope is positive and the mark turns slightly backward.
    Roundel(f, c, Vec3(1, 0, -slope), d.sideMarkRadius, d.roundel);
  }
}

void WingMarks(const Design& d, Facets& f) {
  for (float x : d.wingMarks) {
    const auto [c, n] = WingTopAt(d.wing, x);
    // Together with Roundel's own first step of 0.012, this lifts the lowest disc 0.022 above the
    // anchor point.
    Roundel(f, c + n * 0.01f, n, d.wingMarkRadius, d.roundel);
  }
}

// Reflects across the plane x = 0. Where it is combined with a placement it stands on the left, so
// the part is first moved into place and then reflected; the other way round, the twin would land
// on the same side.
const Mat4 kMirrorX = glm::scale(Mat4(1), Vec3(-1, 1, 1));

// Merges all fixed parts of a plane into a single mesh, with the colours stored in the vertices,
// so the body needs one object and one material. The propeller stays out because it has to turn.
Mesh BuildBody(const Design& d) {
  MeshBuilder b;
  b.Add(Loft(d.fuselage, d.noseCap, d.tailCap));
  if (!d.canopy.empty()) {
    b.Add(Loft(d.canopy, d.canopy.front().top, d.canopy.back().top));
    for (float z : d.canopyFrames) {
      // A frame is the canopy's own section, grown by 0.015 in width and height so it stands proud
      // of the glass. The lower half keeps its size, being sunk into the fuselage.
      Ring r = RingAt(d.canopy, z);
      r.hw += 0.015f;
      r.up += 0.015f;
      r.top = r.belly = d.frame;
      Ring a = r, c = r;
      // Two copies 0.07 apart make the band: a frame at z = 0.35 covers 0.315 to 0.385.
      a.z += 0.035f;
      c.z -= 0.035f;
      b.Add(Loft({a, c}, d.frame, d.frame));
    }
  }
  const Mesh wing = Wing(d.wing);
  // The two halves do not meet in the middle: each root starts at x = 0.3 in all the designs and
  // is closed by its own cap.
  b.Add(wing).Add(wing, kMirrorX);
  if (!d.stabiliser.empty()) {
    const Mesh stab = Wing(d.stabiliser, true);
    // Stabiliser sections are written with y = 0 and get their height here.
    const Mat4 at = glm::translate(Mat4(1), Vec3(0, d.stabiliserY, 0));
    b.Add(stab, at).Add(stab, kMirrorX * at);
  }
  if (!d.fin.empty()) {
    // A wing standing up: its span runs along +Y, its thickness along X.
    const Mesh fin = Wing(d.fin, true);
    // A quarter turn about Z sends +X to +Y and +Y to -X, so section x becomes height and
    // thickness becomes width. The symmetric foil makes both faces of the fin alike.
    const Mat4 up = glm::mat4_cast(math::Euler(0, 0, 90));
    // Exactly 0, the default, means a single fin; it must not be mirrored too, or a second copy
    // would lie in the same place.
    if (d.finOffset == 0) {
      b.Add(fin, glm::translate(Mat4(1), d.finRoot) * up);
    } else {
      const Mat4 right = glm::translate(Mat4(1), d.finRoot + Vec3(d.finOffset, 0, 0)) * up;
      b.Add(fin, right).Add(fin, kMirrorX * right);
    }
  }
  for (const Nacelle& n : d.nacelles) {
    // The front cap takes the first ring's colour at half brightness, the rear cap the last ring's
    // colour unchanged.
    const Mesh m = Loft(n.rings, Shade(n.rings.front().top, 0.5f), n.rings.back().top);
    const Mat4 at = glm::translate(Mat4(1), Vec3(n.x, 0, 0));
    b.Add(m, at).Add(m, kMirrorX * at);
  }
  Facets marks;
  SideMarks(d, marks);
  WingMarks(d, marks);
  // Has to run before marks.Done() and b.Build(), so that what it adds is still picked up. The
  // test is needed because calling an empty std::function throws; Enemy0 sets none.
  if (d.extras) d.extras(b, marks);
  const Mesh markMesh = marks.Done();
  // Side and wing marks exist on the +X half alone up to this point; the mirrored copy supplies
  // the others.
  b.Add(markMesh).Add(markMesh, kMirrorX);
  return b.Build();
}

// Spinner and blades around the hub at the origin, spinning about +Z.
Mesh BuildPropeller(const Propeller& p) {
  MeshBuilder b;
  // Blade outlines are fractions of the radius and of this width, which is a half width: at its
  // widest the paddle spans 2 * w.
  const float r = p.radius, w = p.bladeWidth;
  // The paddle is split at 0.82 of the radius so the tip can have its own colour. Both outlines
  // share the edge of half width 0.85 * w there, so a change to one must be made to the other or
  // the blade shows a step.
  const Mesh root = Primitives::Extrude(
      {{-0.35f * w, 0.1f * r}, {0.35f * w, 0.1f * r}, {w, 0.45f * r}, {0.85f * w, 0.82f * r}, {-0.85f * w, 0.82f * r},
       {-w, 0.45f * r}},
      0.05f);
  const Mesh tip = Primitives::Extrude(
      {{-0.85f * w, 0.82f * r}, {0.85f * w, 0.82f * r}, {0.6f * w, 0.97f * r}, {0.25f * w, r}, {-0.25f * w, r},
       {-0.6f * w, 0.97f * r}},
      0.05f);
  for (int i = 0; i < p.blades; ++i) {
    // Blade pitch turns each paddle about its own length, so it shows a face from the side.
    const Quat q = math::Euler(0, 0, 360.f * float(i) / float(p.blades)) * math::Euler(0, 38, 0);
    // The pitch in q applies first, then the turn about Z that spreads the blades: four blades
    // stand at 0, 90, 180 and 270 degrees. Root and tip need the same offset and rotation to stay
    // joined.
    b.Add(root, Vec3(0, 0, 0.06f), q, Vec3(1), p.blade);
    b.Add(tip, Vec3(0, 0, 0.06f), q, Vec3(1), p.tip);
  }
  // Cone and backing disc are turned 90 degrees about X, so that their axis lies along Z, the line
  // the propeller spins about.
  b.Add(Primitives::Cone(p.spinnerRadius, p.spinnerLength, 8), Vec3(0, 0, p.spinnerLength * 0.5f),
        math::Euler(90, 0, 0), Vec3(1), p.spinner);
  b.Add(Primitives::Cylinder(p.spinnerRadius, 0.12f, 8, false), Vec3(0, 0, -0.05f), math::Euler(90, 0, 0), Vec3(1),
        Shade(p.spinner, 0.8f));
  return b.Build();
}

// A bomb along Z with tail fins, hanging under the belly.
void Bomb(MeshBuilder& b, const Vec3& at, float length, const Vec4& body, const Vec4& band) {
  // All the other sizes follow from length and this radius; a bomb 2 long has a radius of 0.32.
  const float r = length * 0.16f;
  b.Add(Primitives::Capsule(r, length, 8, 2), at, math::Euler(90, 0, 0), Vec3(1), body);
  b.Box(at + Vec3(0, 0, length * 0.18f), {r * 2.1f, r * 2.1f, 0.08f}, band);
  // Two plates through the axis, at 45 and 135 degrees, show as four fins in an X.
  for (float a : {0.f, 90.f})
    b.Box(at + Vec3(0, 0, -length * 0.45f), {r * 2.6f, 0.04f, length * 0.22f}, Shade(body, 0.8f),
          math::Euler(0, 0, a + 45));
  // The pylon is 0.3 tall and centred 0.12 above the body's upper edge, so it reaches from 0.03
  // inside the bomb to 0.27 above it.
  b.Box(at + Vec3(0, r + 0.12f, 0), {0.08f, 0.3f, length * 0.35f}, Shade(body, 0.7f));  // pylon
}

// Exhaust stubs along the nose, both sides.
void Exhausts(MeshBuilder& b, float x, float y, float z0, float z1, int n) {
  for (int i = 0; i < n; ++i) {
    // Spreads the stubs evenly with one at each end: three from 2.0 to 2.6 stand at 2.0, 2.3 and
    // 2.6. The max keeps a single stub from dividing by zero and leaves it at z0.
    const float z = z0 + (z1 - z0) * float(i) / float(std::max(1, n - 1));
    // Both sides are placed here because the builder's boxes are not mirrored later.
    for (float s : {1.f, -1.f}) b.Box({s * x, y, z}, {0.12f, 0.1f, 0.16f}, Rgb(0.12f, 0.1f, 0.1f));
  }
}

// Fixed landing gear with wheel spats, under the wing at span x.
void SpattedGear(MeshBuilder& b, float x, float yWing, float z, const Vec4& c) {
  // Strut, spat and tyre hang at fixed depths below yWing, so moving the wing section they belong
  // to means passing its new height here.
  for (float s : {1.f, -1.f}) {
    b.Box({s * x, yWing - 0.4f, z}, {0.1f, 0.7f, 0.3f}, c, math::Euler(-12, 0, 0));
    b.Sphere({s * x, yWing - 0.85f, z + 0.05f}, 1.f, c, {0.2f, 0.28f, 0.5f});
    b.Box({s * x, yWing - 1.08f, z + 0.08f}, {0.08f, 0.12f, 0.3f}, Rgb(0.1f, 0.1f, 0.1f));  // tyre showing below
  }
}

const Vec4 kGlass = Rgb(0.58f, 0.78f, 0.92f);
// Listed outer first, the order Roundel draws in: blue, white, red.
const Vec4 kAllied[3] = {Rgb(0.16f, 0.26f, 0.62f), Rgb(0.95f, 0.95f, 0.93f), Rgb(0.78f, 0.14f, 0.12f)};
const Vec4 kRed = Rgb(0.82f, 0.12f, 0.1f);
const Vec4 kYellow = Rgb(0.98f, 0.78f, 0.12f);
const Vec4 kWhite = Rgb(0.94f, 0.94f, 0.9f);

// Canopy sections on a fuselage: `rings` give z, half width and height above the spine.
std::vector<Ring> CanopyOn(const std::vector<Ring>& fuselage, std::initializer_list<Vec3> zWidthHeight) {
  // Each Vec3 is a packed triple, not a position: x holds the z along the fuselage, y the half
  // width, z the height above the spine.
  std::vector<Ring> out;
  for (const Vec3& q : zWidthHeight) {
    const Ring f = RingAt(fuselage, q.x);
    // 0.92 is the flat-top ratio cos(22.5 degrees) of an eight-sided ring, so this is the height
    // of the fuselage's actual top face and not of its nominal radius.
    const float spine = f.y + f.up * 0.92f;
    // The centre is sunk 0.05 below the spine and the lower half goes 0.2 deeper, so no gap opens
    // along the base. The flat top then shrinks by the same 0.924: a height of 0.42 shows as 0.47
    // * 0.924 - 0.05 = 0.38 above the spine.
    out.push_back({q.x, spine - 0.05f, q.y, q.z + 0.05f, 0.2f, kGlass, kGlass});
  }
  return out;
}

std::vector<Section> Panels(std::initializer_list<Section> s) { return s; }

// 1: sturdy radial-engine fighter, olive drab over grey, white cowl lip and tail band.
Design Player1() {
  const Vec4 top = Rgb(0.42f, 0.45f, 0.22f), belly = Rgb(0.7f, 0.72f, 0.66f), cowl = Rgb(0.36f, 0.39f, 0.19f);
  Design d;
  d.key = "player1";
  // A ring paints the segment behind it, so the ring at -1.9 makes a white tail band ending at
  // -2.3, and the first one makes the cowl lip from 3.55 to 3.35.
  d.fuselage = {{3.55f, 0.02f, 0.64f, 0.64f, 0.66f, kWhite, kWhite},
                {3.35f, 0.02f, 0.76f, 0.76f, 0.8f, cowl, cowl},
                {2.5f, 0.03f, 0.78f, 0.8f, 0.86f, top, belly},
                {1.6f, 0.05f, 0.74f, 0.82f, 0.86f, top, belly},
                {0.4f, 0.08f, 0.7f, 0.8f, 0.82f, top, belly},
                {-0.8f, 0.12f, 0.57f, 0.7f, 0.66f, top, belly},
                {-1.9f, 0.18f, 0.4f, 0.5f, 0.48f, kWhite, kWhite},
                {-2.3f, 0.21f, 0.34f, 0.43f, 0.4f, top, belly},
                {-3.55f, 0.32f, 0.1f, 0.16f, 0.12f, top, belly}};
  d.noseCap = Rgb(0.16f, 0.15f, 0.14f);
  d.tailCap = top;
  d.canopy = CanopyOn(d.fuselage, {{0.75f, 0.05f, 0.02f}, {0.4f, 0.3f, 0.3f}, {-0.3f, 0.34f, 0.42f},
                                   {-1.0f, 0.26f, 0.3f}, {-1.5f, 0.06f, 0.04f}});
  d.canopyFrames = {0.35f, -0.35f};
  d.wing = Panels({{0.3f, 1.45f, -0.38f, 2.3f, 0.32f, top, belly},
                   {2.6f, 1.25f, -0.18f, 1.8f, 0.24f, top, belly},
                   {3.7f, 1.0f, -0.08f, 1.25f, 0.16f, top, belly},
                   {4.2f, 0.7f, -0.04f, 0.6f, 0.1f, top, belly}});
  d.stabiliserY = 0.3f;
  d.stabiliser = Panels({{0.1f, -2.45f, 0, 1.05f, 0.14f, top, belly},
                         {1.3f, -2.6f, 0, 0.75f, 0.1f, top, belly},
                         {1.75f, -2.75f, 0, 0.4f, 0.08f, top, belly}});
  d.finRoot = {0, 0.5f, 0};
  d.fin = Panels({{0, -2.2f, 0, 1.3f, 0.16f, top, top},
                  {0.7f, -2.55f, 0, 1.0f, 0.13f, top, top},
                  {1.15f, -2.8f, 0, 0.72f, 0.1f, top, top},
                  {1.35f, -3.0f, 0, 0.42f, 0.08f, top, top}});
  d.prop = {.blades = 4, .radius = 1.55f, .bladeWidth = 0.18f, .spinnerRadius = 0.3f, .spinnerLength = 0.42f,
            .spinner = kWhite};
  // Just ahead of the first fuselage ring at 3.55 and on its centre height; moving the nose means
  // moving the hub.
  d.hubs = {{0, 0.02f, 3.6f}};
  d.roundel = {kAllied[0], kAllied[1], kAllied[2]};
  d.sideMarks = {-1.15f};
  d.sideMarkRadius = 0.3f;
  d.wingMarks = {3.1f};
  d.extras = [](MeshBuilder& b, Facets&) { Exhausts(b, 0.66f, -0.35f, 1.9f, 2.3f, 2); };
  return d;
}

// 2: sleek inline fighter with a long pointed spinner, blue-grey over pale blue.
Design Player2() {
  const Vec4 top = Rgb(0.42f, 0.53f, 0.68f), belly = Rgb(0.76f, 0.84f, 0.92f), dark = Rgb(0.33f, 0.42f, 0.55f);
  Design d;
  d.key = "player2";
  // The first ring's half width of 0.3 nearly matches the spinner radius of 0.29 below, so the
  // spinner carries on the line of the nose.
  d.fuselage = {{3.25f, 0.05f, 0.3f, 0.32f, 0.32f, top, belly},
                {2.8f, 0.03f, 0.4f, 0.44f, 0.5f, top, belly},
                {1.7f, 0.02f, 0.46f, 0.52f, 0.6f, top, belly},
                {0.5f, 0.05f, 0.48f, 0.56f, 0.56f, top, belly},
                {-0.5f, 0.08f, 0.44f, 0.5f, 0.48f, top, belly},
                {-1.7f, 0.15f, 0.31f, 0.37f, 0.34f, dark, dark},
                {-2.0f, 0.17f, 0.28f, 0.34f, 0.3f, top, belly},
                {-3.0f, 0.26f, 0.14f, 0.2f, 0.16f, top, belly},
                {-3.5f, 0.32f, 0.05f, 0.09f, 0.06f, top, belly}};
  d.noseCap = dark;
  d.tailCap = top;
  d.canopy = CanopyOn(d.fuselage, {{0.9f, 0.04f, 0.02f}, {0.55f, 0.24f, 0.24f}, {-0.1f, 0.27f, 0.32f},
                                   {-0.8f, 0.2f, 0.2f}, {-1.3f, 0.04f, 0.03f}});
  d.canopyFrames = {0.5f, 0.05f};
  // Elliptical planform: chord falls away ever faster toward the tip.
  d.wing = Panels({{0.3f, 1.25f, -0.32f, 2.05f, 0.26f, top, belly},
                   {2.2f, 1.15f, -0.19f, 1.75f, 0.2f, top, belly},
                   {3.4f, 0.9f, -0.1f, 1.15f, 0.13f, top, belly},
                   {3.95f, 0.55f, -0.06f, 0.45f, 0.08f, top, belly}});
  d.stabiliserY = 0.36f;
  d.stabiliser = Panels({{0.1f, -2.5f, 0, 0.9f, 0.12f, top, belly},
                         {1.1f, -2.6f, 0, 0.65f, 0.09f, top, belly},
                         {1.45f, -2.75f, 0, 0.3f, 0.07f, top, belly}});
  d.finRoot = {0, 0.42f, 0};
  d.fin = Panels({{0, -2.1f, 0, 1.4f, 0.14f, top, top},
                  {0.8f, -2.6f, 0, 0.95f, 0.11f, top, top},
                  {1.25f, -2.95f, 0, 0.55f, 0.08f, top, top},
                  {1.45f, -3.2f, 0, 0.22f, 0.06f, top, top}});
  d.prop = {.blades = 3, .radius = 1.4f, .bladeWidth = 0.15f, .spinnerRadius = 0.29f, .spinnerLength = 1.0f,
            .spinner = Rgb(0.85f, 0.16f, 0.12f)};
  d.hubs = {{0, 0.05f, 3.3f}};
  d.roundel = {kAllied[0], kAllied[1], kAllied[2]};
  d.sideMarks = {-1.05f};
  d.wingMarks = {2.9f};
  d.wingMarkRadius = 0.36f;
  // Besides the exhausts, one flat box is hung under each wing at x = 1.5 and -1.5.
  d.extras = [](MeshBuilder& b, Facets&) {
    Exhausts(b, 0.4f, 0.18f, 2.0f, 2.6f, 3);
    for (float s : {1.f, -1.f}) b.Box({s * 1.5f, -0.38f, 0.4f}, {0.32f, 0.14f, 0.8f}, Rgb(0.66f, 0.74f, 0.82f));
  };
  return d;
}

// 3: gull-winged fighter-bomber, long nose, cockpit well back, a bomb under the belly; navy over white.
Design Player3() {
  const Vec4 top = Rgb(0.13f, 0.21f, 0.43f), belly = Rgb(0.82f, 0.85f, 0.9f), lip = Rgb(0.1f, 0.15f, 0.3f);
  Design d;
  d.key = "player3";
  d.fuselage = {{3.65f, 0.05f, 0.6f, 0.6f, 0.6f, lip, lip},
                {3.4f, 0.05f, 0.7f, 0.7f, 0.7f, top, belly},
                {2.4f, 0.05f, 0.68f, 0.7f, 0.72f, top, belly},
                {1.0f, 0.06f, 0.62f, 0.68f, 0.7f, top, belly},
                {-0.4f, 0.1f, 0.55f, 0.62f, 0.62f, top, belly},
                {-1.6f, 0.15f, 0.42f, 0.5f, 0.48f, top, belly},
                {-2.8f, 0.25f, 0.22f, 0.3f, 0.26f, top, belly},
                {-3.7f, 0.33f, 0.08f, 0.12f, 0.09f, top, belly}};
  d.noseCap = Rgb(0.14f, 0.14f, 0.15f);
  d.tailCap = top;
  d.canopy = CanopyOn(d.fuselage, {{-0.1f, 0.04f, 0.02f}, {-0.45f, 0.3f, 0.3f}, {-1.0f, 0.33f, 0.36f},
                                   {-1.6f, 0.24f, 0.22f}, {-2.1f, 0.05f, 0.03f}});
  d.canopyFrames = {-0.5f, -1.1f};
  // Inverted gull: the inner panel drops, the outer panel climbs.
  d.wing = Panels({{0.3f, 1.3f, -0.42f, 2.15f, 0.32f, top, belly},
                   {1.75f, 1.15f, -0.72f, 1.85f, 0.26f, top, belly},
                   {4.4f, 0.9f, -0.05f, 1.3f, 0.16f, top, belly},
                   {4.85f, 0.65f, 0.05f, 0.7f, 0.1f, top, belly}});
  d.stabiliserY = 0.32f;
  d.stabiliser = Panels({{0.1f, -2.55f, 0, 1.05f, 0.14f, top, belly},
                         {1.4f, -2.7f, 0, 0.7f, 0.1f, top, belly},
                         {1.8f, -2.85f, 0, 0.35f, 0.07f, top, belly}});
  d.finRoot = {0, 0.46f, 0};
  d.fin = Panels({{0, -2.3f, 0, 1.35f, 0.16f, top, top},
                  {0.9f, -2.75f, 0, 0.95f, 0.12f, top, top},
                  {1.3f, -3.05f, 0, 0.58f, 0.09f, top, top},
                  {1.45f, -3.25f, 0, 0.28f, 0.07f, top, top}});
  d.prop = {.blades = 3, .radius = 1.65f, .bladeWidth = 0.17f, .spinnerRadius = 0.26f, .spinnerLength = 0.45f,
            .spinner = top};
  d.hubs = {{0, 0.05f, 3.7f}};
  // Two colours make a white disc with a blue centre of half its radius.
  d.roundel = {kWhite, kAllied[0]};
  d.sideMarks = {-2.05f};
  d.sideMarkRadius = 0.24f;
  // On the climbing outer panel, between the sections at 1.75 and 4.4, so the roundel tilts with
  // that panel.
  d.wingMarks = {3.6f};
  d.extras = [](MeshBuilder& b, Facets&) {
    Bomb(b, {0, -1.2f, 0.95f}, 2.0f, Rgb(0.3f, 0.32f, 0.22f), kYellow);
    Exhausts(b, 0.62f, -0.3f, 1.6f, 2.1f, 2);
  };
  return d;
}

// 4: twin-engine heavy fighter with a long glasshouse and twin fins; desert tan over pale blue.
Design Player4() {
  const Vec4 top = Rgb(0.8f, 0.66f, 0.42f), belly = Rgb(0.64f, 0.73f, 0.82f), brown = Rgb(0.55f, 0.4f, 0.25f);
  Design d;
  d.key = "player4";
  d.fuselage = {{4.15f, 0.02f, 0.1f, 0.1f, 0.1f, brown, brown},
                {3.8f, 0.02f, 0.33f, 0.35f, 0.35f, top, belly},
                {3.0f, 0.02f, 0.46f, 0.5f, 0.5f, top, belly},
                {1.5f, 0.02f, 0.5f, 0.56f, 0.56f, top, belly},
                {-0.6f, 0.06f, 0.46f, 0.5f, 0.5f, top, belly},
                {-2.0f, 0.13f, 0.3f, 0.35f, 0.33f, brown, brown},
                {-2.35f, 0.15f, 0.27f, 0.32f, 0.3f, top, belly},
                {-3.5f, 0.22f, 0.14f, 0.18f, 0.16f, top, belly},
                {-4.1f, 0.26f, 0.06f, 0.08f, 0.07f, top, belly}};
  d.noseCap = brown;
  d.tailCap = top;
  d.canopy = CanopyOn(d.fuselage, {{2.9f, 0.05f, 0.02f}, {2.5f, 0.28f, 0.28f}, {1.5f, 0.32f, 0.36f},
                                   {0.0f, 0.3f, 0.33f}, {-0.8f, 0.2f, 0.16f}, {-1.2f, 0.05f, 0.02f}});
  d.canopyFrames = {2.2f, 1.6f, 1.0f, 0.4f, -0.2f};
  d.wing = Panels({{0.3f, 1.7f, -0.28f, 2.4f, 0.3f, top, belly},
                   {2.3f, 1.55f, -0.14f, 2.1f, 0.26f, top, belly},
                   {4.9f, 1.05f, 0.05f, 1.25f, 0.14f, top, belly},
                   {5.35f, 0.75f, 0.08f, 0.65f, 0.09f, top, belly}});
  d.stabiliserY = 0.22f;
  d.stabiliser = Panels({{0.1f, -3.0f, 0, 1.05f, 0.13f, top, belly},
                         {1.75f, -3.05f, 0, 0.85f, 0.11f, top, belly}});
  // The fin's foot is 0.55 below the stabiliser at 0.22, so the fin reaches both above and below
  // it.
  d.finRoot = {0, 0.22f - 0.55f, 0};
  // Just beyond the stabiliser's last section at 1.75, which puts a fin at each end of it.
  d.finOffset = 1.78f;
  d.fin = Panels({{0, -3.2f, 0, 0.45f, 0.08f, top, top},
                  {0.3f, -3.02f, 0, 0.75f, 0.1f, top, top},
                  {1.1f, -3.05f, 0, 0.8f, 0.1f, top, top},
                  {1.45f, -3.25f, 0, 0.42f, 0.07f, top, top}});
  // Placed at x = 2.3, where the wing has a section. The hubs repeat this x and the front ring's y
  // of -0.18, with z 0.05 ahead of the ring, so all of these must move together.
  d.nacelles = {{2.3f,
                 {{2.6f, -0.18f, 0.26f, 0.26f, 0.26f, top, belly},
                  {2.25f, -0.18f, 0.4f, 0.42f, 0.44f, top, belly},
                  {0.9f, -0.17f, 0.42f, 0.44f, 0.48f, top, belly},
                  {-0.6f, -0.14f, 0.3f, 0.3f, 0.32f, top, belly},
                  {-1.5f, -0.1f, 0.08f, 0.08f, 0.08f, top, belly}}}};
  d.prop = {.blades = 3, .radius = 1.3f, .bladeWidth = 0.15f, .spinnerRadius = 0.24f, .spinnerLength = 0.5f,
            .spinner = brown};
  d.hubs = {{2.3f, -0.18f, 2.65f}, {-2.3f, -0.18f, 2.65f}};
  d.roundel = {kAllied[0], kAllied[1], kAllied[2]};
  d.sideMarks = {-1.45f};
  d.sideMarkRadius = 0.25f;
  d.wingMarks = {3.9f};
  d.wingMarkRadius = 0.42f;
  d.extras = [](MeshBuilder& b, Facets&) {
    // Each gun is 0.5 long and centred at 4.25, so it reaches from 4.0, behind the nose tip at
    // 4.15, to 4.5 in front of it.
    for (float y : {0.12f, -0.08f}) b.Box({0, y, 4.25f}, {0.05f, 0.05f, 0.5f}, Rgb(0.15f, 0.15f, 0.15f));  // nose guns
  };
  return d;
}

// Enemy palette: grey over pale grey, red discs ringed white, yellow noses and bands.
const Vec4 kEnemyTop = Rgb(0.56f, 0.58f, 0.57f);
// Also used by the bomber, which mixes its own top colour; the dive bomber mixes both of its own.
const Vec4 kEnemyBelly = Rgb(0.74f, 0.77f, 0.78f);

// 0: light radial fighter with a yellow cowl and a red tail band.
Design Enemy0() {
  const Vec4 top = kEnemyTop, belly = kEnemyBelly;
  Design d;
  d.key = "enemy0";
  d.fuselage = {{3.1f, 0.02f, 0.5f, 0.5f, 0.52f, kYellow, kYellow},
                {2.9f, 0.02f, 0.57f, 0.57f, 0.6f, kYellow, kYellow},
                {2.45f, 0.03f, 0.57f, 0.58f, 0.62f, top, belly},
                {1.2f, 0.05f, 0.52f, 0.6f, 0.6f, top, belly},
                {0.0f, 0.08f, 0.48f, 0.55f, 0.54f, top, belly},
                {-1.2f, 0.14f, 0.35f, 0.42f, 0.4f, top, belly},
                {-1.9f, 0.18f, 0.28f, 0.34f, 0.31f, kRed, kRed},
                {-2.3f, 0.21f, 0.24f, 0.29f, 0.26f, top, belly},
                {-3.3f, 0.3f, 0.06f, 0.1f, 0.07f, top, belly}};
  d.noseCap = Rgb(0.15f, 0.14f, 0.13f);
  d.tailCap = top;
  d.canopy = CanopyOn(d.fuselage, {{1.0f, 0.04f, 0.02f}, {0.7f, 0.26f, 0.26f}, {0.0f, 0.29f, 0.33f},
                                   {-0.7f, 0.24f, 0.24f}, {-1.2f, 0.04f, 0.02f}});
  d.canopyFrames = {0.6f, 0.15f, -0.35f};
  // Yellow on the section at 3.75 paints the outermost panel, and yellow on the last one paints
  // the tip cap.
  d.wing = Panels({{0.3f, 1.2f, -0.32f, 1.95f, 0.26f, top, belly},
                   {3.3f, 0.85f, -0.08f, 1.2f, 0.15f, top, belly},
                   {3.75f, 0.72f, -0.05f, 0.95f, 0.12f, kYellow, kYellow},
                   {4.05f, 0.5f, -0.03f, 0.45f, 0.08f, kYellow, kYellow}});
  d.stabiliserY = 0.3f;
  d.stabiliser = Panels({{0.1f, -2.3f, 0, 0.9f, 0.12f, top, belly},
                         {1.2f, -2.45f, 0, 0.6f, 0.09f, top, belly},
                         {1.5f, -2.6f, 0, 0.3f, 0.07f, top, belly}});
  d.finRoot = {0, 0.42f, 0};
  d.fin = Panels({{0, -2.0f, 0, 1.3f, 0.14f, top, top},
                  {0.75f, -2.4f, 0, 0.95f, 0.11f, top, top},
                  {1.1f, -2.65f, 0, 0.6f, 0.08f, top, top},
                  {1.25f, -2.85f, 0, 0.3f, 0.06f, top, top}});
  d.prop = {.blades = 3, .radius = 1.35f, .bladeWidth = 0.15f, .spinnerRadius = 0.26f, .spinnerLength = 0.5f,
            .tip = kRed, .spinner = kYellow};
  d.hubs = {{0, 0.02f, 3.15f}};
  d.roundel = {kWhite, kRed};
  d.sideMarks = {-0.95f};
  d.sideMarkRadius = 0.28f;
  d.wingMarks = {2.5f};
  d.wingMarkRadius = 0.38f;
  return d;
}

// 1: gull-winged dive bomber with spatted fixed gear, a long glasshouse and a bomb slung below.
Design Enemy1() {
  const Vec4 top = Rgb(0.4f, 0.44f, 0.38f), belly = Rgb(0.62f, 0.68f, 0.72f);
  Design d;
  d.key = "enemy1";
  d.fuselage = {{3.45f, 0.1f, 0.36f, 0.38f, 0.42f, kYellow, kYellow},
                {3.0f, 0.08f, 0.47f, 0.5f, 0.62f, top, belly},
                {1.8f, 0.06f, 0.5f, 0.55f, 0.66f, top, belly},
                {0.6f, 0.08f, 0.5f, 0.58f, 0.56f, top, belly},
                {-0.8f, 0.12f, 0.44f, 0.5f, 0.45f, top, belly},
                {-2.0f, 0.2f, 0.3f, 0.34f, 0.3f, kYellow, kYellow},
                {-2.3f, 0.22f, 0.27f, 0.31f, 0.27f, top, belly},
                {-3.3f, 0.3f, 0.1f, 0.14f, 0.11f, top, belly},
                {-3.6f, 0.32f, 0.04f, 0.06f, 0.05f, top, belly}};
  d.noseCap = Rgb(0.15f, 0.14f, 0.13f);
  d.tailCap = top;
  d.canopy = CanopyOn(d.fuselage, {{1.2f, 0.05f, 0.02f}, {0.9f, 0.3f, 0.32f}, {0.0f, 0.32f, 0.4f},
                                   {-1.0f, 0.3f, 0.34f}, {-1.5f, 0.06f, 0.04f}});
  d.canopyFrames = {0.6f, 0.15f, -0.35f, -0.85f};
  // The wing drops to its lowest point at x = 1.6, y = -0.85, then climbs to the tip.
  d.wing = Panels({{0.3f, 1.45f, -0.45f, 2.15f, 0.3f, top, belly},
                   {1.6f, 1.38f, -0.85f, 2.05f, 0.28f, top, belly},
                   {4.1f, 0.98f, -0.24f, 1.4f, 0.16f, top, belly},
                   {4.45f, 0.9f, -0.17f, 1.2f, 0.13f, kYellow, kYellow},
                   {4.8f, 0.7f, -0.12f, 0.75f, 0.09f, kYellow, kYellow}});
  d.stabiliserY = 0.32f;
  d.stabiliser = Panels({{0.1f, -2.35f, 0, 1.0f, 0.13f, top, belly},
                         {1.5f, -2.45f, 0, 0.8f, 0.1f, top, belly},
                         {1.75f, -2.55f, 0, 0.55f, 0.08f, top, belly}});
  d.finRoot = {0, 0.44f, 0};
  d.fin = Panels({{0, -2.25f, 0, 1.2f, 0.14f, top, top},
                  {1.0f, -2.45f, 0, 1.0f, 0.12f, top, top},
                  {1.25f, -2.6f, 0, 0.82f, 0.1f, kRed, kRed},
                  {1.38f, -2.75f, 0, 0.55f, 0.08f, kRed, kRed}});
  d.prop = {.blades = 3, .radius = 1.5f, .bladeWidth = 0.17f, .spinnerRadius = 0.27f, .spinnerLength = 0.55f,
            .tip = kRed, .spinner = kYellow};
  d.hubs = {{0, 0.1f, 3.5f}};
  d.roundel = {kWhite, kRed};
  d.sideMarks = {-1.3f};
  d.sideMarkRadius = 0.27f;
  d.wingMarks = {3.0f};
  d.wingMarkRadius = 0.4f;
  // `top` is captured by value because the function is called from BuildBody, after Enemy1 has
  // returned.
  d.extras = [top](MeshBuilder& b, Facets&) {
    // Uses the x and y of the wing's lowest section, so the gear hangs from the bend in the wing.
    SpattedGear(b, 1.6f, -0.85f, 1.05f, top);
    Bomb(b, {0, -1.05f, 0.4f}, 2.2f, Rgb(0.28f, 0.3f, 0.28f), kRed);
  };
  return d;
}

// 2: twin-engine bomber with a glazed nose, bigger than the fighters.
Design Enemy2() {
  const Vec4 top = Rgb(0.5f, 0.53f, 0.5f), belly = kEnemyBelly;
  Design d;
  d.key = "enemy2";
  d.fuselage = {{4.7f, 0.05f, 0.22f, 0.24f, 0.24f, kGlass, kGlass},
                {4.3f, 0.02f, 0.48f, 0.5f, 0.52f, kGlass, kGlass},
                {3.7f, 0.0f, 0.62f, 0.66f, 0.66f, top, belly},
                {2.0f, 0.02f, 0.7f, 0.74f, 0.76f, top, belly},
                {0.0f, 0.05f, 0.66f, 0.72f, 0.72f, top, belly},
                {-2.0f, 0.14f, 0.46f, 0.52f, 0.5f, top, belly},
                {-2.9f, 0.2f, 0.36f, 0.42f, 0.38f, kYellow, kYellow},
                {-3.3f, 0.23f, 0.31f, 0.37f, 0.33f, top, belly},
                {-4.8f, 0.36f, 0.08f, 0.12f, 0.09f, top, belly}};
  d.noseCap = kGlass;
  d.tailCap = top;
  d.canopy = CanopyOn(d.fuselage, {{3.4f, 0.05f, 0.02f}, {3.0f, 0.36f, 0.3f}, {2.0f, 0.4f, 0.38f},
                                   {1.2f, 0.3f, 0.22f}, {0.8f, 0.05f, 0.02f}});
  d.canopyFrames = {2.7f, 2.2f, 1.6f};
  d.wing = Panels({{0.3f, 1.9f, -0.15f, 3.0f, 0.38f, top, belly},
                   {2.6f, 1.75f, 0.0f, 2.7f, 0.34f, top, belly},
                   {6.0f, 1.1f, 0.28f, 1.5f, 0.18f, top, belly},
                   {6.6f, 0.75f, 0.32f, 0.8f, 0.1f, kYellow, kYellow}});
  d.stabiliserY = 0.42f;
  d.stabiliser = Panels({{0.1f, -3.6f, 0, 1.3f, 0.15f, top, belly},
                         {2.0f, -3.85f, 0, 0.9f, 0.11f, top, belly},
                         {2.4f, -4.05f, 0, 0.45f, 0.08f, top, belly}});
  d.finRoot = {0, 0.55f, 0};
  d.fin = Panels({{0, -3.2f, 0, 1.7f, 0.16f, top, top},
                  {1.1f, -3.65f, 0, 1.3f, 0.13f, top, top},
                  {1.7f, -4.0f, 0, 0.85f, 0.1f, kRed, kRed},
                  {1.9f, -4.3f, 0, 0.4f, 0.07f, kRed, kRed}});
  d.nacelles = {{2.6f,
                 {{2.95f, -0.05f, 0.3f, 0.3f, 0.3f, kYellow, kYellow},
                  {2.6f, -0.05f, 0.45f, 0.46f, 0.5f, top, belly},
                  {1.0f, -0.05f, 0.46f, 0.46f, 0.55f, top, belly},
                  {-0.8f, 0.0f, 0.32f, 0.3f, 0.34f, top, belly},
                  {-1.6f, 0.02f, 0.08f, 0.08f, 0.08f, top, belly}}}};
  d.prop = {.blades = 3, .radius = 1.45f, .bladeWidth = 0.16f, .spinnerRadius = 0.28f, .spinnerLength = 0.5f,
            .tip = kRed, .spinner = kYellow};
  // Match the nacelles above: x = 2.6 on each side, y = -0.05, and z just ahead of the front ring
  // at 2.95.
  d.hubs = {{2.6f, -0.05f, 3.0f}, {-2.6f, -0.05f, 3.0f}};
  d.roundel = {kWhite, kRed};
  d.sideMarks = {-1.6f};
  d.sideMarkRadius = 0.34f;
  d.wingMarks = {4.6f};
  d.wingMarkRadius = 0.5f;
  d.extras = [](MeshBuilder& b, Facets&) {
    // The top of the box, at y = -0.57, lies inside the fuselage, whose underside is at about
    // -0.63 here, so no gap shows.
    b.Box({0, -0.72f, 0.4f}, {0.6f, 0.3f, 1.8f}, Rgb(0.3f, 0.31f, 0.3f));  // bomb bay gondola
  };
  return d;
}

// Turns a design into scene objects. The design function runs on each call because its key and
// hubs are needed, but the costly mesh builders run just when the world has no mesh under that key
// yet.
PlaneModel Assemble(World& w, SceneObject* parent, const std::string& name, Design (*design)()) {
  const Design d = design();  // plain data; the meshes are built once per world
  const MeshPtr body = kit::SharedMesh(w, "plane." + d.key + ".body", [&] { return BuildBody(d); });
  const MeshPtr prop = kit::SharedMesh(w, "plane." + d.key + ".prop", [&] { return BuildPropeller(d.prop); });

  PlaneModel m;
  // A new material per plane, though the meshes are shared, so changing one plane's material
  // leaves the others alone. White lets the vertex colours show unaltered.
  m.bodyMaterial = MakeMaterial(Vec4(1), ShaderKind::Lit);
  m.bodyMaterial->name = name + "Body";
  m.bodyMaterial->SetFloat("_Smoothness", 0.35f);
  m.root = kit::Node(w, parent, name);
  kit::Part(w, m.root, "Body", body, m.bodyMaterial);
  // The hub becomes the part's own position, with the mesh built around the origin, so a turn
  // about local Z spins the propeller in place.
  for (const Vec3& hub : d.hubs) m.propellers.push_back(kit::Part(w, m.root, "Propeller", prop, m.bodyMaterial, hub));
  return m;
}

}  // namespace

PlaneModel BuildPlayerPlaneModel(World& w, SceneObject* parent, int planeId) {
  switch (planeId) {
    case 2: return Assemble(w, parent, "PlayerPlane2", Player2);
    case 3: return Assemble(w, parent, "PlayerPlane3", Player3);
    case 4: return Assemble(w, parent, "PlayerPlane4", Player4);
    default: return Assemble(w, parent, "PlayerPlane1", Player1);
  }
}

PlaneModel BuildEnemyPlaneModel(World& w, SceneObject* parent, int variant) {
  // In C++ the remainder keeps the sign of the left side, so it is lifted by the count and reduced
  // again: -1 gives -1, then 2, so the bomber; 4 gives 1.
  switch (((variant % kEnemyPlaneVariants) + kEnemyPlaneVariants) % kEnemyPlaneVariants) {
    case 1: return Assemble(w, parent, "EnemyPlane1", Enemy1);
    case 2: return Assemble(w, parent, "EnemyPlane2", Enemy2);
    default: return Assemble(w, parent, "EnemyPlane0", Enemy0);
  }
}

}  // namespace content
