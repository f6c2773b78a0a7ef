#pragma once
// Bursts in the air a few seconds after the drop into a fan of balls around its own velocity,
// unless it hit something first.
#include "weapons/Bomb.h"

class ClusterBomb : public engine::Behaviour<ClusterBomb, Bomb> {
 public:
  float waitForClusterBurst = 3;
  int roundShotCount = 10;
  float damagePerRoundShot = 0;

  void WaitForBurst();
  void BreakIntoClusters();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionBegin(const engine::Collision& collision) override { HitAndVanish(collision, true); }
};
