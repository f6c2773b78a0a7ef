#pragma once
// On the player plane templates: makes the plane findable by the level's other components.
#include "engine/core/Component.h"

class PlaneInitializer : public engine::Behaviour<PlaneInitializer> {
 public:
  void OnCreate() override;
};
