#pragma once
// A bomb falls under gravity with the plane's speed along the plane's nose, turned to its path
// every physics step. A normal bomb hurts what it hits, or, on the ground, the troops around it.
#include "engine/core/Layers.h"
#include "plane/IRotatable.h"
#include "weapons/Launchable.h"

class ObjectPooler;

class Bomb : public Launchable, public IRotatable {
 public:
  engine::LayerMask troopsLayer = 0;

  float RotateSpeed() const override { return rotateSpeed_; }
  void Rotate(const engine::Quat& targetRotation) override;
  void Launch(const engine::Vec3& launchVelocity) override;
  void OnFixedUpdate() override;

  // Radius of the ground burst that takes troops down.
  static constexpr float kTroopBlastRadius = 5.f;

 protected:
  Bomb() = default;
  Bomb(const Bomb&) = default;
  void TurnToFlightPath();
  // Explodes, hurts what was hit (or the troops around a ground impact when `searchGround`) and
  // switches the bomb off. A bomb that has already gone off ignores further contacts.
  void HitAndVanish(const engine::Collision& collision, bool searchGround);
  ObjectPooler* Pooler() const;

 private:
  float rotateSpeed_ = 10;
};

class NormalBomb : public engine::Behaviour<NormalBomb, Bomb> {
 public:
  void OnCollisionBegin(const engine::Collision& collision) override { HitAndVanish(collision, true); }
};
