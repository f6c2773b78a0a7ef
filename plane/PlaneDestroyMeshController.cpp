/*
 * Swaps or recolours plane meshes on a crash and undoes it on a revive. Both components find the
 * Plane among their parents in OnEnable and share Watch and Unwatch for their subscriptions. One
 * shows a separate wreck mesh with its colliders; the other blackens existing renderers and
 * remembers their shared materials for the way back.
 */
#include "plane/PlaneDestroyMeshController.h"

#include "enemies/DamageReactions.h"

#include <functional>

#include "engine/core/SceneObject.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"

namespace {
const engine::Vec4 kWhite{1, 1, 1, 1};

// Subscribes `onGrounded` to the plane's crash and, for the player's plane, `onRevived` to the revive.
bool Watch(const void* owner, Plane* plane, std::function<void()> onGrounded, std::function<void()> onRevived) {
  // Without a plane nothing is subscribed and the caller is marked as an enemy.
  if (!plane) return true;
  plane->OnGrounded().Add(owner, std::move(onGrounded));
  // OnPlaneRevived is one static event for all planes, so an enemy wreck listening to it would be
  // restored when the player revives. Having no revive controller is what marks an enemy.
  const bool enemy = plane->GetObject().GetComponent<PlaneReviveController>() == nullptr;
  if (!enemy) PlaneReviveController::OnPlaneRevived.Add(owner, std::move(onRevived));
  return enemy;
}

void Unwatch(const void* owner, Plane* plane) {
  if (plane) plane->OnGrounded().RemoveAll(owner);
  PlaneReviveController::OnPlaneRevived.RemoveAll(owner);
}
}  // namespace

void PlaneDestroyMeshController::OnEnable() {
  plane = GetObject().GetComponentInParent<Plane>();
  isEnemyPlane = Watch(this, plane.Get(), [this] { ChangeMesh(); }, [this] { ResetMesh(); });
}

void PlaneDestroyMeshController::OnDisable() { Unwatch(this, plane.Get()); }

void PlaneDestroyMeshController::OnStart() {
  meshRenderer = GetObject().GetComponent<engine::MeshRenderer>();
  // The wreck stays hidden, and its colliders off, until ChangeMesh turns both on.
  if (engine::MeshRenderer* r = meshRenderer.Get()) r->SetEnabled(false);
  std::vector<engine::Collider*> own;
  GetObject().GetComponents<engine::Collider>(own);
  colliders.clear();
  for (engine::Collider* c : own) colliders.emplace_back(c);
  SetColliders(false);
}

void PlaneDestroyMeshController::SetColliders(bool on) {
  for (auto& c : colliders)
    if (engine::Collider* x = c.Get()) x->SetEnabled(on);
}

void PlaneDestroyMeshController::ChangeMesh() {
  if (engine::MeshRenderer* r = meshRenderer.Get()) {
    r->SetEnabled(true);
    r->GetMaterial()->SetColor(kWreckColor);
  }
  for (auto& m : meshRenderesToDisable)
    if (engine::MeshRenderer* r = m.Get()) r->SetEnabled(false);
  SetColliders(true);
}

void PlaneDestroyMeshController::ResetMesh() {
  if (engine::MeshRenderer* r = meshRenderer.Get()) {
    r->SetEnabled(false);
    r->GetMaterial()->SetColor(kWhite);
  }
  for (auto& m : meshRenderesToDisable)
    if (engine::MeshRenderer* r = m.Get()) r->SetEnabled(true);
  SetColliders(false);
}

void PlaneDestroyMeshMaterialController::OnEnable() {
  plane = GetObject().GetComponentInParent<Plane>();
  isEnemyPlane = Watch(this, plane.Get(), [this] { ChangeMeshMaterialColor(); }, [this] { ResetMeshMaterialColor(); });
}

void PlaneDestroyMeshMaterialController::OnDisable() { Unwatch(this, plane.Get()); }

void PlaneDestroyMeshMaterialController::ChangeMeshMaterialColor() {
  // Filled only when empty, so a second crash before a revive keeps the materials saved by the
  // first.
  if (original_->empty()) {
    original_->reserve(meshRenderersToChangeColor.size());
    for (auto& m : meshRenderersToChangeColor) {
      engine::MeshRenderer* r = m.Get();
      // A null entry marks a missing renderer or one that already has its own material. It is
      // still pushed so that indices match the renderer list: with the second of three owning its
      // material, the list is A, null, C, and a revive returns A and C and paints the second
      // white.
      original_->push_back(r && !r->HasOwnMaterial() ? r->SharedMaterial() : nullptr);
    }
  }
  for (auto& m : meshRenderersToChangeColor)
    if (engine::MeshRenderer* r = m.Get()) r->GetMaterial()->SetColor(kWreckColor);
}

void PlaneDestroyMeshMaterialController::ResetMeshMaterialColor() {
  // Back to the material it was drawn with: tinted models keep their colours and the revive's
  // see-through look (set on that shared material) reaches them again. Without one: white.
  for (size_t i = 0; i < meshRenderersToChangeColor.size(); ++i) {
    engine::MeshRenderer* r = meshRenderersToChangeColor[i].Get();
    if (!r) continue;
    if (i < original_->size() && (*original_)[i]) {
      r->SetSharedMaterial((*original_)[i]);
    } else {
      r->GetMaterial()->SetColor(kWhite);
    }
  }
  // Emptied so that the next crash saves the materials afresh.
  original_->clear();
}
