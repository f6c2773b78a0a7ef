/*
 * Recomputes the camera's vertical angle every frame, so a change of screen size is picked up.
 */
#include "menu/HangarViewFit.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

float HangarViewFit::FieldOfViewFor(float wideFieldOfView, float aspect) {
  if (!(aspect > 0.1f) || aspect >= kWideAspect) return wideFieldOfView;
  constexpr float kDegToRad = 3.14159265f / 180.f;
  // At 4:3, 40 degrees opens to about 51.8, which keeps the 16:9 width. Very narrow screens stop
  // at 120.
  const float halfTan = std::tan(wideFieldOfView * 0.5f * kDegToRad) * kWideAspect / aspect;
  return std::min(2.f * std::atan(halfTan) / kDegToRad, 120.f);
}

void HangarViewFit::Apply() {
  auto* camera = GetObject().GetComponent<engine::Camera>();
  const int h = engine::Screen::Height();
  if (!camera || h <= 0) return;
  camera->fieldOfView = FieldOfViewFor(wideFieldOfView, float(engine::Screen::Width()) / float(h));
}
