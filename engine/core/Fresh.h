#pragma once
// A member that a copied component starts without: running tweens and sequences, routine handles,
// event tokens, cached pointers, per-instance bookkeeping. Components are cloned by their compiler
// copy constructor; wrapping such a member here keeps that copy right without a hand-written one,
// so a tuning field added later is cloned without anyone remembering to.
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class Fresh {
 public:
  Fresh() = default;
  Fresh(T value) : value_(std::move(value)) {}  // NOLINT: implicit, reads as the wrapped member
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) {
    value_ = T{};
    return *this;
  }
  Fresh(Fresh&&) = default;
  Fresh& operator=(Fresh&&) = default;
  Fresh& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  // A wrapped pointer is used as the pointer itself.
  auto operator->() {
    if constexpr (std::is_pointer_v<T>) return value_;
    else return &value_;
  }
  auto operator->() const {
    if constexpr (std::is_pointer_v<T>) return value_;
    else return &value_;
  }
  operator T&() { return value_; }              // NOLINT
  operator const T&() const { return value_; }  // NOLINT

 private:
  T value_{};
};

}  // namespace engine
