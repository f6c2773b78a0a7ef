#pragma once
// The rate-limited weapon every gun, bomber, launcher and rifle is built on: its numbers grow with
// the campaign level, it is switched on by the level start and off by its end, and it resumes
// two seconds after a revive.
#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Fireable : public engine::Component {
 public:
  float FireRate = 0.2f;  // shots per second
  float HitDamage = 0.5f;
  float Speed = 0;  // projectile speed
  bool fireFromStart = false;
  float fireRateGrowthScaleFactor = 0, fireRateExponentialGrowthFactor = 0;
  float hitDamageGrowthScaleFactor = 0, hitDamageExponentialGrowthFactor = 0;
  float speedGrowthScaleFactor = 0, speedExponentialGrowthFactor = 0;
  bool CanFire = false;

  float FireTime() const { return fireTime; }
  float NextFireTime() const { return nextFireTime; }

  virtual engine::Event<>& OnFire() = 0;
  virtual void Fire() = 0;
  void ToggleFire(bool toggle) { CanFire = toggle; }
  void EnableFireAfterDelay();

  // v + s * (L - 1)^e, with 0^0 = 1.
  static float Grown(float value, float scale, float exponent, int level);

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnDestroy() override;

 protected:
  Fireable() = default;

  float fireTime = 0;
  float nextFireTime = 0;  // time gathered since the last shot

 private:
  engine::Fresh<engine::EventToken> reviveToken_;
};
