/*
 * Chooses which virtual camera is live, shakes it, and pulls the forward camera back when a level
 * ends. SwitchCameraFocus also picks the camera that ShakeCamera and OnUpdate act on, so a shake
 * before the first forward or backward switch does nothing. Win and lose events start the
 * pull-back, and a revive cancels it.
 */
#include "plane/CameraManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"

using engine::VirtualCamera;

namespace {
void Enable(const engine::Ref<VirtualCamera>& c, bool on) {
  if (VirtualCamera* v = c.Get()) v->SetEnabled(on);
}
}  // namespace

void CameraManager::OnCreate() {
  ServiceLocator::ForSceneOf(*this)->Register<CameraManager>(this);
  // These Refs are copied once, so giving the manager another camera later does not redirect the
  // shake.
  forwardVirtualCameraChannelPerlin = forwardVirtualCamera;
  backwardVirtualCameraChannelPerlin = backwardVirtualCamera;
}

void CameraManager::OnEnable() {
  // The handlers capture this and are registered under it, so OnDisable can remove them by owner.
  // Each Add needs its RemoveAll there, or enabling again would register a second handler.
  GameManager::OnGameWin.Add(this, [this] { MoveCamera(); });
  GameManager::OnGameLose.Add(this, [this] { MoveCamera(); });
  PlaneReviveController::OnPlaneRevived.Add(this, [this] { StopMovingCamera(); });
}

void CameraManager::OnDisable() {
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
}

void CameraManager::SetFollowTarget(engine::SceneObject* target) {
  // Looping over addresses reaches the members themselves without copying the Refs.
  for (auto* c : {&forwardVirtualCamera, &backwardVirtualCamera, &gameStartVirtualCamera})
    if (VirtualCamera* v = c->Get()) v->SetFollow(target);
}

void CameraManager::SwitchCameraFocus(CameraType d) {
  // Asking for the current direction again changes nothing, so a running shake is not cut.
  if (d == currentCameraFocusDirection) return;
  // OnUpdate fades only the current camera, so the one being left would keep its noise for good. A
  // shake with time remaining carries on in the newly chosen camera.
  if (VirtualCamera* cur = currentVirtualCameraChannelPerlin.Get(); cur && cur->noise.amplitudeGain > 0)
    cur->noise.amplitudeGain = 0;
  switch (d) {
    // The start camera does not become the shake target; the earlier choice stays.
    case CameraType::GameStart:
      Enable(gameStartVirtualCamera, true);
      Enable(forwardVirtualCamera, false);
      Enable(backwardVirtualCamera, false);
      break;
    case CameraType::Forward:
      if (gameStartVirtualCamera && gameStartVirtualCamera->Enabled()) Enable(gameStartVirtualCamera, false);
      Enable(forwardVirtualCamera, true);
      Enable(backwardVirtualCamera, false);
      currentVirtualCameraChannelPerlin = forwardVirtualCameraChannelPerlin;
      break;
    case CameraType::Backward:
      if (gameStartVirtualCamera && gameStartVirtualCamera->Enabled()) Enable(gameStartVirtualCamera, false);
      Enable(backwardVirtualCamera, true);
      Enable(forwardVirtualCamera, false);
      currentVirtualCameraChannelPerlin = backwardVirtualCameraChannelPerlin;
      break;
    case CameraType::None: break;
  }
  currentCameraFocusDirection = d;
}

void CameraManager::ShakeCamera(float intensity, float time) {
  VirtualCamera* cur = currentVirtualCameraChannelPerlin.Get();
  if (!cur) return;  // nothing selected yet to shake
  cur->noise.amplitudeGain = intensity;
  startingIntensity = intensity;
  // The total is kept beside the countdown so OnUpdate can work out the fraction done. The time
  // must be above zero for the fade to run.
  shakeTimerTotal = shakeTimer = time;
}

void CameraManager::OnUpdate() {
  if (shakeTimer <= 0) return;
  shakeTimer -= GetWorld().GetTime().deltaTime;
  if (VirtualCamera* cur = currentVirtualCameraChannelPerlin.Get()) {
    // Intensity 4 over 2 s with 0.5 s left gives done = 0.75 and a gain of 1. On the frame that
    // takes the timer past zero, the clamp gives exactly 1, so the gain ends at 0.
    const float done = shakeTimerTotal > 0 ? std::clamp(1.f - shakeTimer / shakeTimerTotal, 0.f, 1.f) : 1.f;
    cur->noise.amplitudeGain = startingIntensity * (1.f - done);
  }
}

void CameraManager::MoveCamera() {
  Enable(forwardVirtualCamera, true);
  Enable(backwardVirtualCamera, false);
  engine::Ref<VirtualCamera> cam = forwardVirtualCamera;
  if (!cam) return;
  // The delayed call captures the world and a Ref, not this, so it does not rely on the manager
  // still existing.
  engine::World* world = &GetWorld();
  // The end is taken now: the camera keeps following the plane during the one-second wait.
  const float endZ = cam->GetObject().GetTransform().Position().z - 200.f;
  world->Tweens().DelayedCall(1.f, [world, cam, endZ] {
    VirtualCamera* v = cam.Get();
    if (!v) return;
    engine::SceneObject* o = &v->GetObject();
    engine::Ref<engine::SceneObject> obj(o);
    world->Tweens()
        .To<float>([obj] { return obj ? obj->GetTransform().Position().z : 0.f; },
                   [obj](const float& z) {
                     if (engine::SceneObject* x = obj.Get()) {
                       // The position is read afresh on each tick and only z replaced, so x and y
                       // changes made elsewhere survive.
                       engine::Vec3 p = x->GetTransform().Position();
                       p.z = z;
                       x->GetTransform().SetPosition(p);
                     }
                   },
                   endZ, 20.f)
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(o)
        .SetLink([obj] { return static_cast<bool>(obj); });
  }).SetTarget(&cam->GetObject());
}

void CameraManager::StopMovingCamera() {
  // The waiting call and the 20-second move both have the camera's object as target, so this stops
  // whichever is pending. The camera is not moved back.
  if (VirtualCamera* v = forwardVirtualCamera.Get()) GetWorld().Tweens().KillAll(&v->GetObject());
}
