#pragma once
// Keeps the hangar's view at least as wide as on a 16:9 screen: on squarer screens (4:3 tablets)
// the vertical angle opens up instead, so the plane stays between the arrows and the parked
// planes stay in view.
#include "engine/core/Component.h"

class HangarViewFit : public engine::Behaviour<HangarViewFit> {
 public:
  static constexpr float kWideAspect = 16.f / 9.f;
  float wideFieldOfView = 40.f;  // vertical degrees at 16:9 and wider

  // The vertical angle for a screen of this aspect (width / height).
  static float FieldOfViewFor(float wideFieldOfView, float aspect);

  void OnStart() override { Apply(); }
  void OnLateUpdate() override { Apply(); }

 private:
  void Apply();
};
