/*
 * Builds the weapon, shot and coin models from simple solids. Each builder gathers its tinted
 * parts in one MeshBuilder, and Visual turns them into a single mesh object under the caller's
 * parent. Guns, bombs and the tracer are laid out along Z with the front at +Z, and only the gun
 * builder returns something, the muzzle point.
 */
#include "content/WeaponModels.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using engine::MeshBuilder;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace content {
namespace {
const Quat kAlongZ = engine::math::Euler(90, 0, 0);  // turns Y-axis primitives to lie along Z

// Without a material the mesh gets a plain white one, which leaves the colouring to the tints
// given to the parts.
SceneObject* Visual(engine::World& w, SceneObject* parent, const char* name, const MeshBuilder& b,
                    engine::MaterialPtr material = nullptr) {
  SceneObject* o = w.Templates().CreateObject(name, parent);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = b.BuildShared();
  r->SetSharedMaterial(material ? material : engine::MakeMaterial(Vec4(1)));
  return o;
}

// Two thin plates crossed at right angles, centred on the axis; span is the full width from tip to
// tip.
void Fins(MeshBuilder& b, float z, float span, float chord, const Vec4& tint) {
  b.Box({0, 0, z}, {0.06f, span, chord}, tint);
  b.Box({0, 0, z}, {span, 0.06f, chord}, tint);
}
}  // namespace

SceneObject* BuildGunModel(engine::World& w, SceneObject* parent, GunType kind) {
  const Vec4 steel(0.22f, 0.23f, 0.25f, 1), wood(0.42f, 0.3f, 0.18f, 1), brass(0.75f, 0.6f, 0.3f, 1);
  MeshBuilder b;
  float tip = 0;
  if (kind == GunType::Cannon) {
    // Short fat breech, long barrel with a muzzle brake.
    b.Box({0, 0, -0.25f}, {0.34f, 0.34f, 0.7f}, steel);
    b.Cylinder({0, 0, 0.75f}, 0.11f, 1.4f, steel, kAlongZ, 8);
    // Scaling a tint also scales its alpha, so the added 0.2 brings 0.8 back to 1. The same
    // pairing is used wherever a tint is darkened here.
    b.Cylinder({0, 0, 1.5f}, 0.17f, 0.22f, steel * 0.8f + Vec4(0, 0, 0, 0.2f), kAlongZ, 8);
    b.Box({0, -0.22f, -0.2f}, {0.12f, 0.16f, 0.3f}, brass);  // feed
    // The brake ends at 1.5 + 0.11 = 1.61, so the muzzle point sits just ahead of it. Change this
    // value whenever the barrel's length changes.
    tip = 1.62f;
  } else {
    // Slim receiver with a cooling jacket and a thin barrel.
    b.Box({0, 0, -0.1f}, {0.16f, 0.2f, 0.55f}, steel);
    b.Cylinder({0, 0, 0.45f}, 0.085f, 0.6f, steel * 0.9f + Vec4(0, 0, 0, 0.1f), kAlongZ, 8);
    // Runs from 0.7 to 1.2; the first 0.05 is sunk into the jacket, which ends at 0.75, so no gap
    // shows.
    b.Cylinder({0, 0, 0.95f}, 0.04f, 0.5f, steel, kAlongZ, 6);
    b.Box({0, -0.12f, -0.3f}, {0.08f, 0.1f, 0.18f}, wood);
    tip = 1.2f;
  }
  Visual(w, parent, "GunModel", b);
  // The muzzle is a sibling of the mesh object, both under parent, so it follows the parent but
  // not changes made to the mesh object alone.
  SceneObject* muzzle = w.Templates().CreateObject("Muzzle", parent);
  muzzle->GetTransform().SetLocalPosition({0, 0, tip});
  return muzzle;
}

