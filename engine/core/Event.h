#pragma once
// Multicast callback lists. Adding or removing listeners while the event is being raised is safe:
// a listener removed during a raise is not called afterwards; one added during a raise waits for the next.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

using EventToken = uint64_t;

// Optional global observer of named events (the --events trace). Arguments come pre-formatted.
namespace EventTrace {
// `details` is a JSON object text with facts the raiser adds (may be empty).
using Observer =
    std::function<void(std::string_view name, const std::vector<std::string>& args, const std::string& details)>;
void SetObserver(Observer o);
bool Active();
void Emit(std::string_view name, const std::vector<std::string>& args, const std::string& details);
// A JSON string literal: quotes, backslashes and control characters escaped.
std::string Quote(std::string_view text);

template <class A>
std::string Format(const A& a) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    return a ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<D>) {
    std::ostringstream s;
    s << +a;
    return s.str();
  } else if constexpr (std::is_same_v<D, glm::vec2> || std::is_same_v<D, glm::vec3>) {
    std::ostringstream s;
    s << '[' << a.x << ',' << a.y;
    if constexpr (std::is_same_v<D, glm::vec3>) s << ',' << a.z;
    s << ']';
    return s.str();
  } else if constexpr (std::is_enum_v<D>) {
    return std::to_string(static_cast<long long>(a));
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return Quote(std::string_view(a));
  } else if constexpr (requires { a.TraceJson(); }) {
    return a.TraceJson();
  } else if constexpr (std::is_pointer_v<D> && requires { a->TraceJson(); }) {
    return a ? a->TraceJson() : std::string("null");
  } else {
    return "null";
  }
}
}  // namespace EventTrace

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  explicit Event(const char* traceName) : name_(traceName) {}
  // A copied component gets the event with no listeners, as a freshly made one would.
  Event(const Event& o) : name_(o.name_) {}
  Event& operator=(const Event& o) {
    name_ = o.name_;
    return *this;
  }

  EventToken Add(Fn fn) { return Add(nullptr, std::move(fn)); }
  // `owner` lets a subscriber remove all of its listeners at once, typically `this` on disable.
  EventToken Add(const void* owner, Fn fn) {
    EventToken t = ++nextToken_;
    listeners_.push_back({t, owner, std::move(fn), raiseDepth_ > 0});
    return t;
  }
  void Remove(EventToken token) {
    for (auto& l : listeners_)
      if (l.token == token) l.fn = nullptr;
    Compact();
  }
  void RemoveAll(const void* owner) {
    for (auto& l : listeners_)
      if (l.owner == owner) l.fn = nullptr;
    Compact();
  }
  void Clear() {
    for (auto& l : listeners_) l.fn = nullptr;
    Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& l : listeners_) n += l.fn != nullptr;
    return n;
  }

  void Raise(Args... args) {
    if (name_ && EventTrace::Active())
      EventTrace::Emit(name_, {EventTrace::Format(args)...}, traceDetails_ ? traceDetails_() : std::string());
    ++raiseDepth_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      if (listeners_[i].addedDuringRaise || !listeners_[i].fn) continue;
      Fn fn = listeners_[i].fn;  // the listener may remove itself while running
      fn(args...);
    }
    if (--raiseDepth_ == 0) {
      for (auto& l : listeners_) l.addedDuringRaise = false;
      Compact();
    }
  }
  void operator()(Args... args) { Raise(args...); }
  const char* Name() const { return name_; }
  // Facts for the event trace, as a JSON object text, computed only while tracing.
  void SetTraceDetails(std::function<std::string()> fn) { traceDetails_ = std::move(fn); }

 private:
  struct Listener {
    EventToken token;
    const void* owner;
    Fn fn;
    bool addedDuringRaise;
  };
  void Compact() {
    if (raiseDepth_ > 0) return;
    std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
  }

  std::vector<Listener> listeners_;
  EventToken nextToken_ = 0;
  int raiseDepth_ = 0;
  const char* name_ = nullptr;
  std::function<std::string()> traceDetails_;
};

}  // namespace engine
