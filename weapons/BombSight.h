#pragma once
// Where the next bomb lands. The dotted path shows only the bomb's first two seconds of fall, so
// from higher up it ends in mid-air and the bomb lands well past its end. The sight follows the
// same fall until it meets the ground or a vehicle and marks that spot, gold on a living target.
// It shows only while the active bomber is loaded (its path is shown).
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

class MultipleBombController;
class Plane;

class BombSight : public engine::Behaviour<BombSight> {
 public:
  engine::Ref<MultipleBombController> bombs;
  engine::Ref<engine::SpriteRenderer> sight;
  engine::LayerMask layerMask = 0;  // what a falling bomb meets
  float maxFallSeconds = 6;         // followed this long at most
  float stepSeconds = 0.05f;
  float towardCamera = 3;           // drawn this far toward the camera
  engine::Vec4 idleColor{1, 1, 1, 0.75f};
  engine::Vec4 onTargetColor{1, 0.82f, 0.25f, 1};

  bool OnTarget() const { return onTarget_; }
  void OnLateUpdate() override;

 private:
  bool onTarget_ = false;
  engine::Fresh<engine::Ref<Plane>> plane_;
};
