/*
 * Assembles low-poly enemy models from boxes, wedges, cylinders and cones hung on trees of empty
 * nodes. Each public function makes a node called "Model" under the given parent and adds parts
 * through a Builder, which asks kit for shared meshes and materials by text key and, when given a
 * list, records the parts it makes. Vehicles, buildings and the ship return that list with a dark
 * hulk and the nodes weapons attach to; troops and missiles return just their root. The hulk comes
 * last: vehicles and buildings size it from the body box, and the ship takes it back off the list.
 */
#include "content/EnemyModels.h"

#include <cstdio>
#include <string>

#include "engine/render/MeshRenderer.h"

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace content {
namespace {
using kit::Node;

// Text key under which kit shares a mesh or material. A box of 2.2 x 0.4 x 6.2 becomes
// "enemy-box:2.200,0.400,6.200". Sizes that agree to three decimals get the same key, and the kind
// prefix keeps a box and a wedge of equal size apart.
std::string Key(const char* kind, Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s:%.3f,%.3f,%.3f", kind, double(v.x), double(v.y), double(v.z));
  return buf;
}

// The key holds red, green and blue but not alpha, so colours that differ in alpha alone share a
// key. The palette below keeps alpha at 1 throughout.
engine::MaterialPtr Paint(engine::World& w, Vec4 c) {
  return kit::SharedMaterial(w, Key("enemy-paint", Vec3(c)), [c] { return engine::MakeMaterial(c); });
}

// Builds a model and remembers every visible part, so the wreck swap can hide them all.
struct Builder {
  engine::World& w;
  // May be null, and then nothing is recorded. Otherwise it points into the model being built, so
  // a Builder must not outlive that model.
  std::vector<SceneObject*>* parts;

  SceneObject* Box(SceneObject* parent, const std::string& name, Vec3 size, Vec3 at, Vec4 color, Vec3 euler = Vec3(0)) {
    auto mesh = kit::SharedMesh(w, Key("enemy-box", size), [size] { return engine::Primitives::Box(size); });
    return Keep(kit::Part(w, parent, name, mesh, Paint(w, color), at), euler);
  }
  SceneObject* Wedge(SceneObject* parent, const std::string& name, Vec3 size, Vec3 at, Vec4 color, Vec3 euler = Vec3(0)) {
    auto mesh = kit::SharedMesh(w, Key("enemy-wedge", size), [size] { return engine::Primitives::Wedge(size); });
    return Keep(kit::Part(w, parent, name, mesh, Paint(w, color), at), euler);
  }
  // Along local Y unless turned.
  SceneObject* Cyl(SceneObject* parent, const std::string& name, float r, float h, Vec3 at, Vec4 color,
                   Vec3 euler = Vec3(0), int segments = 10) {
    // The segment count is part of the key; without it an 8-sided and a 10-sided cylinder of equal
    // radius and height would share one mesh.
    auto mesh = kit::SharedMesh(w, Key("enemy-cyl", {r, h, float(segments)}),
                                [=] { return engine::Primitives::Cylinder(r, h, segments, false); });
    return Keep(kit::Part(w, parent, name, mesh, Paint(w, color), at), euler);
  }
  SceneObject* Cone(SceneObject* parent, const std::string& name, float r, float h, Vec3 at, Vec4 color,
                    Vec3 euler = Vec3(0)) {
    // Cones have a fixed 8 sides, so the third key value is a constant 0. Give it the side count
    // if that ever becomes a parameter.
    auto mesh = kit::SharedMesh(w, Key("enemy-cone", {r, h, 0}), [=] { return engine::Primitives::Cone(r, h, 8); });
    return Keep(kit::Part(w, parent, name, mesh, Paint(w, color), at), euler);
  }
  // Last step of every shape method: turns the part about its own centre and records it. Parts
  // made without it would be missed by the wreck swap.
  SceneObject* Keep(SceneObject* o, Vec3 euler) {
    o->GetTransform().SetLocalEulerAngles(euler);
    if (parts) parts->push_back(o);
    return o;
  }
};

const Vec4 kOlive{0.36f, 0.40f, 0.22f, 1}, kDarkOlive{0.27f, 0.30f, 0.17f, 1}, kCanvas{0.55f, 0.52f, 0.38f, 1},
    kTyre{0.09f, 0.09f, 0.09f, 1}, kSteel{0.30f, 0.31f, 0.32f, 1}, kGlass{0.45f, 0.6f, 0.7f, 1},
    kGrey{0.45f, 0.47f, 0.48f, 1}, kConcrete{0.62f, 0.61f, 0.57f, 1}, kWood{0.45f, 0.31f, 0.18f, 1},
    kDarkWood{0.33f, 0.22f, 0.13f, 1}, kRed{0.62f, 0.12f, 0.1f, 1}, kBrick{0.56f, 0.27f, 0.19f, 1},
    kRoof{0.32f, 0.2f, 0.16f, 1}, kFieldGrey{0.4f, 0.43f, 0.38f, 1}, kSkin{0.86f, 0.68f, 0.55f, 1},
    kShipGrey{0.5f, 0.53f, 0.56f, 1}, kHull{0.36f, 0.38f, 0.41f, 1}, kWhite{0.9f, 0.9f, 0.88f, 1},
    kYellow{0.85f, 0.7f, 0.15f, 1}, kSand{0.63f, 0.55f, 0.36f, 1}, kBlackened{0.12f, 0.11f, 0.1f, 1};

// Adds a left and a right wheel for each z. The centre sits at height r, so the wheel touches y =
// 0, and the 90 degree turn about Z lays the axle across the vehicle. Three z values give Wheel0
// to Wheel5, left before right.
void Wheels(Builder& b, SceneObject* root, float halfWidth, std::initializer_list<float> zs, float r, Vec4 c = kTyre) {
  int i = 0;
  for (float z : zs)
    for (float side : {-1.f, 1.f})
      b.Cyl(root, "Wheel" + std::to_string(i++), r, 0.35f, {side * halfWidth, r, z}, c, {0, 0, 90});
}

// One track box and four rollers per side, centred on z = 0. The box is 1.0 tall with its centre
// at 0.5, so it stands on y = 0.
void Tracks(Builder& b, SceneObject* root, float halfWidth, float length, Vec4 c = kTyre) {
  for (float side : {-1.f, 1.f}) {
    b.Box(root, side < 0 ? "TrackL" : "TrackR", {0.8f, 1.0f, length}, {side * halfWidth, 0.5f, 0}, c);
    // Rollers are spread evenly about the middle: a length of 5.6 puts them at about -2.02, -0.67,
    // 0.67 and 2.02. At 0.85 they are wider than the 0.8 track, so their ends show on both sides.
    for (int i = 0; i < 4; ++i)
      b.Cyl(root, "Roller", 0.38f, 0.85f, {side * halfWidth, 0.45f, -length * 0.36f + i * length * 0.24f}, kSteel,
            {0, 0, 90});
  }
}

// A squashed, blackened hulk the size of the body.
SceneObject* Wreck(engine::World& w, SceneObject* root, Vec3 size) {
  // The null list keeps the hulk out of the model's intact parts; if it were recorded, the swap
  // would hide it along with them.
  Builder b{w, nullptr};
  // A truck body of 2.4 x 3.0 x 6.4 gives a hulk of 2.28 x 1.35 x 5.76 with its centre at 0.66, so
  // it rests about on the ground before the 4 degree tilt.
  SceneObject* wreck = b.Box(root, "Wreck", {size.x * 0.95f, size.y * 0.45f, size.z * 0.9f},
                             {0, size.y * 0.22f, 0}, kBlackened, {0, 0, 4});
  return wreck;
}

// Shared base of the tank kinds. The hull spans y 0.7 to 1.7, which is why the callers mount
// turrets and launchers at 1.7; change the two together.
SceneObject* TankHull(Builder& b, SceneObject* root, Vec4 paint, float length) {
  Tracks(b, root, 1.55f, length);
  SceneObject* hull = b.Box(root, "Hull", {2.5f, 1.0f, length * 0.95f}, {0, 1.2f, 0}, paint);
  b.Wedge(root, "Glacis", {2.5f, 0.6f, 1.2f}, {0, 1.0f, -length * 0.5f}, paint, {0, 180, 0});
  return hull;
}

// Adds the tubes and one empty slot node per tube, in the same order. AddLauncher later hangs real
// missiles on these slots when the vehicle carries a finite rack.
void Rack(Builder& b, VehicleModel& m, SceneObject* holder, int tubes, float spacing, Vec4 tubeColor) {
  for (int i = 0; i < tubes; ++i) {
    // Centres the row on the holder: three tubes at 0.55 spacing land at -0.55, 0 and 0.55, two at
    // -0.275 and 0.275.
    const float x = (i - (tubes - 1) * 0.5f) * spacing;
    b.Cyl(holder, "Tube" + std::to_string(i), 0.22f, 2.4f, {x, 0.0f, 0.2f}, tubeColor, {90, 0, 0});
    m.rackSlots.push_back(Node(b.w, holder, "Slot" + std::to_string(i), {x, 0.0f, 0.4f}));
  }
}

// Builds two nested pivots. The ring and yoke hang on turretBase and turn with it; the frame,
// tubes and slots hang on the holder, so they also follow its pitch.
void Launcher(Builder& b, VehicleModel& m, SceneObject* mount, Vec3 at, int tubes, Vec4 paint, bool homing) {
  m.turretBase = Node(b.w, mount, "TurretBase", at);
  b.Cyl(m.turretBase, "Ring", 0.9f, 0.3f, {0, 0.15f, 0}, kSteel);
  SceneObject* yoke = b.Box(m.turretBase, "Yoke", {0.3f, 1.0f, 0.6f}, {0.9f, 0.7f, 0}, paint);
  (void)yoke;
  m.holder = Node(b.w, m.turretBase, "Holder", {0, 1.1f, 0});
  // The frame widens with the tube count: three tubes give 3 * 0.55 + 0.3 = 1.95.
  b.Box(m.holder, "Frame", {tubes * 0.55f + 0.3f, 0.2f, 2.6f}, {0, -0.35f, 0.2f}, paint);
  Rack(b, m, m.holder, tubes, 0.55f, homing ? kWhite : kDarkOlive);
  if (homing) b.Box(m.holder, "Guidance", {0.6f, 0.5f, 0.6f}, {0, 0.45f, -0.8f}, kSteel);
}

// Same two pivots as Launcher, with the mantlet as the holder, so the barrels and the muzzle pitch
// together while the turret body just turns.
void GunTurret(Builder& b, VehicleModel& m, SceneObject* mount, Vec3 at, Vec4 paint, int barrels, float calibre) {
  m.turretBase = Node(b.w, mount, "Turret", at);
  b.Box(m.turretBase, "TurretBody", {1.8f, 0.8f, 2.0f}, {0, 0.4f, 0.1f}, paint);
  m.holder = Node(b.w, m.turretBase, "Mantlet", {0, 0.45f, -0.9f});
  for (int i = 0; i < barrels; ++i) {
    // One barrel sits at x = 0, two at -0.175 and 0.175.
    const float x = (i - (barrels - 1) * 0.5f) * 0.35f;
    b.Cyl(m.holder, "Barrel" + std::to_string(i), calibre, 2.4f, {x, 0, -1.2f}, kSteel, {90, 0, 0}, 8);
  }
  // The barrels end at z = -2.4, so shots start 0.1 in front of them. With two barrels this single
  // point lies midway between them.
  m.muzzle = Node(b.w, m.holder, "Muzzle", {0, 0, -2.5f});
}
}  // namespace

// Each case fills in the parts, the body box and whichever pivots, muzzle and loose parts that
// kind has; the rest stay null or empty, so callers must check. The collider and the hulk are both
// taken from bodySize.
VehicleModel BuildVehicleModel(engine::World& w, SceneObject* parent, VehicleKind kind) {
  VehicleModel m;
  m.root = Node(w, parent, "Model");
  // Shapes made through b land in m.intact, but bare nodes from Node do not. A turret is therefore
  // listed as its separate parts, not as one object.
  Builder b{w, &m.intact};
  SceneObject* r = m.root;
  switch (kind) {
    case VehicleKind::CargoTruck:
    case VehicleKind::OpenTruck:
    case VehicleKind::ArmouredTruck:
    case VehicleKind::FuelTruck: {
      const Vec4 paint = kind == VehicleKind::ArmouredTruck ? kDarkOlive : kind == VehicleKind::FuelTruck ? kSand : kOlive;
      b.Box(r, "Chassis", {2.2f, 0.4f, 6.2f}, {0, 0.9f, 0}, kSteel);
      b.Box(r, "Cab", {2.2f, 1.4f, 1.6f}, {0, 1.8f, -1.9f}, paint);
      b.Box(r, "Bonnet", {1.8f, 0.8f, 1.2f}, {0, 1.45f, -3.1f}, paint);
      b.Box(r, "Windscreen", {2.0f, 0.5f, 0.08f}, {0, 2.15f, -2.72f}, kGlass);
      if (kind == VehicleKind::ArmouredTruck) {
        Tracks(b, r, 1.0f, 3.4f);
        b.Box(r, "ArmourBed", {2.3f, 1.2f, 3.6f}, {0, 1.7f, 1.0f}, paint);
        Wheels(b, r, 1.1f, {-2.9f}, 0.55f);
        // Loose parts stay in the intact list as well; Reactions in the template code sorts the
        // two lists apart.
        m.looseParts.push_back(b.Box(r, "Hatch", {1.2f, 0.2f, 1.2f}, {0, 2.45f, 1.0f}, kDarkOlive));
      } else if (kind == VehicleKind::FuelTruck) {
        b.Cyl(r, "Tank", 1.05f, 3.8f, {0, 2.1f, 1.0f}, kSand, {90, 0, 0}, 12);
        // The tank's rear end is at z = 1.0 + 1.9 = 2.9, so this plate at 2.93 stands just proud
        // of it instead of being buried.
        b.Box(r, "Warning", {0.6f, 0.5f, 0.05f}, {0, 2.1f, 2.93f}, kRed);
        Wheels(b, r, 1.1f, {-2.9f, 0.5f, 2.2f}, 0.55f);
        m.looseParts.push_back(b.Cyl(r, "Filler", 0.3f, 0.4f, {0, 3.2f, 1.0f}, kSteel));
      } else {
        b.Box(r, "Bed", {2.3f, 0.5f, 3.8f}, {0, 1.35f, 1.0f}, kWood);
        if (kind == VehicleKind::CargoTruck) {
          b.Box(r, "Canvas", {2.3f, 1.5f, 3.6f}, {0, 2.35f, 1.0f}, kCanvas);
        } else {
          // Both crates stand on the bed top at y = 1.6. They fill two opposite corners, and
          // AddRiders puts the riders in the other two, so moving a crate can push it into a
          // soldier.
          m.looseParts.push_back(b.Box(r, "Crate0", {1.0f, 0.9f, 1.0f}, {-0.5f, 2.05f, 0.3f}, kDarkWood, {0, 8, 0}));
          m.looseParts.push_back(b.Box(r, "Crate1", {0.9f, 0.8f, 0.9f}, {0.5f, 2.0f, 1.8f}, kWood, {0, -12, 0}));
        }
        Wheels(b, r, 1.1f, {-2.9f, 0.8f, 2.2f}, 0.55f);
      }
      m.bodySize = {2.4f, 3.0f, 6.4f};
      break;
    }
    case VehicleKind::Jeep: {
      b.Box(r, "Body", {1.6f, 0.7f, 3.2f}, {0, 0.95f, 0}, kOlive);
      b.Box(r, "Bonnet", {1.5f, 0.3f, 1.1f}, {0, 1.4f, -1.0f}, kOlive);
      b.Box(r, "Windscreen", {1.5f, 0.6f, 0.06f}, {0, 1.7f, -0.4f}, kGlass, {-15, 0, 0});
      b.Box(r, "Seat", {1.3f, 0.5f, 0.6f}, {0, 1.45f, 0.6f}, kDarkOlive);
      b.Cyl(r, "Spare", 0.4f, 0.25f, {0, 1.1f, 1.7f}, kTyre, {90, 0, 0});
      Wheels(b, r, 0.85f, {-1.1f, 1.1f}, 0.42f);
      m.looseParts.push_back(b.Box(r, "Jerrycan", {0.4f, 0.5f, 0.3f}, {0.55f, 1.5f, 1.2f}, kDarkOlive));
      m.bodySize = {1.8f, 2.0f, 3.4f};
      // Lower than the default of 4, which the trucks and tanks keep.
      m.barHeight = 3;
      break;
    }
    case VehicleKind::Tank:
    case VehicleKind::GunnerTank:
    case VehicleKind::SpecialGunnerTank: {
      const bool special = kind == VehicleKind::SpecialGunnerTank;
      const Vec4 paint = special ? kGrey : kOlive;
      SceneObject* hull = TankHull(b, r, paint, special ? 6.6f : 5.6f);
      (void)hull;
      // The plain tank has one barrel of radius 0.16, the gunner tanks two of 0.09.
      GunTurret(b, m, r, {0, 1.7f, 0.3f}, paint, kind == VehicleKind::Tank ? 1 : 2, kind == VehicleKind::Tank ? 0.16f : 0.09f);
      if (special) b.Box(m.turretBase, "Cross", {0.05f, 0.5f, 0.5f}, {0.92f, 0.4f, 0.2f}, kWhite);
      // The pivot itself is the loose part, so the whole turret flies off with its barrels and
      // muzzle.
      m.looseParts.push_back(m.turretBase);
      m.bodySize = {3.4f, 2.6f, special ? 6.8f : 5.8f};
      break;
    }
    case VehicleKind::MissileTank:
    case VehicleKind::HomingTank:
    case VehicleKind::SpecialMissileTank: {
      const bool special = kind == VehicleKind::SpecialMissileTank;
      const Vec4 paint = special ? kGrey : kOlive;
      TankHull(b, r, paint, special ? 6.6f : 5.6f);
      // Four tubes on the special tank, two on the homing one, three on the plain missile tank.
      // The last argument also selects white tubes and the guidance box.
      Launcher(b, m, r, {0, 1.7f, 0.6f}, special ? 4 : kind == VehicleKind::HomingTank ? 2 : 3, paint,
               kind == VehicleKind::HomingTank);
      m.looseParts.push_back(m.turretBase);
      m.bodySize = {3.4f, 2.6f, special ? 6.8f : 5.8f};
      break;
    }
    case VehicleKind::Bunker: {
      b.Box(r, "Walls", {5.0f, 2.4f, 5.0f}, {0, 1.2f, 0}, kConcrete);
      b.Box(r, "Roof", {5.6f, 0.6f, 5.6f}, {0, 2.7f, 0}, kConcrete);
      b.Box(r, "Slit", {3.0f, 0.35f, 0.1f}, {0, 1.7f, -2.52f}, kTyre);
      for (float x : {-2.9f, 2.9f}) b.Box(r, "Sandbags", {0.8f, 1.0f, 5.4f}, {x, 0.5f, 0}, kSand);
      // A bunker has no pivots, just this point in front of the slit. AddLauncher uses the muzzle
      // as the holder when there is none.
      m.muzzle = Node(w, r, "Muzzle", {0, 1.7f, -2.8f});
      m.bodySize = {5.6f, 3.0f, 5.6f};
      m.barHeight = 4.5f;
      break;
    }
    case VehicleKind::Tower: {
      for (float x : {-1.2f, 1.2f})
        for (float z : {-1.2f, 1.2f}) b.Box(r, "Leg", {0.3f, 5.0f, 0.3f}, {x, 2.5f, z}, kWood);
      b.Box(r, "Brace", {2.6f, 0.2f, 0.2f}, {0, 2.2f, -1.2f}, kDarkWood, {0, 0, 30});
      b.Box(r, "Floor", {3.2f, 0.3f, 3.2f}, {0, 5.0f, 0}, kDarkWood);
      b.Box(r, "Rail", {3.2f, 0.9f, 0.15f}, {0, 5.6f, -1.55f}, kWood);
      b.Box(r, "Hut", {2.6f, 1.4f, 2.6f}, {0, 5.85f, 0.2f}, kWood);
      b.Wedge(r, "Roof", {3.4f, 0.8f, 3.4f}, {0, 6.95f, 0.2f}, kRoof);
      m.muzzle = Node(w, r, "Muzzle", {0, 5.9f, -1.8f});
      m.looseParts.push_back(b.Box(r, "Searchlight", {0.6f, 0.6f, 0.8f}, {0.9f, 6.2f, -1.4f}, kSteel));
      m.bodySize = {3.4f, 7.4f, 3.4f};
      m.barHeight = 8.5f;
      break;
    }
    case VehicleKind::ShipMissile:
    case VehicleKind::ShipHoming: {
      b.Cyl(r, "Pedestal", 1.2f, 0.8f, {0, 0.4f, 0}, kShipGrey);
      // Deck weapons have their origin at the foot of the pedestal, so they can stand directly on
      // a ship slot. The mount height equals the pedestal's 0.8.
      Launcher(b, m, r, {0, 0.8f, 0}, kind == VehicleKind::ShipMissile ? 4 : 2, kShipGrey,
               kind == VehicleKind::ShipHoming);
      m.bodySize = {2.8f, 2.6f, 3.0f};
      m.barHeight = 3.5f;
      break;
    }
    case VehicleKind::ShipGun: {
      b.Cyl(r, "Pedestal", 1.1f, 0.8f, {0, 0.4f, 0}, kShipGrey);
      GunTurret(b, m, r, {0, 0.8f, 0}, kShipGrey, 2, 0.12f);
      // Hung on the turret base and not on the mantlet, so the shield turns with the gun but does
      // not pitch with the barrels.
      b.Box(m.turretBase, "Shield", {1.9f, 1.0f, 0.15f}, {0, 0.6f, -1.05f}, kShipGrey);
      m.bodySize = {2.4f, 2.2f, 2.6f};
      m.barHeight = 3.5f;
      break;
    }
  }
  // Must follow the switch, which sets bodySize. A new kind without a case would get a hulk for
  // the default 4 x 2 x 6 box and no visible parts.
  m.wreck = Wreck(w, r, m.bodySize);
  return m;
}

ShipModel BuildShipModel(engine::World& w, SceneObject* parent) {
  ShipModel m;
  m.root = Node(w, parent, "Model");
  Builder b{w, &m.intact};
  SceneObject* r = m.root;
  b.Box(r, "Hull", {10, 5, 80}, {0, 1.5f, 0}, kHull);
  b.Wedge(r, "Bow", {10, 5, 12}, {0, 1.5f, -46}, kHull, {0, 180, 180});  // raked stem, flat deck
  // Slightly wider and longer than the hull, so the red band shows outside it instead of sharing
  // its faces.
  b.Box(r, "Boot", {10.2f, 1.2f, 80.2f}, {0, -0.4f, 0}, kRed);
  b.Box(r, "Deck", {9.6f, 0.3f, 80}, {0, 4.1f, 0}, kShipGrey);
  b.Box(r, "Bridge", {6, 3.5f, 8}, {0, 5.9f, -6}, kShipGrey);
  b.Box(r, "BridgeWindows", {6.1f, 0.6f, 8.1f}, {0, 6.9f, -6}, kTyre);
  b.Box(r, "Mast", {0.4f, 2, 0.4f}, {0, 8.6f, -6}, kSteel);
  b.Cyl(r, "Funnel", 1.6f, 3, {0, 5.7f, -13}, kShipGrey);
  b.Cyl(r, "FunnelTop", 1.7f, 0.6f, {0, 7.4f, -13}, kTyre);
  // Five deck mounts along the ship; the middle one sits just aft of the bridge.
  for (float z : {36.f, 20.f, 4.f, -18.f, -34.f})
    m.slots.push_back(Node(w, r, "Slot" + std::to_string(m.slots.size()), {0, 4.25f, z}));
  m.wreck = b.Box(r, "Wreck", {9.5f, 3.5f, 78}, {0, 1.2f, 0}, kBlackened, {0, 0, 6});
  // The hulk went through the same Builder and was recorded as the last intact part; this takes it
  // off again. Nothing may be added through b between these two lines, or the wrong part would be
  // dropped.
  m.intact.pop_back();
  return m;
}

// The node names form the paths that MakeTroop hands to the animation clips, such as
// "Model/Body/ArmL", so renaming a node here breaks the pose there. Legs hang on the root, not on
// Body, and stay put when the body is turned to aim.
SceneObject* BuildTroopModel(engine::World& w, SceneObject* parent) {
  SceneObject* root = Node(w, parent, "Model");
  Builder b{w, nullptr};
  SceneObject* body = Node(w, root, "Body", {0, 1.0f, 0});
  b.Box(body, "Torso", {0.55f, 0.6f, 0.32f}, {0, 0.25f, 0}, kFieldGrey);
  b.Box(body, "Belt", {0.57f, 0.1f, 0.34f}, {0, -0.02f, 0}, kDarkWood);
  SceneObject* head = Node(w, body, "Head", {0, 0.62f, 0});
  b.Box(head, "Face", {0.26f, 0.28f, 0.26f}, {0, 0.1f, 0}, kSkin);
  b.Cyl(head, "Helmet", 0.2f, 0.14f, {0, 0.27f, 0}, kDarkOlive, Vec3(0), 8);
  for (auto [name, x] : {std::pair{"ArmL", -0.36f}, std::pair{"ArmR", 0.36f}}) {
    // The node is the shoulder joint and the sleeve hangs below it, so turning the node swings the
    // arm from its top end. The legs below use the same scheme with a hip at 0.95.
    SceneObject* arm = Node(w, body, name, {x, 0.5f, 0});
    b.Box(arm, "Sleeve", {0.16f, 0.55f, 0.16f}, {0, -0.26f, 0}, kFieldGrey);
    // Right arm alone. The rifle reaches from z = -0.25 to 0.85, so the soldier points it along
    // +Z.
    if (x > 0) b.Box(arm, "Rifle", {0.06f, 0.08f, 1.1f}, {-0.1f, -0.5f, 0.3f}, kDarkWood);
  }
  for (auto [name, x] : {std::pair{"LegL", -0.14f}, std::pair{"LegR", 0.14f}}) {
    SceneObject* leg = Node(w, root, name, {x, 0.95f, 0});
    b.Box(leg, "Trouser", {0.2f, 0.6f, 0.22f}, {0, -0.3f, 0}, kFieldGrey);
    b.Box(leg, "Boot", {0.21f, 0.32f, 0.3f}, {0, -0.78f, 0.04f}, kTyre);
  }
  return root;
}

VehicleModel BuildBuildingModel(engine::World& w, SceneObject* parent, int variant) {
  VehicleModel m;
  m.root = Node(w, parent, "Model");
  Builder b{w, &m.intact};
  SceneObject* r = m.root;
  // Wraps any integer into 0 to 2, negative ones too: 4 becomes 1, and -1 becomes 2, where a plain
  // remainder would stay at -1.
  switch (((variant % kBuildingVariants) + kBuildingVariants) % kBuildingVariants) {
    case 0:
      b.Box(r, "Walls", {6, 4, 8}, {0, 2, 0}, kWhite);
      b.Wedge(r, "Roof", {6.6f, 2.5f, 8.6f}, {0, 5.25f, 0}, kRoof);
      b.Box(r, "Door", {0.05f, 2, 1.2f}, {3.02f, 1, 1}, kDarkWood);
      b.Box(r, "Chimney", {0.8f, 2, 0.8f}, {1.5f, 6, -2.5f}, kBrick);
      m.bodySize = {6, 6.5f, 8};
      break;
    case 1:
      b.Box(r, "Hall", {8, 6, 12}, {0, 3, 0}, kBrick);
      // Three ridges, each 4 deep, at z = -4, 0 and 4 cover the 12-long hall without gaps.
      for (int i = 0; i < 3; ++i) b.Wedge(r, "Saw", {8, 1.5f, 4}, {0, 6.75f, -4.f + i * 4.f}, kRoof);
      b.Cyl(r, "Chimney", 0.8f, 10, {2.5f, 5, 4.5f}, kBrick);
      m.bodySize = {8, 7.5f, 12};
      break;
    default:
      b.Box(r, "Hangar", {8, 4, 14}, {0, 2, 0}, kGrey);
      // A cylinder of radius 4 centred on the hall's top edge: its lower half is hidden inside and
      // the upper half forms the round roof, up to y = 8.
      b.Cyl(r, "Vault", 4, 14, {0, 4, 0}, kSteel, {90, 0, 0}, 14);
      m.bodySize = {8, 8, 14};
      break;
  }
  m.barHeight = m.bodySize.y + 1.5f;
  m.wreck = Wreck(w, r, m.bodySize);
  return m;
}

SceneObject* BuildMissileModel(engine::World& w, SceneObject* parent, bool homing) {
  SceneObject* root = Node(w, parent, "Model");
  Builder b{w, nullptr};
  b.Cyl(root, "Body", 0.16f, 1.6f, {0, 0, 0}, homing ? kWhite : kDarkOlive, {90, 0, 0}, 8);
  b.Cone(root, "Nose", 0.16f, 0.4f, {0, 0, 1.0f}, homing ? kRed : kSteel, {90, 0, 0});
  // One flat plate drawn twice, the second turned a quarter about the long axis, which makes four
  // fins.
  for (float a : {0.f, 90.f}) b.Box(root, "Fins", {0.6f, 0.04f, 0.3f}, {0, 0, -0.7f}, kSteel, {0, 0, a});
  if (homing) b.Box(root, "Band", {0.34f, 0.34f, 0.1f}, {0, 0, 0.4f}, kYellow);
  return root;
}

}  // namespace content
