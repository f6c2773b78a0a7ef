/*
 * Collects a plane's guns under one object and switches them off and on with the plane's fate.
 * OnEnable ties the explosion to DisableGunners and the revival to EnableGunners, and OnDisable
 * unties both.
 */
#include "weapons/MultipleGunController.h"

#include "engine/core/SceneObject.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "weapons/Gunner.h"

void MultipleGunController::AddGunner(Gunner* gunner) {
  if (!gunner) return;
  gunner->GetTransform().SetParent(&GetTransform(), true);
  gunner->SetRaycastOriginPointTransform(&GetObject());
  gunners.emplace_back(gunner);
}

void MultipleGunController::DisableGunners() {
  for (auto& g : gunners)
    if (Gunner* gun = g.Get()) gun->GetObject().SetActive(false);
}

void MultipleGunController::EnableGunners() {
  for (auto& g : gunners)
    if (Gunner* gun = g.Get()) gun->GetObject().SetActive(true);
}

void MultipleGunController::OnEnable() {
  plane = GetObject().GetComponentInParent<Plane>(true);
  if (Plane* p = plane.Get()) p->OnExplode().Add(this, [this] { DisableGunners(); });
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { EnableGunners(); });
}

// The handlers capture this object and are keyed by it, so both must go here or they could still
// run after it is gone.
void MultipleGunController::OnDisable() {
  if (Plane* p = plane.Get()) p->OnExplode().RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
}
