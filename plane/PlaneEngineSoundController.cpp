/*
 * Keeps one engine sound per plane, held by a handle that is empty while nothing plays. OnStart
 * and a revive start it, an explosion or destruction stops it, and each update bends its pitch
 * from the joystick. The sound manager is fetched from the world at each use and may be absent.
 */
#include "plane/PlaneEngineSoundController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"
#include "plane/FixedJoystick.h"
#include "plane/Plane.h"
#include "plane/PlaneReviveController.h"

engine::FeedbackSoundManager* PlaneEngineSoundController::Sounds() const {
  return GetWorld().GetSubsystem<engine::FeedbackSoundManager>();
}

void PlaneEngineSoundController::OnEnable() {
  plane = GetObject().GetComponent<Plane>();
  if (Plane* p = plane.Get()) p->OnExplode().Add(this, [this] { DisableEngineSound(); });
  // Enemy planes have no revive: another plane's revive must not restart their engine.
  if (GetObject().GetComponent<PlaneReviveController>())
    PlaneReviveController::OnPlaneRevived.Add(this, [this] { EnableEngineSound(); });
}

void PlaneEngineSoundController::OnDisable() {
  if (Plane* p = plane.Get()) p->OnExplode().RemoveAll(this);
  PlaneReviveController::OnPlaneRevived.RemoveAll(this);
}

void PlaneEngineSoundController::OnStart() {
  FixedJoystick* stick = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<FixedJoystick>(stick);
  joystick = stick;
  EnableEngineSound();
}

void PlaneEngineSoundController::OnUpdate() {
  // An empty handle means the engine is stopped, so there is no pitch to set.
  if (!*engineAudioSource) return;
  const FixedJoystick* stick = joystick.Get();
  if (!stick) return;
  // A level stick gives 1.0, and a smoothed y of 0.5 gives 1.1.
  if (engine::FeedbackSoundManager* s = Sounds())
    s->SetPitch(engineAudioSource, 1.f + kPitchPerClimb * stick->LerpInput().y);
}

void PlaneEngineSoundController::DisableEngineSound() {
  if (engine::FeedbackSoundManager* s = Sounds()) s->Stop(engineAudioSource);
  // Clearing the handle makes OnUpdate skip the pitch until EnableEngineSound stores a new one.
  engineAudioSource = engine::SoundHandle{};
}

void PlaneEngineSoundController::EnableEngineSound() {
  engine::FeedbackSoundManager* s = Sounds();
  if (!s) return;
  if (*engineAudioSource) s->Stop(engineAudioSource);  // never two drones for one plane
  engineAudioSource = s->Play(engineAudio, playOptions);
}

void PlaneEngineSoundController::OnDestroy() { DisableEngineSound(); }
