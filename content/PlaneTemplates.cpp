// The player plane templates, one per plane record: the model inside a roll node, the body,
// a trigger that sweeps troops away, and the controllers of a player plane.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/EffectTemplates.h"
#include "content/GameContent.h"
#include "content/GameLayers.h"
#include "content/Models.h"
#include "content/PlanePresentation.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "plane/GunSight.h"
#include "plane/Plane.h"
#include "plane/PlaneBoundaryController.h"
#include "plane/PlaneCameraController.h"
#include "plane/PlaneInitializer.h"
#include "plane/PlaneInputController.h"
#include "plane/PlaneParticleSystemController.h"
#include "plane/PlaneReviveController.h"
#include "weapons/BombSight.h"
#include "weapons/MultipleBombController.h"

using engine::SceneObject;

namespace {
// A 64-pixel sight drawn from a signed distance to its strokes (negative inside): white strokes with
// a dark edge `edge` pixels wide, so it reads on pale ground too; tinted by the sight's colour.
template <class Distance>
engine::TexturePtr SightTexture(float edge, Distance distance) {
  constexpr int kSize = 64;
  engine::Image img;
  img.width = img.height = kSize;
  img.rgba.assign(kSize * kSize * 4, 0);
  const float c = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = distance(float(x) + 0.5f - c, float(y) + 0.5f - c);
      if (d > edge) continue;
      const float white = std::clamp(0.5f - d, 0.f, 1.f);
      const float alpha = std::clamp(edge - d, 0.f, 1.f) * 0.9f;
      img.Set(x, y, engine::Vec4(engine::Vec3(white), std::max(alpha, white)));
    }
  return std::make_shared<engine::Texture>(std::move(img), engine::FilterMode::Bilinear, engine::WrapMode::Clamp);
}

// The gun sight: a ring with four ticks.
engine::TexturePtr SightPicture() {
  return SightTexture(2.5f, [](float dx, float dy) {
    float d = std::fabs(std::sqrt(dx * dx + dy * dy) - 20.f) - 2.5f;  // the ring
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    if (ay < 2.f && ax > 22.f && ax < 31.f) d = std::min(d, -0.5f);  // ticks
    if (ax < 2.f && ay > 22.f && ay < 31.f) d = std::min(d, -0.5f);
    return d;
  });
}

// The bomb sight: a ring round a dot, marking the ground where the bomb will land.
engine::TexturePtr BombSightPicture() {
  return SightTexture(3.f, [](float dx, float dy) {
    const float r = std::sqrt(dx * dx + dy * dy);
    return std::min(std::fabs(r - 24.f) - 3.f, r - 5.f);  // ring and centre dot
  });
}

void AddBombSight(engine::World& w, SceneObject* root) {
  SceneObject* o = w.Templates().CreateObject("BombSight", root);
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = BombSightPicture();
  sprite->size = {5.f, 5.f};
  sprite->billboard = true;
  sprite->sortingOrder = 11;
  sprite->SetEnabled(false);
  auto* sight = o->AddComponent<BombSight>();
  sight->sight = sprite;
  if (SceneObject* bombs = root->FindChild("Bombs")) sight->bombs = bombs->GetComponent<MultipleBombController>();
  // What a falling bomb stops on.
  sight->layerMask = engine::Layers::Bit(layers::kGround) | engine::Layers::Bit(layers::kEnemy) |
                     engine::Layers::Bit(layers::kDebris);
}

void AddGunSight(engine::World& w, SceneObject* root) {
  SceneObject* o = w.Templates().CreateObject("GunSight", root);
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = SightPicture();
  sprite->size = {4.f, 4.f};
  sprite->billboard = true;
  sprite->sortingOrder = 11;
  sprite->SetEnabled(false);
  auto* sight = o->AddComponent<GunSight>();
  sight->sight = sprite;
  sight->origin = root->FindChild("Guns");
  // The guns' own line: what they can hit and their reach.
  sight->layerMask = engine::Layers::Bit(layers::kGround) | engine::Layers::Bit(layers::kEnemy) |
                     engine::Layers::Bit(layers::kDebris) | engine::Layers::Bit(layers::kTroops);
  sight->range = 60;
}
}  // namespace

void BuildPlaneTemplates(engine::World& w, GameContent& content) {
  for (size_t i = 0; i < content.data.planes.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    SceneObject* root = w.CreateTemplate("PlayerPlane" + std::to_string(id));
    root->SetTag("Player");
    root->SetLayer(layers::kPlayer);
    SceneObject* rotate = w.Templates().CreateObject("Rotate", root);
    SceneObject* mesh = w.Templates().CreateObject("Mesh", rotate);
    content::PlaneModel model = content::BuildPlayerPlaneModel(w, mesh, id);

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(1);
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    auto* body = root->AddComponent<engine::BoxCollider>();
    body->SetSize({6, 1.6f, 6.5f});
    SceneObject* sweep = w.Templates().CreateObject("TroopSweep", root);
    sweep->SetLayer(layers::kPlayer);
    auto* trigger = sweep->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(2.5f);
    trigger->SetTrigger(true);

    auto* plane = root->AddComponent<Plane>();
    plane->rigidBody = rb;
    plane->rotateObject = rotate;
    plane->meshParent = mesh;
    plane->jiggleAngle = 12;
    plane->timeToCompleteOneRotation = 0.09f;  // reads as a spinning blur at 120 frames a second
    for (SceneObject* p : model.propellers) plane->propellorObjects.push_back(p);

    root->AddComponent<PlaneInputController>();
    root->AddComponent<PlaneBoundaryController>();
    auto* revive = root->AddComponent<PlaneReviveController>();
    revive->material = model.bodyMaterial;
    root->AddComponent<PlaneInitializer>();
    root->AddComponent<PlaneCameraController>();
    AddWeaponGroups(w, root);
    AddGunSight(w, root);
    AddBombSight(w, root);
    AddPlanePresentation(w, root, rotate, model);
    content.playerPlanes.push_back(root);
  }
}
