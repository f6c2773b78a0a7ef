#pragma once
// A member that a copied component starts without: running tweens and sequences, routine handles,
// event tokens, cached pointers, per-instance bookkeeping. Components are cloned by their compiler
// copy constructor; wrapping such a member here keeps that copy right without a hand-written one,
// so a tuning field added later is cloned without anyone remembering to.
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

namespace fresh_detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace fresh_detail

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
  // A wrapped pointer, plain or shared, is used as the pointer itself.
  auto operator->() {
    if constexpr (std::is_pointer_v<T>) return value_;
    else if constexpr (fresh_detail::IsSharedPtr<T>::value) return value_.get();
    else return &value_;
  }
  auto operator->() const {
    if constexpr (std::is_pointer_v<T>) return value_;
    else if constexpr (fresh_detail::IsSharedPtr<T>::value) return value_.get();
    else return &value_;
  }
  operator T&() { return value_; }              // NOLINT
  operator const T&() const { return value_; }  // NOLINT
  // "if (fresh)" for a wrapped shared pointer, whose own test is explicit.
  explicit operator bool() const
    requires fresh_detail::IsSharedPtr<T>::value
  {
    return static_cast<bool>(value_);
  }

 private:
  T value_{};
};

}  // namespace engine
