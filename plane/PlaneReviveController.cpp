/*
 * Restores a plane's health, flags, position and control, then starts a grace period and tells
 * listeners. During it the body is kinematic, the material transparent and steering off, while
 * movement input stays as it was, so the plane climbs.
 */
#include "plane/PlaneReviveController.h"

#include "engine/core/SceneObject.h"
#include "plane/Plane.h"
#include "plane/PlaneInputController.h"

void PlaneReviveController::OnCreate() {
  plane = GetObject().GetComponent<Plane>();
  rb = GetObject().GetComponent<engine::Rigidbody>();
  planeInputController = GetObject().GetComponent<PlaneInputController>();
  // Saved before any transparency is applied, since SetTransparentMode builds its colours from it.
  if (material) originalColor = material->GetColor();
}

void PlaneReviveController::Revive() {
  Plane* p = plane.Get();
  if (!p) return;
  p->SetCurrentHealth(p->MaxHealth());
  engine::Transform& t = p->GetTransform();
  t.SetPosition(t.Position() + engine::Vec3(0, 20, 0));
  t.SetRotation(engine::math::Identity());
  p->SetIsGrounded(false);
  p->SetIsExploded(false);
  p->GainControl();
  StartRoutine(Grace());
  OnPlaneRevived.Raise();
}

engine::Routine PlaneReviveController::Grace() {
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  SetTransparentMode(true);
  // Otherwise the stick would overwrite the nose-up heading set next.
  if (PlaneInputController* input = planeInputController.Get()) input->isRotationInputEnabled = false;
  if (Plane* p = plane.Get()) p->GetTransform().SetForward({0, 1, 0});
  co_await engine::RealSeconds(2.f);
  if (PlaneInputController* input = planeInputController.Get()) input->isRotationInputEnabled = true;
  SetTransparentMode(false);
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(false);
}

void PlaneReviveController::SetTransparentMode(bool isTransparent) {
  if (!material) return;
  engine::SetSurfaceTransparent(*material, isTransparent);
  // Starting from the saved colour means repeated calls cannot build up changes.
  engine::Vec4 c = originalColor;
  if (isTransparent) c.w = 0.25f;  // alpha
  material->SetColor(c);
}
