#pragma once
// What a tween drives. The manager only sees TweenTrack; the typed tracks read and write the
// target through getter/setter callbacks, so this module never needs to know what a target is.
#include <functional>
#include <typeinfo>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace tween {
// Engine Euler order: Z first, then X, then Y, in degrees.
// q = angleAxis(y, Y) * angleAxis(x, X) * angleAxis(z, Z).
glm::quat EulerToQuat(const glm::vec3& degrees);
}  // namespace tween

// How a value type interpolates. The default fits anything with a + b, b - a and a * float
// (float, glm vectors); specialise it for other types.
template <class T>
struct TweenTraits {
  static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
  // End value of a relative tween.
  static T Add(const T& base, const T& by) { return base + by; }
  // Where an Incremental loop starts after n whole loops.
  static T Advance(const T& start, const T& end, int n) {
    return start + (end - start) * static_cast<float>(n);
  }
};

// Quaternions take the short arc; a relative value is a rotation in the start's local frame.
template <>
struct TweenTraits<glm::quat> {
  static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return glm::slerp(a, b, t); }
  static glm::quat Add(const glm::quat& base, const glm::quat& by) { return base * by; }
  static glm::quat Advance(const glm::quat& start, const glm::quat& end, int n);
};

namespace detail {

class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  // Once, when the tween is created (From tweens jump to their start here).
  virtual void Prepare() {}
  // Once, when the tween starts after its delay: read the start from the target.
  virtual void Capture() = 0;
  // eased: curve value for this moment; cycle: whole Incremental loops already played.
  virtual void Apply(float eased, int cycle) = 0;
  virtual void SetRelative(bool on) { relative_ = on; }
  // Explicit start value; false when the type does not match the track.
  virtual bool SetStart(const void* value, const std::type_info& type) {
    (void)value;
    (void)type;
    return false;
  }

 protected:
  bool relative_ = false;
};

template <class T>
class ValueTrack final : public TweenTrack {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  using Traits = TweenTraits<T>;

  // from: `value` is where the tween starts and it runs to the target's current value.
  ValueTrack(Getter get, Setter set, const T& value, bool from)
      : set_(std::move(set)), get_(std::move(get)), value_(value), from_(from) {}

  void Prepare() override {
    if (!from_) return;
    end_ = get_();
    PlaceFrom();
  }

  void Capture() override {
    if (from_) return;  // both ends were fixed in Prepare
    if (!hasStart_) start_ = get_();
    end_ = relative_ ? Traits::Add(start_, value_) : value_;
  }

  void Apply(float eased, int cycle) override {
    if (cycle == 0) {
      set_(eased == 0.f ? start_ : eased == 1.f ? end_ : Traits::Lerp(start_, end_, eased));
      return;
    }
    const T a = Traits::Advance(start_, end_, cycle);
    const T b = Traits::Advance(start_, end_, cycle + 1);
    set_(eased == 0.f ? a : eased == 1.f ? b : Traits::Lerp(a, b, eased));
  }

  void SetRelative(bool on) override {
    relative_ = on;
    if (from_ && !hasStart_) PlaceFrom();
  }

  bool SetStart(const void* value, const std::type_info& type) override {
    if (type != typeid(T)) return false;
    start_ = *static_cast<const T*>(value);
    hasStart_ = true;
    set_(start_);  // jump now, so the target does not show its old value during the delay
    return true;
  }

 private:
  void PlaceFrom() {
    start_ = relative_ ? Traits::Add(end_, value_) : value_;
    set_(start_);
  }

  // Per-frame members first.
  Setter set_;
  T start_{};
  T end_{};
  Getter get_;
  T value_;
  bool from_ = false;
  bool hasStart_ = false;
};

// Turns by an Euler offset from the start rotation, in the start's local frame. The offset is
// interpolated, not the quaternion, so 360 * k degrees really spins k times.
class EulerOffsetTrack final : public TweenTrack {
 public:
  using Getter = std::function<glm::quat()>;
  using Setter = std::function<void(const glm::quat&)>;

  EulerOffsetTrack(Getter get, Setter set, const glm::vec3& byDegrees)
      : get_(std::move(get)), set_(std::move(set)), by_(byDegrees) {}

  void Capture() override {
    if (!hasStart_) start_ = get_();
  }
  void Apply(float eased, int cycle) override;
  bool SetStart(const void* value, const std::type_info& type) override;

 private:
  Getter get_;
  Setter set_;
  glm::vec3 by_;
  glm::quat start_{1.f, 0.f, 0.f, 0.f};
  bool hasStart_ = false;
};

}  // namespace detail
}  // namespace engine
