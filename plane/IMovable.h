/*
 * Lets callers read a speed and request a position, whatever moves.
 */
#pragma once
#include "engine/core/Math.h"

class IMovable {
 public:
  virtual ~IMovable() = default;
  virtual float MoveSpeed() const = 0;
  virtual void Move(const engine::Vec3& targetPosition) = 0;
};
