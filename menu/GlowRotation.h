#pragma once
// Spins a glow image about its z axis, one turn every five seconds, while it is shown.
#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class GlowRotation : public engine::Behaviour<GlowRotation> {
 public:
  static constexpr float kSecondsPerTurn = 5.f;

  GlowRotation() = default;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Fresh<engine::Tween> spin_;  // a copy spins on its own
};
