#pragma once
// On a target's root: once destroyed, its body shrinks to the burnt hulk, and a hulk left without
// support (the roof it stood on fell in) drops onto whatever lies below. Without it a wreck would
// keep the intact body's size, and parts and planes falling on it would rest on air above it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

class IExplodable;

class WreckSettleController : public engine::Behaviour<WreckSettleController> {
 public:
  engine::Ref<engine::BoxCollider> body;      // the target's body; unset: nothing to shrink
  engine::Vec3 wreckSize{0}, wreckCenter{0};  // the hulk's box in the root's own space
  engine::LayerMask supportLayers = 0;        // what a hulk can come to rest on
  float gravity = 30;                         // units per second squared
  float lowestY = -50;                        // a hulk with nothing below stops falling here

  bool IsFalling() const { return falling_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void Settle();
  void Drop(float dy);
  engine::Ref<IExplodable> explodable_;
  engine::Fresh<bool> falling_;
  engine::Fresh<float> speed_;
};

class Plane;
class VehiclePart;

// When wreckage comes down (a flung vehicle part at its first contact, which still counts as its
// strike; a plane when it hits the ground):
// - it moves onto `layer`, one that walking troops and flying coins pass through: moved bodies
//   shove whatever they touch, and a troop walking into a fallen turret or a downed plane would
//   push it along, sink it into the ground or throw it into the sky (-1: keeps its layer);
// - the intact body's colliders give way to the wreck's own, so a downed plane lies flat instead
//   of standing on the edge of a box the size of its wings. A revive gives them back.
class WreckLandingController : public engine::Behaviour<WreckLandingController> {
 public:
  int layer = -1;
  std::vector<engine::Ref<engine::Collider>> intactColliders;

  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionBegin(const engine::Collision& collision) override;

 private:
  void Land();
  void Revived();
  engine::Ref<Plane> plane_;
  engine::Ref<VehiclePart> part_;
  engine::Fresh<bool> landed_;
};
