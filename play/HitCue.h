#pragma once
// A hit on the player's plane shows: a red tint flashes in from the screen's edges and the view
// shakes a little, so a player feels the hit and not only the health figure dropping.
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

class Plane;

class HitCue : public engine::Behaviour<HitCue> {
 public:
  engine::Ref<engine::ui::Image> edgeTint;  // a full-screen vignette, transparent in the middle
  float flashSeconds = 0.45f;
  float shakeIntensity = 2.5f, shakeSeconds = 0.25f;

  float Flash() const { return flash_; }  // 1 at the hit, fading to 0
  int ExecutionOrder() const override { return 10; }  // after the plane is built
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void Hit();

 private:
  engine::Ref<Plane> plane_;
  float lastHealth_ = 0;
  float flash_ = 0;
};
