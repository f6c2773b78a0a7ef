/*
 * Parents itself to the player's plane when the builder announces it, then turns its mesh to the
 * stick's direction each frame. The stick is looked up once at start; without it or the mesh
 * nothing turns.
 */
#include "play/TutorialPlaneController.h"

#include "foundation/ServiceLocator.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"
#include "plane/PlaneBuilder.h"

void TutorialPlaneController::OnEnable() {
  PlaneBuilder::OnBuiltPlane.Add(this, [this](Plane* p) { AttachTo(p); });
}

void TutorialPlaneController::OnDisable() { PlaneBuilder::OnBuiltPlane.RemoveAll(this); }

void TutorialPlaneController::AttachTo(Plane* builtPlane) {
  plane = builtPlane;
  // A null plane clears the reference but leaves the current parent in place.
  if (!builtPlane) return;
  engine::Transform& t = GetTransform();
  t.SetParent(&builtPlane->GetTransform(), false);
  t.SetLocalPosition({0, 0, 0});
}

void TutorialPlaneController::OnStart() {
  FixedJoystick* stick = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<FixedJoystick>(stick);
  joystick = stick;
}

void TutorialPlaneController::OnUpdate() {
  const FixedJoystick* stick = joystick.Get();
  engine::SceneObject* mesh = meshParentTransform.Get();
  if (!stick || !mesh) return;
  const engine::Vec2 d = stick->Direction();
  // No direction yet (or a centred stick): keep the last heading rather than snap to a default.
  if (glm::length(d) < 1e-6f) return;
  // Stick x becomes world Z and stick y stays height: (1, 0) faces +Z, (0, 1) straight up.
  mesh->GetTransform().SetForward({0, d.y, d.x});
}
