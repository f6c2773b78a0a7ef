#pragma once
// Collision shapes. A collider follows its object's transform (position, rotation, lossy scale,
// parent changes). It belongs to the nearest Rigidbody on its object or an ancestor; colliders of
// one body form a single compound body. A collider with no Rigidbody above it is static.
// Enable and disable it with Component::SetEnabled; an inactive object's colliders do not exist
// for physics (no contacts, no query hits).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
class SceneObject;

namespace physics_detail {
struct ColliderState;
struct Access;

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A shape in its object's unscaled local frame; scale is applied by the physics world.
struct LocalShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0};
  Vec3 size{1};      // box: full edge lengths
  float radius = 0;  // sphere, capsule
  float height = 0;  // capsule: full length, caps included
  int axis = 1;      // capsule: 0 = X, 1 = Y, 2 = Z
};
}  // namespace physics_detail

// Passed to OnCollisionBegin of the components on each side (on the collider's object, and on its
// body's object when that is another one).
struct Collision {
  Collider* collider = nullptr;      // the other collider
  SceneObject* object = nullptr;     // the other collider's object (its tag and layer)
  Rigidbody* rigidbody = nullptr;    // the other side's body, or nullptr for a static collider
  Collider* thisCollider = nullptr;  // the receiving side's collider
  Vec3 point{0};                     // world contact point
  Vec3 normal{0};                    // unit, pointing from the other collider towards this one
  Vec3 relativeVelocity{0};          // other body's velocity minus this body's, before the contact
};

class Collider : public Component {
 public:
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  // The body this collider belongs to while it is registered, or nullptr when static or inactive.
  Rigidbody* AttachedRigidbody() const;
  // Stable order for query results: colliders made earlier (or cloned earlier) come first.
  uint64_t CreationIndex() const { return creation_.value; }

  void OnEnable() final;
  void OnDisable() final;

  virtual physics_detail::LocalShape Shape() const = 0;

 protected:
  ~Collider() override;
  void ShapeChanged();

 private:
  friend struct physics_detail::Access;
  Vec3 center_{0};
  bool trigger_ = false;
  // Creation order; a copy is a newer collider and takes the next number.
  struct CreationStamp {
    uint64_t value;
    CreationStamp();
    CreationStamp(const CreationStamp&) : CreationStamp() {}
    CreationStamp& operator=(const CreationStamp&) { return *this; }
  };
  CreationStamp creation_;
  Fresh<physics_detail::ColliderState*> state_;  // the physics world's shape; a copy registers its own
};

class BoxCollider final : public Behaviour<BoxCollider, Collider> {
 public:
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size);
  physics_detail::LocalShape Shape() const override;

 private:
  Vec3 size_{1};
};

class SphereCollider final : public Behaviour<SphereCollider, Collider> {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  physics_detail::LocalShape Shape() const override;

 private:
  float radius_ = 0.5f;
};

enum class Axis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Behaviour<CapsuleCollider, Collider> {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // Full length along the axis, both caps included; never shorter than the diameter.
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return direction_; }
  void SetDirection(Axis axis);
  physics_detail::LocalShape Shape() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  Axis direction_ = Axis::Y;
};

}  // namespace engine
