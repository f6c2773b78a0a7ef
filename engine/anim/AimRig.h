#pragma once
// Turns one part (a troop's upper body) so its aim axis points at a target, on top of whatever the
// animator wrote this frame. Weight 0 leaves the animated pose, 1 aims fully; values between blend.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

class AimRig : public Behaviour<AimRig> {
 public:
  Ref<SceneObject> part;    // the part that turns; empty: this object
  Ref<SceneObject> target;  // what to aim at
  Vec3 aimAxis{0, 0, 1};    // the part's local axis that should point at the target
  float maxAngle = 180;     // degrees the part may turn away from its animated direction

  void SetWeight(float weight);
  float Weight() const { return weight_; }

  // Aims now; OnLateUpdate does it every frame after the animator.
  void Apply();

  int ExecutionOrder() const override { return 1100; }
  void OnLateUpdate() override { Apply(); }
  void OnDisable() override;

 private:
  // When nothing animates the part, the rig must not turn it further every frame: it remembers the
  // rotation it found and the one it wrote, and puts the first back if the second is still there.
  struct Written {
    bool valid = false;
    Quat before{1, 0, 0, 0};
    Quat after{1, 0, 0, 0};
    Written() = default;
    Written(const Written&) {}
    Written& operator=(const Written&) { return *this; }
  };
  SceneObject* Part();
  void Undo(Transform& t);

  float weight_ = 0;
  Written written_;
};

}  // namespace engine
