#pragma once
// Lies where it lands and goes off, with the troops, once one of them comes within reach.
#include "weapons/Bomb.h"

class MineBomb : public engine::Behaviour<MineBomb, Bomb> {
 public:
  bool isGrounded = false;
  static constexpr float kTriggerRadius = 2.f;

  void Launch(const engine::Vec3& launchVelocity) override;
  void OnFixedUpdate() override;
  void OnCollisionBegin(const engine::Collision& collision) override;

 private:
  engine::Routine Watch();
  bool watching_ = false;
};
