/*
 * Flies an enemy plane and runs its engine sound and guns. The input controller moves the plane
 * straight ahead once the game has started, then after a random delay adds a loop step each frame.
 * The loop's heading is also the input the sound controller reads to bend the engine pitch. The
 * initializer sets health at creation, while the other components gather what they need in
 * OnStart.
 */
#include "enemies/EnemyPlane.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "foundation/ServiceLocator.h"
#include "plane/Plane.h"
#include "play/GameManager.h"
#include "weapons/Fireable.h"
#include "weapons/Gunner.h"

using engine::Vec2;
using engine::Vec3;

// Scaled at creation, so the registry counts the grown figure.
void EnemyPlaneInitializer::OnCreate() {
  Plane* p = GetObject().GetComponent<Plane>();
  plane = p;
  maxHealth = Fireable::Grown(maxHealth, healthGrowthScaleFactor, healthExponentialGrowthFactor,
                              LevelDataHandler::GetCurrentLevel());
  if (!p) return;
  // Both figures are set, so the plane starts with full health at the scaled maximum.
  p->SetMaxHealth(maxHealth);
  p->SetCurrentHealth(maxHealth);
}

void EnemyPlaneInputController::OnStart() {
  plane = GetObject().GetComponent<Plane>();
  GameManager* gm = nullptr;
  ServiceLocator::ForSceneOf(*this)->TryGet<GameManager>(gm);
  gameManager = gm;
  if (Plane* p = plane.Get()) p->SetMoveSpeed(speedInput);
  // Up to half a second of straight flight, drawn per plane, so planes that start together do not
  // loop in step.
  firstTimeRandomDelay = engine::Random::Range(0.f, 0.5f);
}

// The heading turns at 3 radians per second, so one full loop takes 2π / 3, about 2.1 seconds.
Vec2 EnemyPlaneInputController::LoopInput(float t) { return {std::cos(3.f * t), std::sin(3.f * t)}; }

void EnemyPlaneInputController::OnUpdate() {
  Plane* p = plane.Get();
  const GameManager* gm = gameManager.Get();
  if (!p || !gm || !gm->GameStarted() || p->CurrentHealth() <= 0 || p->IsCollided) return;
  engine::Transform& t = p->GetTransform();
  p->Move(t.Position() + t.Forward() * p->MoveSpeed() * GetWorld().GetTime().deltaTime);
  if (firstTimeRandomDelay <= 0) {
    LoopStep();
  } else if (isDelayEnd) {
    // Cleared so that the following frames do not schedule the call again. Once it runs, the delay
    // becomes 0 and the branch above takes over every frame.
    isDelayEnd = false;
    // The plane may be destroyed during the delay, so the callback holds a reference and checks
    // it.
    engine::Ref<EnemyPlaneInputController> self(this);
    GetWorld().Tweens().DelayedCall(firstTimeRandomDelay, [self] {
      EnemyPlaneInputController* c = self.Get();
      if (!c) return;
      c->LoopStep();
      c->isDelayEnd = true;
      c->firstTimeRandomDelay = 0;
    }, true);
  }
}

// The plane is moved a second time here, after the turn, so a loop runs at twice MoveSpeed.
void EnemyPlaneInputController::LoopStep() {
  Plane* p = plane.Get();
  if (!p) return;
  moveInput = LoopInput(elapsed);
  // Negated because a negative turn about X lifts the nose: input (1, 0) flies level, and (0, 1)
  // gives -90 degrees, straight up.
  const float angle = -std::atan2(moveInput.y, moveInput.x) * engine::math::kRad2Deg;
  p->Rotate(engine::math::Euler(angle, 0, 0));
  engine::Transform& t = p->GetTransform();
  p->Move(t.Position() + t.Forward() * p->MoveSpeed() * GetWorld().GetTime().deltaTime);
  // Advanced after use, so the first step is taken at time 0, in level flight.
  elapsed += GetWorld().GetTime().deltaTime;
}

// ---- Engine drone ----

void EnemyPlaneEngineSoundController::OnEnable() {
  Plane* p = GetObject().GetComponent<Plane>();
  plane = p;
  if (p) p->OnExplode().Add(this, [this] { DisableEngineSound(); });
}

void EnemyPlaneEngineSoundController::OnDisable() {
  if (Plane* p = plane.Get()) p->OnExplode().RemoveAll(this);
  DisableEngineSound();
}

void EnemyPlaneEngineSoundController::OnStart() {
  enemyPlaneInputController = GetObject().GetComponent<EnemyPlaneInputController>();
  if (auto* sound = GetWorld().GetSubsystem<engine::FeedbackSoundManager>())
    engineAudioSource = sound->Play(engineAudio, playOptions);
}

float EnemyPlaneEngineSoundController::Pitch() const {
  const EnemyPlaneInputController* input = enemyPlaneInputController.Get();
  // Ranges from 0.8 in a vertical dive to 1.2 in a vertical climb, and stays at 1 without an input
  // controller.
  return 1.f + 0.2f * (input ? input->MoveInput().y : 0.f);
}

void EnemyPlaneEngineSoundController::OnUpdate() {
  if (!engineAudioSource) return;
  if (auto* sound = GetWorld().GetSubsystem<engine::FeedbackSoundManager>()) sound->SetPitch(engineAudioSource, Pitch());
}

void EnemyPlaneEngineSoundController::DisableEngineSound() {
  if (!engineAudioSource) return;
  if (auto* sound = GetWorld().GetSubsystem<engine::FeedbackSoundManager>()) sound->Stop(engineAudioSource);
  // Clearing the handle stops the pitch updates and makes a second call, such as disabling after
  // an explosion, do nothing.
  engineAudioSource = {};
}

// ---- Guns ----

void EnemyGunController::OnStart() {
  gunners.clear();
  for (Gunner* g : GetObject().GetComponentsInChildren<Gunner>(true)) {
    // Each gun's raycast starts from the plane's own object, not from the child that carries the
    // gun.
    g->SetRaycastOriginPointTransform(&GetObject());
    gunners.emplace_back(g);
  }
}
