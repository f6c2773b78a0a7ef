#pragma once
// One ball of a cluster or heavy bomb: it hurts what it hits, or the troops right around it.
#include "engine/core/Layers.h"
#include "weapons/Launchable.h"

class RoundShot : public engine::Behaviour<RoundShot, Launchable> {
 public:
  engine::LayerMask troopsLayer = 0;
  static constexpr float kTroopBlastRadius = 2.f;

  void Launch(const engine::Vec3& launchVelocity) override;
  void OnCollisionBegin(const engine::Collision& collision) override;
};