void BuildBombModel(engine::World& w, SceneObject* parent, BombModel kind) {
  MeshBuilder b;
  switch (kind) {
    case BombModel::Normal: {
      const Vec4 olive(0.33f, 0.37f, 0.2f, 1), band(0.85f, 0.75f, 0.25f, 1);
      b.Cylinder({0, 0, 0}, 0.22f, 0.9f, olive, kAlongZ, 10);
      // The nose cone uses the +90 turn and the tail cone below it -90, so their points face
      // opposite ways.
      b.Add(engine::Primitives::Cone(0.22f, 0.35f, 10), Vec3(0, 0, 0.62f), kAlongZ, Vec3(1), olive);
      b.Add(engine::Primitives::Cone(0.22f, 0.3f, 10), Vec3(0, 0, -0.6f), engine::math::Euler(-90, 0, 0), Vec3(1),
            olive);
      // The radius is 0.005 larger than the body's, otherwise the band would coincide with its
      // surface.
      b.Cylinder({0, 0, 0.3f}, 0.225f, 0.06f, band, kAlongZ, 10);
      Fins(b, -0.72f, 0.6f, 0.22f, olive * 0.8f + Vec4(0, 0, 0, 0.2f));
      break;
    }
    case BombModel::Cluster: {
      const Vec4 grey(0.55f, 0.57f, 0.58f, 1), band(0.2f, 0.2f, 0.2f, 1);
      b.Cylinder({0, 0, 0}, 0.27f, 1.0f, grey, kAlongZ, 10);
      // Centred on the cylinder's front end with the same radius, so the front half forms a
      // rounded nose and the rest stays hidden inside.
      b.Sphere({0, 0, 0.5f}, 0.27f, grey);
      for (float z : {-0.3f, 0.f, 0.3f}) b.Cylinder({0, 0, z}, 0.28f, 0.05f, band, kAlongZ, 10);
      Fins(b, -0.62f, 0.7f, 0.25f, band);
      break;
    }
    case BombModel::Heavy: {
      const Vec4 dark(0.18f, 0.2f, 0.2f, 1), red(0.7f, 0.15f, 0.12f, 1);
      b.Cylinder({0, 0, 0}, 0.34f, 1.3f, dark, kAlongZ, 12);
      b.Sphere({0, 0, 0.65f}, 0.34f, dark, Vec3(1, 1, 1.4f));
      b.Add(engine::Primitives::Cone(0.34f, 0.45f, 12), Vec3(0, 0, -0.87f), engine::math::Euler(-90, 0, 0), Vec3(1),
            dark);
      b.Cylinder({0, 0, 0.35f}, 0.345f, 0.1f, red, kAlongZ, 12);
      Fins(b, -1.0f, 0.95f, 0.3f, dark);
      break;
    }
    case BombModel::Mine: {
      const Vec4 green(0.22f, 0.3f, 0.18f, 1), spike(0.6f, 0.6f, 0.55f, 1);
      b.Sphere({0, 0, 0}, 0.32f, green, Vec3(1, 0.8f, 1));
      // The identity rotation leaves the cylinder's axis on Y, giving a level belt that stands
      // 0.04 out from the sphere.
      b.Cylinder({0, 0, 0}, 0.36f, 0.08f, green * 0.7f + Vec4(0, 0, 0, 0.3f), Quat(1, 0, 0, 0), 12);
      for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.f * static_cast<float>(i));
        const Vec3 d(std::sin(a), std::cos(a), 0);
        // The spikes ring the X axis: sine gives z and cosine gives y, and turning by the same
        // angle points each one outward. For i = 1 the centre is y = 0.15, z = 0.26.
        b.Cylinder(Vec3(0, d.y * 0.3f, d.x * 0.3f), 0.035f, 0.18f, spike,
                   engine::math::Euler(60.f * static_cast<float>(i), 0, 0), 5);
      }
      b.Cylinder({0, 0.32f, 0}, 0.04f, 0.16f, spike, Quat(1, 0, 0, 0), 5);
      break;
    }
  }
  Visual(w, parent, "BombModel", b);
}

void BuildRoundShotModel(engine::World& w, SceneObject* parent) {
  MeshBuilder b;
  b.Sphere({0, 0, 0}, 0.16f, Vec4(0.15f, 0.15f, 0.16f, 1));
  Visual(w, parent, "BallModel", b);
}

void BuildTracerModel(engine::World& w, SceneObject* parent) {
  MeshBuilder core;
  core.Box({0, 0, 0}, {0.07f, 0.07f, 2.4f}, Vec4(1));
  auto glow = engine::MakeMaterial(Vec4(1.f, 0.86f, 0.35f, 1), engine::ShaderKind::Unlit);
  SceneObject* streak = Visual(w, parent, "Streak", core, glow);
  // The shift is half of the box's 2.4 length, which puts the front face on the parent's origin;
  // change both together.
  streak->GetTransform().SetLocalPosition({0, 0, -1.2f});  // the head leads, the tail trails behind
  auto* r = streak->GetComponent<engine::MeshRenderer>();
  r->castShadows = false;
  r->receiveShadows = false;
}

void BuildCoinModel(engine::World& w, SceneObject* parent) {
  MeshBuilder b;
  const Vec4 gold(0.95f, 0.75f, 0.2f, 1);
  // Face towards the camera (+X).
  b.Cylinder({0, 0, 0}, 0.45f, 0.1f, gold, engine::math::Euler(0, 0, 90), 14);
  // The coin's face is at x = 0.05 and this bar spans 0.05 to 0.07, so it stands out on the camera
  // side only.
  b.Box({0.06f, 0, 0}, {0.02f, 0.42f, 0.12f}, gold * 0.75f + Vec4(0, 0, 0, 0.25f));
  Visual(w, parent, "CoinModel", b);
}
}  // namespace content
