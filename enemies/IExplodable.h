#pragma once
// Something that can be destroyed outright, with or without health.
#include "engine/core/Event.h"

class IExplodable {
 public:
  virtual ~IExplodable() = default;
  virtual bool IsExploded() const = 0;
  virtual void SetIsExploded(bool exploded) = 0;
  virtual void Explode() = 0;
  virtual engine::Event<>& OnExplode() = 0;
};
