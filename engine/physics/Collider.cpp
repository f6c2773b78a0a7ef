/*
 * Connects collider components to the physics world. Enabling registers the collider and keeps the
 * returned state; disabling or destroying hands that state back. In between, setters store the new
 * value and flag the state, so the next sync reads it again through Shape(). Without a state they
 * just store it, and registration picks it up later.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsInternal.h"

namespace engine {
using namespace physics_detail;

namespace {
uint64_t g_nextCreation = 0;
}  // namespace

Collider::CreationStamp::CreationStamp() : value(++g_nextCreation) {}

// RemoveCollider clears state_, so a collider already disabled is not removed a second time here.
Collider::~Collider() {
  if (state_) state_->impl->RemoveCollider(state_);
}

void Collider::OnEnable() {
  if (PhysicsWorld::Impl* impl = Access::ImplOf(*this)) state_ = impl->AddCollider(*this);
}

void Collider::OnDisable() {
  if (state_) state_->impl->RemoveCollider(state_);
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (state_) state_->impl->ColliderChanged(state_, true);
}

void Collider::ShapeChanged() {
  if (state_) state_->impl->ColliderChanged(state_, false);
}

// Walks the live hierarchy instead of the body cached at the last sync, so a new parent counts at
// once. Rigidbodies without a state are passed over in favour of one higher up.
Rigidbody* Collider::AttachedRigidbody() const {
  if (!state_) return nullptr;
  for (const SceneObject* o = &GetObject(); o; o = o->Parent())
    for (const auto& comp : o->Components())
      if (auto* rb = component_detail::As<Rigidbody>(comp.get()))
        if (Access::State(*rb)) return rb;
  return nullptr;
}

void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  ShapeChanged();
}

LocalShape BoxCollider::Shape() const {
  LocalShape s;
  s.kind = ShapeKind::Box;
  s.center = Center();
  s.size = size_;
  return s;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

LocalShape SphereCollider::Shape() const {
  LocalShape s;
  s.kind = ShapeKind::Sphere;
  s.center = Center();
  s.radius = radius_;
  return s;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
  direction_ = axis;
  ShapeChanged();
}

LocalShape CapsuleCollider::Shape() const {
  LocalShape s;
  s.kind = ShapeKind::Capsule;
  s.center = Center();
  s.radius = radius_;
  s.height = height_;
  s.axis = int(direction_);
  return s;
}

}  // namespace engine
