#pragma once
// A physics body on a scene object. Its colliders are the ones on its object and on descendants
// that have no Rigidbody of their own.
//
// Three ways a body moves:
//   dynamic    simulated: gravity, forces, contacts; the world writes its pose to the transform
//   kinematic  moved only by writing its transform; pushes dynamic bodies, never pushed
//   frozen     dynamic with every axis frozen (RigidbodyConstraints::FreezeAll): moved by writing its
//              transform like a kinematic body, but it still counts as dynamic for which pairs touch
//              (see PhysicsWorld.h), so a plane steered by its transform reports hitting terrain.
// Writing the transform of a dynamic body teleports it and keeps its velocity.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics_detail {
struct BodyState;
struct Access;
}  // namespace physics_detail

enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (uint32_t(set) & uint32_t(flags)) == uint32_t(flags);
}

enum class ForceMode {
  Force,          // mass * distance / time^2, spread over the next step
  Acceleration,   // like Force, mass ignored
  Impulse,        // mass * distance / time, at once
  VelocityChange  // like Impulse, mass ignored
};

class Rigidbody final : public Behaviour<Rigidbody> {
 public:
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  // Fraction of velocity lost per second, 0..1.
  float LinearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float AngularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);

  // World velocity. For kinematic and frozen bodies it reads the motion of their transform over the
  // last step; a velocity written to such a body is what it starts with once it turns dynamic.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 AngularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vec3& velocity);

  // Ignored by kinematic and frozen bodies. Frozen axes are not affected.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddImpulse(const Vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }

  // A sleeping body is not simulated until something touches it, it is moved or a force or velocity
  // is applied. Resting bodies fall asleep by themselves after a while.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct physics_detail::Access;
  float mass_ = 1.f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float linearDamping_ = 0.f;
  float angularDamping_ = 0.05f;
  Vec3 velocity_{0};         // last velocity written
  Vec3 angularVelocity_{0};  // last angular velocity written
  Fresh<physics_detail::BodyState*> state_;  // the physics world's body; a copy registers its own
};

}  // namespace engine
