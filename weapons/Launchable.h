#pragma once
// Everything launched: bombs, their shrapnel, missiles and the parts thrown off wrecks. An
// explosion hides it at once and switches it off three seconds later, ready for its pool.
#include "engine/core/Fresh.h"
#include <cstdint>

#include "enemies/IExplodable.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "plane/PhysicsBody.h"

class Launchable : public PhysicsBody, public IExplodable {
 public:
  bool DestroyOnExplode = true;
  float HitDamage = 0;

  bool IsExploded() const override { return isExploded_; }
  void SetIsExploded(bool exploded) override { isExploded_ = exploded; }
  void Explode() override;
  engine::Event<>& OnExplode() override { return onExplode_; }
  engine::Event<>& OnLaunched() { return onLaunched_; }

  virtual void Launch(const engine::Vec3& launchVelocity) = 0;
  void OnExplodeCallBack();
  void InitializeHitDamage(float hitDamage) { HitDamage = hitDamage; }

  // A wreck part that was flung off and is still visible may be shot or bombed again.
  virtual bool IsFlyingWreckPart() const { return false; }

  // Called by the pool on every hand-out: whatever the previous use left pending (the delayed
  // switch-off, a cluster burst) belongs to that use and must not touch this one.
  void Respawned();
  uint32_t UseGeneration() const { return useGeneration_; }

 protected:
  Launchable() = default;
  void OnLaunch() { onLaunched_.Raise(); }

 private:
  engine::Fresh<bool> isExploded_;
  engine::Fresh<uint32_t> useGeneration_;
  engine::Event<> onExplode_;
  engine::Event<> onLaunched_;
};
