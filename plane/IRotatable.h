/*
 * Lets callers read a turn rate and request a rotation.
 */
#pragma once
#include "engine/core/Math.h"

class IRotatable {
 public:
  virtual ~IRotatable() = default;
  virtual float RotateSpeed() const = 0;
  virtual void Rotate(const engine::Quat& targetRotation) = 0;
};
