/*
 * Flies the plane from the joystick: each update first turns it to the stick's smoothed direction,
 * then moves it along its forward axis. OnStart finds the plane and joystick, and without either
 * the update does nothing. A win or loss takes the stick from the player, and a revive hands it
 * back.
 */
#include "plane/PlaneInputController.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"

void PlaneInputController::OnEnable() {
  GameManager::OnGameWin.Add(this, [this] { DisableControls(); });
  GameManager::OnGameLose.Add(this, [this] { DisableControls(); });
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { EnableControls(); });
}

void PlaneInputController::OnDisable() {
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
}

void PlaneInputController::OnStart() {
  plane = GetObject().GetComponent<Plane>();
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*this);
  FixedJoystick* j = nullptr;
  GameManager* gm = nullptr;
  reg->TryGet<FixedJoystick>(j);
  reg->TryGet<GameManager>(gm);
  joystick = j;
  gameManager = gm;
}

void PlaneInputController::OnUpdate() {
  Plane* p = plane.Get();
  FixedJoystick* j = joystick.Get();
  if (!p || !j) return;
  if (isRotationInputEnabled) {
    engine::Vec2 d = j->GetLerpedDirection(p->RotateSpeed());
    // A stick at (1, 0) gives 0 degrees, level flight; (0, 1) gives 90, passed on as -90 about x,
    // which is nose up.
    const float alpha = std::atan2(d.y, d.x) * engine::math::kRad2Deg;
    p->Rotate(engine::math::Euler(-alpha, 0, 0));
  }
  if (isMoveInputEnabled) {
    engine::Transform& t = p->GetTransform();
    // At speed 20, a frame of 0.05 seconds moves the plane 1 unit.
    p->Move(t.Position() + t.Forward() * p->MoveSpeed() * GetWorld().GetTime().deltaTime);
  }
}

void PlaneInputController::DisableControls() {
  if (FixedJoystick* j = joystick.Get()) {
    // The move flag is untouched, so the plane flies on, steering towards level.
    j->SetInputDirection({1, 0});
    j->DisableAccess();
  }
}

void PlaneInputController::EnableControls() {
  if (FixedJoystick* j = joystick.Get()) {
    j->GetObject().SetActive(true);
    j->EnableAccess();
    j->SetInputDirection({0, 1});
    // The smoothed direction is set too, so it does not ease in from its old value.
    j->SetLerpInputDirection({0, 1});
  }
}
