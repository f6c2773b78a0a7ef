#pragma once
// The engine drone: a looping sound whose pitch follows the climb of the stick (1.2 straight up,
// 0.8 straight down), stopped when the plane explodes and started afresh on revive.
#include "engine/core/Fresh.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/feedback/FeedbackSoundManager.h"

class Plane;
class FixedJoystick;

class PlaneEngineSoundController : public engine::Behaviour<PlaneEngineSoundController> {
 public:
  static constexpr float kPitchPerClimb = 0.2f;

  engine::AudioClipPtr engineAudio;
  engine::SoundOptions playOptions{true, 1, 1, engine::AudioGroup::Sfx, false};
  engine::Fresh<engine::SoundHandle> engineAudioSource;
  engine::Ref<Plane> plane;
  engine::Ref<FixedJoystick> joystick;

  void DisableEngineSound();
  void EnableEngineSound();

  PlaneEngineSoundController() = default;
  // A copy starts silent: the sound belongs to the original.

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  engine::FeedbackSoundManager* Sounds() const;
};
