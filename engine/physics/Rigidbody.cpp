/*
 * Keeps a body's settings in the component and passes them on to its Bullet body while one is
 * registered. OnEnable asks the physics world for that body and OnDisable gives it back; without
 * one, setters just store their value and forces are dropped. Mass, gravity, kinematic and
 * constraint changes go through the world, while damping, velocity, forces and sleep act on the
 * Bullet body directly.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"

namespace engine {
using namespace physics_detail;

namespace {
// Null for an unregistered body or one Bullet holds as kinematic, which is how the velocity and
// force calls below pass such bodies by.
btRigidBody* Simulated(BodyState* s) { return s && !s->bulletKinematic ? s->proxy.Rigid() : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
  if (state_) state_->impl->RemoveBody(state_);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld::Impl* impl = Access::ImplOf(*this)) state_ = impl->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (state_) state_->impl->RemoveBody(state_);
  // A body switched back on (a pooled object) starts at rest.
  velocity_ = angularVelocity_ = Vec3(0);
}

void Rigidbody::SetMass(float mass) {
  // Bullet takes a mass of zero to mean a static body, so zero and negative values become 1e-6.
  mass_ = std::max(mass, 1e-6f);
  if (state_) state_->impl->BodyMassChanged(state_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (state_) state_->impl->BodyModeChanged(state_);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  if (state_) state_->impl->BodyGravityChanged(state_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (constraints_ == constraints) return;
  constraints_ = constraints;
  // Uses the same call as SetKinematic, since freezing all axes also changes how the body is
  // moved.
  if (state_) state_->impl->BodyModeChanged(state_);
}

void Rigidbody::SetLinearDamping(float damping) {
  // Bullet scales velocity by (1 - damping)^dt: 0.5 halves it each second, 1 stops the body in one
  // step.
  linearDamping_ = std::clamp(damping, 0.f, 1.f);
  if (state_) state_->proxy.Rigid()->setDamping(linearDamping_, angularDamping_);
}

void Rigidbody::SetAngularDamping(float damping) {
  angularDamping_ = std::clamp(damping, 0.f, 1.f);
  if (state_) state_->proxy.Rigid()->setDamping(linearDamping_, angularDamping_);
}

Vec3 Rigidbody::Velocity() const {
  return state_ ? ToVec3(state_->proxy.Rigid()->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  // Stored even when the body is not simulated, and with frozen axes still in it. Velocity() reads
  // a registered body instead, so it need not return this value.
  velocity_ = velocity;
  if (btRigidBody* r = Simulated(state_)) {
    // The factor clears frozen axes: (3, 4, 5) with factor (1, 0, 1) gives (3, 0, 5).
    r->setLinearVelocity(ToBt(velocity) * r->getLinearFactor());
    r->activate(true);
  }
}

Vec3 Rigidbody::AngularVelocity() const {
  return state_ ? ToVec3(state_->proxy.Rigid()->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
  angularVelocity_ = velocity;
  if (btRigidBody* r = Simulated(state_)) {
    r->setAngularVelocity(ToBt(velocity) * r->getAngularFactor());
    r->activate(true);
  }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* r = Simulated(state_);
  if (!r) return;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: r->applyCentralForce(f); break;
    // Bullet divides by mass again: 10 on a body of mass 2 is applied as 20 and accelerates it by
    // 10, where Force gives 5.
    case ForceMode::Acceleration: r->applyCentralForce(f * r->getMass()); break;
    case ForceMode::Impulse: r->applyCentralImpulse(f); break;
    // Sets the velocity itself, so it must apply the linear factor that Bullet's apply calls apply
    // on their own.
    case ForceMode::VelocityChange: r->setLinearVelocity(r->getLinearVelocity() + f * r->getLinearFactor()); break;
  }
  r->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* r = Simulated(state_);
  if (!r) return;
  btVector3 t = ToBt(torque);
  // World inertia tensor, for the modes that ignore mass.
  btMatrix3x3 basis = r->getWorldTransform().getBasis();
  // Rotates into the body's axes, scales by the local inertia and rotates back. Unrotated, with
  // inertia (2, 4, 6), an acceleration of (0, 3, 0) becomes a torque of (0, 12, 0).
  btMatrix3x3 inertia = basis.scaled(r->getLocalInertia()) * basis.transpose();
  switch (mode) {
    case ForceMode::Force: r->applyTorque(t); break;
    case ForceMode::Acceleration: r->applyTorque(inertia * t); break;
    case ForceMode::Impulse: r->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor()); break;
  }
  r->activate(true);
}

void Rigidbody::Sleep() {
  if (!state_) return;
  btRigidBody* r = state_->proxy.Rigid();
  r->setLinearVelocity(btVector3(0, 0, 0));
  r->setAngularVelocity(btVector3(0, 0, 0));
  r->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (state_) state_->proxy.Rigid()->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return state_ && state_->proxy.Rigid()->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
