#pragma once
// Scatters a spray of balls upwards where it goes off, whatever its own motion was.
#include "weapons/Bomb.h"

class HeavyBomb : public engine::Behaviour<HeavyBomb, Bomb> {
 public:
  int roundShotCount = 10;
  float damagePerRoundShot = 0;

  void BreakIntoClusters();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionBegin(const engine::Collision& collision) override { HitAndVanish(collision, true); }
};
