#pragma once
// Something with health that weapons can hurt. Found on the parent chain of the collider a weapon hit.
#include "engine/core/Event.h"

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual float MaxHealth() const = 0;
  virtual float CurrentHealth() const = 0;
  // Ignored once health is gone; otherwise lowers health, raises OnDamageTaken, explodes at 0.
  virtual void TakeDamage(float damageAmount) = 0;
  virtual engine::Event<>& OnDamageTaken() = 0;
};
