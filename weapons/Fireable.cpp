/*
 * Shared base of the weapons: OnStart scales the figures to the level, game events switch CanFire,
 * and a revive silences the weapon before it resumes.
 */
#include "weapons/Fireable.h"

#include <cmath>

#include "engine/core/World.h"
#include "foundation/LevelDataHandler.h"
#include "plane/PlaneReviveController.h"
#include "play/GameManager.h"

// Value 2, scale 0.5 and exponent 2 at level 3 give 2 + 0.5 * 4 = 4. Level 1 adds nothing for a
// positive exponent.
float Fireable::Grown(float value, float scale, float exponent, int level) {
  return value + scale * std::pow(static_cast<float>(level - 1), exponent);
}

void Fireable::OnStart() {
  // Kept until OnDestroy, not OnDisable, so a weapon switched off with its plane still hears the
  // revive.
  if (!reviveToken_) reviveToken_ = PlaneReviveController::OnPlaneRevived.Add(this, [this] { EnableFireAfterDelay(); });
  const int level = LevelDataHandler::GetCurrentLevel();
  FireRate = Grown(FireRate, fireRateGrowthScaleFactor, fireRateExponentialGrowthFactor, level);
  HitDamage = Grown(HitDamage, hitDamageGrowthScaleFactor, hitDamageExponentialGrowthFactor, level);
  Speed = Grown(Speed, speedGrowthScaleFactor, speedExponentialGrowthFactor, level);
  // Must follow the growth above; a rate of 0.2 gives 5 seconds.
  fireTime = 1.f / FireRate;
  nextFireTime = fireFromStart ? fireTime : 0.f;
}

void Fireable::OnEnable() {
  GameManager::OnGameStarted.Add(this, [this] { CanFire = true; });
  GameManager::OnGameWin.Add(this, [this] { CanFire = false; });
  GameManager::OnGameLose.Add(this, [this] { CanFire = false; });
}

void Fireable::OnDisable() {
  GameManager::OnGameStarted.RemoveAll(this);
  GameManager::OnGameWin.RemoveAll(this);
  GameManager::OnGameLose.RemoveAll(this);
}

void Fireable::OnDestroy() {
  if (reviveToken_) PlaneReviveController::OnPlaneRevived.Remove(reviveToken_);
  reviveToken_ = 0;
}

void Fireable::EnableFireAfterDelay() {
  // Silent from the revive on: a weapon switched off with its plane may have missed the loss.
  CanFire = false;
  // The weapon may be destroyed during the delay, so the callback checks a Ref instead of holding
  // `this`.
  engine::Ref<Fireable> self(this);
  GetWorld().Tweens().DelayedCall(
      2.f,
      [self] {
        if (Fireable* f = self.Get()) f->CanFire = true;
      },
      true);
}
