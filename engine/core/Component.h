#pragma once
// Base of every behaviour. The world calls the lifecycle moments in this order:
//   OnCreate   once, when the object is first active in a live scene (inside Instantiate or scene load)
//   OnEnable   each time the component becomes enabled and its object active in the hierarchy
//   OnStart    once, before its first OnUpdate/OnFixedUpdate, after every object of the batch was created
//   OnFixedUpdate / contact handlers   each physics step
//   OnUpdate, OnLateUpdate             each frame
//   OnDisable  when disabled, deactivated or about to be destroyed
//   OnDestroy  once, when destroyed (end of frame) or when its scene unloads
// ExecutionOrder() orders OnStart/OnUpdate calls across types; equal orders run in creation order.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Scene;
struct Collision;
class Collider;
struct ComponentKey;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& GetObject() const { return *owner_; }
  Transform& GetTransform() const;
  World& GetWorld() const;
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return on_; }
  bool IsDestroyed() const { return destroyed_; }

  virtual int ExecutionOrder() const { return 0; }
  virtual std::unique_ptr<Component> Clone() const = 0;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Lifecycle, overridden by behaviours.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionBegin(const Collision&) {}
  virtual void OnTriggerBegin(Collider&) {}

 private:
  friend class SceneObject;
  friend class World;
  friend struct ComponentKey;

  SceneObject* owner_ = nullptr;
  uint64_t seq_ = 0;       // creation order
  int order_ = 0;          // cached ExecutionOrder()
  bool enabled_ = true;
  bool created_ = false;   // OnCreate ran
  bool on_ = false;        // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool listed_ = false;    // in the world's update list
  bool startQueued_ = false;
  bool destroyed_ = false;
};

// Gives a behaviour its Clone() through its copy constructor:
//   class Gun : public Behaviour<Gun> { ... };
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
