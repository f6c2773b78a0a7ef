#include "enemies/WreckSettleController.h"

#include <vector>

#include "enemies/IExplodable.h"
#include "enemies/VehiclePart.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

void WreckSettleController::OnEnable() {
  IExplodable* e = GetObject().GetComponent<IExplodable>();
  explodable_ = e;
  if (e) e->OnExplode().Add(this, [this] { Settle(); });
}

void WreckSettleController::OnDisable() {
  if (IExplodable* e = explodable_.Get()) e->OnExplode().RemoveAll(this);
}

void WreckSettleController::Settle() {
  if (engine::BoxCollider* box = body.Get(); box && wreckSize.y > 0) {
    box->SetSize(wreckSize);
    box->SetCenter(wreckCenter);
  }
  // Whatever held it up may go in the same blast (a building wrecks its roof's vehicles first),
  // so look for support from the next frame on.
  falling_ = true;
  speed_ = 0.f;
  SetFrameCallsPaused(false);
}

void WreckSettleController::OnUpdate() {
  if (!falling_) {
    SetFrameCallsPaused(true);  // until a blast wrecks it
    return;
  }
  auto* physics = GetWorld().GetSubsystem<engine::PhysicsWorld>();
  const float dt = GetWorld().GetTime().deltaTime;
  if (!physics || dt <= 0) return;
  const engine::Vec3 at = GetTransform().Position();
  // From inside its own box (which a ray starting there does not see) down to what is below.
  const float half = wreckSize.y * 0.5f;
  const engine::Vec3 from = at + engine::Vec3(0, wreckCenter.y, 0);
  speed_ = *speed_ + gravity * dt;
  const float step = *speed_ * dt;
  auto hit = physics->Raycast(from, {0, -1, 0}, half + step + 200.f, supportLayers);
  const float gap = hit ? hit->distance - half : 1e9f;
  if (gap <= step) {
    Drop(std::max(gap, 0.f));
    falling_ = false;
  } else if (at.y - step < lowestY) {
    falling_ = false;
  } else {
    Drop(step);
  }
}

// The parts already flung off are free bodies under the root: they keep their place.
void WreckSettleController::Drop(float dy) {
  if (dy <= 0) return;
  struct Pose {
    engine::Transform* t;
    engine::Vec3 position;
    engine::Quat rotation;
  };
  std::vector<Pose> loose;
  for (VehiclePart* p : GetObject().GetComponentsInChildren<VehiclePart>(true))
    if (p->isLaunched) loose.push_back({&p->GetTransform(), p->GetTransform().Position(), p->GetTransform().Rotation()});
  GetTransform().SetPosition(GetTransform().Position() - engine::Vec3(0, dy, 0));
  for (const Pose& p : loose) {
    p.t->SetPosition(p.position);
    p.t->SetRotation(p.rotation);
  }
}

void WreckLandingController::OnEnable() {
  part_ = GetObject().GetComponent<VehiclePart>();
  Plane* p = GetObject().GetComponent<Plane>();
  plane_ = p;
  if (!p) return;
  p->OnGrounded().Add(this, [this] { Land(); });
  if (GetObject().GetComponent<PlaneReviveController>()) PlaneReviveController::OnPlaneRevived.Add(this, [this] { Revived(); });
}

void WreckLandingController::OnDisable() {
  if (Plane* p = plane_.Get()) p->OnGrounded().RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
}

void WreckLandingController::OnCollisionBegin(const engine::Collision&) {
  if (const VehiclePart* p = part_.Get(); p && p->isLaunched && !landed_) Land();
}

void WreckLandingController::Land() {
  landed_ = true;
  for (auto& ref : intactColliders)
    if (engine::Collider* c = ref.Get()) c->SetEnabled(false);
  if (layer < 0) return;
  std::vector<engine::Collider*> colliders;
  GetObject().GetComponentsInChildren<engine::Collider>(colliders, true);
  for (engine::Collider* c : colliders) {
    if (c->IsTrigger()) continue;
    bool ownBody = true;  // not a collider of another body riding along (a rack's missile)
    for (const engine::SceneObject* x = &c->GetObject(); x && x != &GetObject(); x = x->Parent())
      if (x->GetComponent<engine::Rigidbody>()) ownBody = false;
    if (ownBody) c->GetObject().SetLayer(layer);
  }
}

void WreckLandingController::Revived() {
  if (!landed_) return;
  landed_ = false;
  for (auto& ref : intactColliders)
    if (engine::Collider* c = ref.Get()) c->SetEnabled(true);
}
