#pragma once
// An enemy plane is a Plane driven by these components: health scaled by level at creation, a short
// straight run and then vertical loops for the rest of its life, an engine drone whose pitch follows
// the climb, and forward guns that fire whenever the player crosses their line.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/feedback/FeedbackSoundManager.h"

class Plane;
class GameManager;
class Gunner;

class EnemyPlaneInitializer : public engine::Behaviour<EnemyPlaneInitializer> {
 public:
  engine::Ref<Plane> plane;
  float maxHealth = 60;
  float healthGrowthScaleFactor = 0, healthExponentialGrowthFactor = 0;

  void OnCreate() override;
};

class EnemyPlaneInputController : public engine::Behaviour<EnemyPlaneInputController> {
 public:
  engine::Ref<Plane> plane;
  engine::Ref<GameManager> gameManager;
  float speedInput = 15;
  float elapsed = 0;
  float firstTimeRandomDelay = 0;
  bool isDelayEnd = true;

  engine::Vec2 MoveInput() const { return moveInput; }
  // The loop's heading after `elapsed` seconds of looping: (cos 3t, sin 3t).
  static engine::Vec2 LoopInput(float elapsed);
  void LoopStep();

  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Vec2 moveInput{0};
};

class EnemyPlaneEngineSoundController : public engine::Behaviour<EnemyPlaneEngineSoundController> {
 public:
  engine::AudioClipPtr engineAudio;
  engine::SoundOptions playOptions{true, 0.5f};
  engine::SoundHandle engineAudioSource;
  engine::Ref<Plane> plane;
  engine::Ref<EnemyPlaneInputController> enemyPlaneInputController;

  void DisableEngineSound();
  float Pitch() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
};

class EnemyGunController : public engine::Behaviour<EnemyGunController> {
 public:
  std::vector<engine::Ref<Gunner>> gunners;
  void OnStart() override;
};
