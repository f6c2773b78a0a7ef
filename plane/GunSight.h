#pragma once
// Where the guns point. They fire on their own whenever the nose's line meets a target, so a player
// who cannot see that line cannot aim: a small sight sits at the first thing the line meets within
// the guns' reach (or at the reach's end), gold while the guns would fire at it.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

class GameManager;
class MultipleGunController;
class Plane;

class GunSight : public engine::Behaviour<GunSight> {
 public:
  engine::Ref<engine::SceneObject> origin;       // where the guns' line starts (the nose)
  engine::Ref<engine::SpriteRenderer> sight;
  engine::LayerMask layerMask = 0;               // what the guns' line meets
  float range = 60;                              // the guns' reach
  float towardCamera = 3;                        // drawn this far toward the camera
  engine::Vec4 idleColor{1, 1, 1, 0.6f};
  engine::Vec4 onTargetColor{1, 0.82f, 0.25f, 1};

  bool OnTarget() const { return onTarget_; }
  void OnLateUpdate() override;

 private:
  bool onTarget_ = false;
  // Found once (the game manager may register after the sight starts, so until found).
  engine::Fresh<engine::Ref<Plane>> plane_;
  engine::Fresh<engine::Ref<GameManager>> gameManager_;
  engine::Fresh<engine::Ref<MultipleGunController>> guns_;
};
