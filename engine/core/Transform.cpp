/*
 * Keeps each object's local pose as the source and derives its world matrix on demand. Local
 * setters store a value and call Invalidate, which marks the subtree dirty and tells observers;
 * LocalToWorld rebuilds the cached matrix through the parents when someone next asks. World-space
 * setters convert into the parent's space and then use the local setters. SetParent moves the
 * owning pointer between child and root lists, restores the pose if asked, and finally lets the
 * world recompute activation.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

void TransformObserver::Watch(Transform& t) {
  if (watched_ == &t) return;
  // An observer has a single next_ link, so it must leave its old list before joining another.
  Unwatch();
  watched_ = &t;
  next_ = t.observers_;
  t.observers_ = this;
}

void TransformObserver::Unwatch() {
  if (!watched_) return;
  // Walking the links themselves, not the nodes, lets the head and a middle entry be removed in
  // the same way.
  for (TransformObserver** p = &watched_->observers_; *p; p = &(*p)->next_) {
    if (*p == this) {
      *p = next_;
      break;
    }
  }
  watched_ = nullptr;
  next_ = nullptr;
}

// Each Unwatch unlinks the head, so the loop ends with an empty list and no observer left pointing
// at this transform.
Transform::~Transform() {
  while (observers_) observers_->Unwatch();
}

// Repeated edits before the next read count as one change: the version rises once and observers
// hear once, until LocalToWorld clears the flag.
void Transform::Invalidate() {
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  ++version_;
  for (TransformObserver* o = observers_; o; o = o->next_) o->TransformChanged();
  for (auto& c : owner_->children_) c->transform_.Invalidate();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Invalidate();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  Invalidate();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Invalidate();
}
Vec3 Transform::LocalEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& d) { SetLocalRotation(math::Euler(d)); }

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation: without rotation, x = 1 at scale 2 and
    // position 5 lands on 7.
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    if (Transform* p = Parent()) {
      // Asking the parent first also cleans it, so a clean transform has no dirty ancestor; the
      // early return in Invalidate depends on that.
      world_ = p->LocalToWorld() * local;
      // Rotation is chained separately because the matrix also carries scale, and possibly shear,
      // which would spoil a rotation read back from it.
      worldRotation_ = glm::normalize(p->Rotation() * localRotation_);
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }
Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }
Quat Transform::Rotation() const {
  // Called for its side effect of refreshing worldRotation_.
  LocalToWorld();
  return worldRotation_;
}
// Multiplies the local scales up the chain and ignores rotations, so it is only approximate when a
// rotated child sits under a non-uniformly scaled parent.
Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = Parent(); p; p = p->Parent()) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  if (Transform* parent = Parent()) {
    SetLocalPosition(Vec3(parent->WorldToLocal() * Vec4(p, 1)));
  } else {
    SetLocalPosition(p);
  }
}

void Transform::SetRotation(const Quat& q) {
  if (Transform* parent = Parent()) {
    // World rotation is parent * local, so the local part is inverse(parent) * q.
    SetLocalRotation(glm::inverse(parent->Rotation()) * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::EulerAngles() const { return math::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const Vec3& d) { SetRotation(math::Euler(d)); }
Vec3 Transform::Forward() const { return glm::normalize(Rotation() * math::kForward); }
Vec3 Transform::Up() const { return glm::normalize(Rotation() * math::kUp); }
Vec3 Transform::Right() const { return glm::normalize(Rotation() * math::kRight); }
void Transform::SetForward(const Vec3& dir) { SetRotation(math::LookRotation(dir, math::kUp)); }
void Transform::SetUp(const Vec3& dir) { SetRotation(math::FromToRotation(math::kUp, dir)); }

void Transform::Translate(const Vec3& d, Space space) {
  SetPosition(Position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vec3& e, Space space) {
  Quat r = math::Euler(e);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - Position();
  // A target at the object's own position gives no direction, so the rotation is left as it is.
  if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
Vec3 Transform::TransformDirection(const Vec3& d) const { return Rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
bool Transform::Mirrored() const { return glm::determinant(glm::mat3(LocalToWorld())) < 0; }

Transform* Transform::Parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  SceneObject& self = *owner_;
  SceneObject* newParent = parent ? &parent->Object() : nullptr;
  if (newParent == self.parent_) return;
  for (SceneObject* a = newParent; a; a = a->parent_)
    if (a == &self) return;  // would make a cycle

  // Read before any link changes, since all three depend on the old parent chain.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();

  self.TouchHierarchy();  // the old ancestors lose a child
  // Take ownership out of the old place.
  std::unique_ptr<SceneObject> holder;
  auto& from = self.parent_ ? self.parent_->children_ : self.scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &self; });
  // The pointer must be moved out before the erase, which would otherwise destroy this object.
  holder = std::move(*it);
  from.erase(it);

  Scene* targetScene = newParent ? newParent->scene_ : self.scene_;
  self.parent_ = newParent;
  (newParent ? newParent->children_ : targetScene->roots_).push_back(std::move(holder));
  self.TouchHierarchy();
  if (targetScene != self.scene_) {
    std::vector<SceneObject*> stack{&self};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      o->scene_ = targetScene;
      for (auto& c : o->children_) stack.push_back(c.get());
    }
  }

  dirty_ = false;  // force the walk below to reach every descendant
  Invalidate();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. An axis where
    // the parent is 0 keeps the world value instead of dividing by zero.
    Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
    SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  // Comes last because it can run enable and disable callbacks, which should see the final links
  // and pose.
  self.GetWorld().ActivationChanged(self);
}

size_t Transform::ChildCount() const { return owner_->children_.size(); }
Transform* Transform::GetChild(size_t i) const { return i < owner_->children_.size() ? &owner_->children_[i]->transform_ : nullptr; }

std::vector<std::unique_ptr<SceneObject>>& Transform::Siblings(SceneObject& o) {
  return o.parent_ ? o.parent_->children_ : o.scene_->roots_;
}

size_t Transform::SiblingIndex() const {
  auto& sib = Siblings(*owner_);
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == owner_) return i;
  return 0;
}

void Transform::SetSiblingIndex(size_t index) {
  auto& sib = Siblings(*owner_);
  size_t cur = SiblingIndex();
  // The index is the final position, counted after removal: moving A to 2 in [A, B, C, D] gives
  // [B, C, A, D].
  index = std::min(index, sib.size() - 1);
  if (cur == index) return;
  auto holder = std::move(sib[cur]);
  sib.erase(sib.begin() + static_cast<long>(cur));
  sib.insert(sib.begin() + static_cast<long>(index), std::move(holder));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(Siblings(*owner_).size() - 1); }

Transform* Transform::Find(std::string_view name) const {
  SceneObject* o = owner_->FindChild(name);
  return o ? &o->transform_ : nullptr;
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->Parent()) t = t->Parent();
  return t;
}

void Transform::CopyLocalsFrom(const Transform& o) {
  localPosition_ = o.localPosition_;
  localRotation_ = o.localRotation_;
  localScale_ = o.localScale_;
  // A new transform starts dirty, and Invalidate would return at once; clearing the flag makes the
  // version rise and observers hear of the copy.
  dirty_ = false;
  Invalidate();
}

}  // namespace engine
