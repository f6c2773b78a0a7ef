/*
 * Drives the shared CameraManager on behalf of the plane it sits on. OnStart looks up the manager,
 * makes this object the follow target and selects the start view. While the game runs, each update
 * chooses a view by heading; a win clears the follow target.
 */
#include "plane/PlaneCameraController.h"

#include "engine/core/SceneObject.h"
#include "foundation/ServiceLocator.h"
#include "plane/CameraManager.h"
#include "plane/Plane.h"
#include "play/GameManager.h"

void PlaneCameraController::OnEnable() { GameManager::OnGameWin.Add(this, [this] { StopFollow(); }); }
void PlaneCameraController::OnDisable() { GameManager::OnGameWin.RemoveAll(this); }

void PlaneCameraController::OnStart() {
  plane = GetObject().GetComponent<Plane>();
  ServiceLocator* reg = ServiceLocator::ForSceneOf(*this);
  GameManager* gm = nullptr;
  CameraManager* cm = nullptr;
  reg->TryGet<GameManager>(gm);
  reg->TryGet<CameraManager>(cm);
  gameManager = gm;
  cameraManager = cm;
  if (cm) {
    cm->SetFollowTarget(&GetObject());
    cm->SwitchCameraFocus(CameraType::GameStart);
  }
  if (Plane* p = plane.Get()) p->OnGrounded().Add(this, [this] { PlayCameraShake(); });
}

void PlaneCameraController::OnDestroy() {
  // Added in OnStart rather than OnEnable, so it is removed here and survives a disable.
  if (Plane* p = plane.Get()) p->OnGrounded().RemoveAll(this);
}

void PlaneCameraController::OnUpdate() {
  const GameManager* gm = gameManager.Get();
  if (gm && gm->GameStarted() && !gm->GameOver()) ChangeCameraPositinToDirection();
}

void PlaneCameraController::ChangeCameraPositinToDirection() {
  const Plane* p = plane.Get();
  CameraManager* cm = cameraManager.Get();
  // At zero health the last chosen view stays, however the wreck turns.
  if (!p || !cm || p->CurrentHealth() <= 0) return;
  // A forward z of 0.1 picks Forward; exactly 0, as when pointing straight up, picks Backward.
  cm->SwitchCameraFocus(p->GetTransform().Forward().z > 0 ? CameraType::Forward : CameraType::Backward);
}

void PlaneCameraController::StopFollow() {
  if (CameraManager* cm = cameraManager.Get()) cm->SetFollowTarget(nullptr);
}

void PlaneCameraController::PlayCameraShake() {
  CameraManager* cm = nullptr;
  if (ServiceLocator::ForSceneOf(*this)->TryGet<CameraManager>(cm) && cm) cm->ShakeCamera(7.5f, 0.5f);
}
