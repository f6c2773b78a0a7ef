#pragma once
// Every scene object and component is an Object with a slot in one handle table.
// Ref<T> holds (slot, generation) and answers "is it still alive?" without owning anything.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
namespace component_detail {
template <class T>
T* As(Component* c);
}

class Object {
 public:
  Object();
  virtual ~Object();
  // Non-null for components, which can be cast to an interface without a dynamic_cast each time.
  virtual Component* AsComponent() { return nullptr; }
  Object(const Object&);             // a copy gets its own slot
  Object& operator=(const Object&);  // keeps this object's slot
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return gen_; }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

namespace handles {
Object* Resolve(uint32_t slot, uint32_t gen);
size_t LiveCount();
// While cloning, every Ref copy-constructed is recorded so it can be pointed at the clone afterwards.
void TrackRef(void* ref);
void UntrackRef(void* ref);
bool Tracking();
void BeginTracking();
std::vector<void*> EndTracking();
}  // namespace handles

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : slot_(o ? o->Slot() : 0), gen_(o ? o->Generation() : 0) {}
  RefBase(const RefBase& o) : slot_(o.slot_), gen_(o.gen_) {
    if (handles::Tracking()) handles::TrackRef(this);
  }
  RefBase& operator=(const RefBase& o) {
    slot_ = o.slot_;
    gen_ = o.gen_;
    return *this;
  }
  ~RefBase() {
    if (handles::Tracking()) handles::UntrackRef(this);
  }
  Object* RawObject() const { return slot_ ? handles::Resolve(slot_, gen_) : nullptr; }
  void Reset() { slot_ = gen_ = 0; }
  void Retarget(const Object* o) {
    slot_ = o ? o->Slot() : 0;
    gen_ = o ? o->Generation() : 0;
  }
  bool SameTarget(const RefBase& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }
  bool IsSet() const { return slot_ != 0; }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// Weak, typed handle. T may be an Object subclass or an interface implemented by one.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(ToObject(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : RefBase(o) {}

  T* Get() const {
    Object* o = RawObject();
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      if (Component* c = o->AsComponent()) return component_detail::As<T>(c);
      return dynamic_cast<T*>(o);
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return SameTarget(o); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  static const Object* ToObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return p;
    } else {
      return dynamic_cast<const Object*>(p);
    }
  }
};

// A live object or nothing: turns a handle to a destroyed object into an empty one.
template <class T>
Ref<T> OrNullRef(const Ref<T>& r) {
  return r ? r : Ref<T>();
}

}  // namespace engine
