#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// World values are derived from the parent chain and cached until something above changes.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Prefetch.h"

namespace engine {

class SceneObject;
class Transform;

enum class Space { Self, World };

// Told when a watched transform's world matrix may have changed (its Version bumps), so a system
// that mirrors transforms (physics) visits only what moved instead of scanning everything.
// Several observers may watch one transform; an observer watches at most one.
class TransformObserver {
 public:
  TransformObserver() = default;
  TransformObserver(const TransformObserver&) = delete;
  TransformObserver& operator=(const TransformObserver&) = delete;
  virtual ~TransformObserver() { Unwatch(); }

  void Watch(Transform& t);
  void Unwatch();
  Transform* Watched() const { return watched_; }
  virtual void TransformChanged() = 0;

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformObserver* next_ = nullptr;
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Object() const { return *owner_; }

  // Local values, relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  // World values.
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);

  Vec3 Forward() const;
  Vec3 Up() const;
  Vec3 Right() const;
  // Turns the object so its +Z points along `dir` (like assigning a forward vector).
  void SetForward(const Vec3& dir);
  void SetUp(const Vec3& dir);

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::kUp);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;
  // True when the world matrix mirrors (an odd number of negative scale factors).
  bool Mirrored() const;

  // Hierarchy.
  Transform* Parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t ChildCount() const;
  Transform* GetChild(size_t index) const;
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* Find(std::string_view childName) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform* Root();

  // Change counter: bumps whenever the world matrix may have changed (physics uses it to sync bodies).
  uint64_t Version() const { return version_; }
  void Invalidate();
  // Asks the cache for this transform ahead of a loop that will write it.
  void Prefetch() const { PrefetchBytes(this, sizeof(Transform)); }

 private:
  void CopyLocalsFrom(const Transform& o);
  static std::vector<std::unique_ptr<SceneObject>>& Siblings(SceneObject& o);
  friend class SceneObject;
  friend class TransformObserver;
  friend class World;

  // What an edit reads and writes comes first, so moving a part touches one or two cache lines; the
  // cached world pose behind it is only read when someone asks for it.
  SceneObject* owner_;
  TransformObserver* observers_ = nullptr;
  uint64_t version_ = 0;
  mutable bool dirty_ = true;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
};

}  // namespace engine
