#pragma once
// Base of everything that flies under physics: planes and launched objects.
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

class PhysicsBody : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rigidBody;
  // For a plane: true while it is out of control.
  bool IsCollided = false;

  void OnCollisionBegin(const engine::Collision&) override {}
};
