#pragma once
// A gun that fires on its own: whenever its rate allows and the ray along the plane's nose meets
// something it can hurt, it sends a tracer to the hit point; the damage lands with the tracer.
#include <functional>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "weapons/Fireable.h"

class Plane;
class ObjectPooler;

class Gunner : public engine::Behaviour<Gunner, Fireable> {
 public:
  engine::Ref<Plane> plane;
  engine::LayerMask layerMask = engine::kDefaultRaycastLayers;
  float maxDistanceToFire = 60;
  engine::Ref<engine::SceneObject> bulletSpawnPointTransform;  // the muzzle
  engine::Ref<engine::SceneObject> rayCastOriginTransform;     // set by the gun group

  engine::Event<>& OnFire() override { return onFire_; }
  void Fire() override { onFire_.Raise(); }
  void SetRaycastOriginPointTransform(engine::SceneObject* originTransform) {
    rayCastOriginTransform = originTransform;
  }

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Resolve(const engine::RaycastHit& hit);
  void FireTracer(const engine::RaycastHit& hit, std::function<void()> landing);

  engine::Event<> onFire_;
};
