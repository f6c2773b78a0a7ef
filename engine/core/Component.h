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
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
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

  Component* AsComponent() override { return this; }
  SceneObject& GetObject() const { return *owner_; }
  Transform& GetTransform() const;
  // Kept beside the owner: reaching the world through the object and its scene cost a cache miss in
  // every component that asks each frame.
  World& GetWorld() const { return *world_; }
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return on_; }
  bool IsDestroyed() const { return destroyed_; }

  virtual int ExecutionOrder() const { return 0; }
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The per-frame calls this class overrides. The world lists a component only for those, so the
  // many components that never update (meshes, colliders, markers) cost nothing per frame.
  enum FrameHook : unsigned { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };
  virtual unsigned FrameHooks() const { return kAllFrameHooks; }
  // A behaviour with nothing to do for a while (an idle effect, a settled wreck) steps out of the
  // per-frame calls and back in when work arrives, so thousands of idle ones cost nothing a frame.
  // Resumed during a frame, it is called again from the next pass on.
  void SetFrameCallsPaused(bool paused);
  bool FrameCallsPaused() const { return framePaused_; }
  // A small number per concrete class, for lookups that would otherwise dynamic_cast every time.
  int TypeIndex() const {
    if (typeIndex_ < 0) typeIndex_ = IndexOfType(typeid(*this));
    return typeIndex_;
  }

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
  static int IndexOfType(const std::type_info& type);

  SceneObject* owner_ = nullptr;
  World* world_ = nullptr;  // the owner's world, which an object never leaves
  mutable int typeIndex_ = -1;
  uint64_t seq_ = 0;       // creation order
  int order_ = 0;          // cached ExecutionOrder()
  unsigned hooks_ = 0;     // cached FrameHooks()
  bool enabled_ = true;
  bool created_ = false;   // OnCreate ran
  bool on_ = false;        // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool listed_ = false;    // in the world's update list
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool framePaused_ = false;
};

namespace component_detail {
// `c` as a T (a concrete class, a base or an interface), or nullptr. The answer for each concrete
// class is found once with dynamic_cast and kept as the pointer offset (fixed for a most-derived
// class), so lookups by type cost an index instead of a walk of the class hierarchy.
template <class T>
T* As(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNo = PTRDIFF_MIN + 1;
    static std::vector<std::ptrdiff_t> offsets;  // by TypeIndex
    const size_t i = static_cast<size_t>(c->TypeIndex());
    if (i >= offsets.size()) offsets.resize(i + 1, kUnknown);
    std::ptrdiff_t& off = offsets[i];
    if (off == kUnknown) {
      T* t = dynamic_cast<T*>(c);
      off = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNo;
      return t;
    }
    return off == kNo ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
  }
}

// Whether T (or a base between it and Component) declares the hook. A hook T declares private or
// protected is out of reach here, which also means T declares it.
#define ENGINE_DECLARES_HOOK(hook)                                                \
  template <class T>                                                              \
  constexpr bool Declares##hook() {                                               \
    if constexpr (requires { &T::hook; })                                         \
      return !std::is_same_v<decltype(&T::hook), void (Component::*)()>;          \
    else                                                                          \
      return true;                                                                \
  }
ENGINE_DECLARES_HOOK(OnFixedUpdate)
ENGINE_DECLARES_HOOK(OnUpdate)
ENGINE_DECLARES_HOOK(OnLateUpdate)
#undef ENGINE_DECLARES_HOOK
template <class T>
constexpr unsigned FrameHooksOf() {
  return (DeclaresOnFixedUpdate<T>() ? Component::kFixedUpdateHook : 0u) |
         (DeclaresOnUpdate<T>() ? Component::kUpdateHook : 0u) |
         (DeclaresOnLateUpdate<T>() ? Component::kLateUpdateHook : 0u);
}
}  // namespace component_detail

// Gives a behaviour its Clone() through its copy constructor:
//   class Gun : public Behaviour<Gun> { ... };
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  unsigned FrameHooks() const override {
    // A class derived from Derived may add hooks of its own that Derived cannot see.
    if (typeid(*this) != typeid(Derived)) return Component::kAllFrameHooks;
    return component_detail::FrameHooksOf<Derived>();
  }
};

}  // namespace engine
