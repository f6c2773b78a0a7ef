#pragma once
// Timed routines: C++20 coroutines hosted by a component.
//
//   Routine Blink() { while (true) { co_await Seconds(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// A routine runs synchronously up to its first wait. Waits: NextFrame(), Seconds(s) (scaled time),
// RealSeconds(s), Until(pred), EndOfFrame(), or another Routine (resumes when it finishes).
// Deactivating or destroying the host ends the routine; its frame is destroyed then.
//
// GCC 12 destroys the temporaries of a co_await expression a second time when a routine is
// stopped while it waits there. Give Until a named predicate, so nothing that owns memory is a
// temporary of the wait:  auto ready = [load] { return load->isDone; };  co_await Until(ready);
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

enum class WaitKind { None, Frame, ScaledTime, RealTime, Condition, EndOfFrame };

struct RoutineState {
  WaitKind wait = WaitKind::None;
  double until = 0;                // time to reach for timed waits
  uint64_t frame = 0;              // frame to reach for frame waits
  std::function<bool()> condition;
  std::coroutine_handle<> current;  // innermost routine to resume
  const Time* time = nullptr;       // the host world's clocks
  bool done = false;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    RoutineState ownState;  // used when this is the outermost routine
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.state) p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(h_); }
  std::coroutine_handle<promise_type> Handle() const { return h_; }
  std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }

  // Awaiting a routine from another runs it as a child.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
    auto& cp = h_.promise();
    cp.state = parent.promise().state;
    cp.continuation = parent;
    cp.state->current = h_;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

namespace detail {
template <class F>
struct WaitAwaiter {
  F setup;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState* s = h.promise().state;
    s->current = h;
    setup(*s);
  }
  void await_resume() const noexcept {}
};
template <class F>
WaitAwaiter<F> MakeWait(F f) {
  return WaitAwaiter<F>{std::move(f)};
}
}  // namespace detail

inline auto NextFrame() {
  return detail::MakeWait([](RoutineState& s) {
    s.wait = WaitKind::Frame;
    s.frame = s.time->frameCount + 1;
  });
}
inline auto Seconds(float seconds) {
  return detail::MakeWait([seconds](RoutineState& s) {
    s.wait = WaitKind::ScaledTime;
    s.until = s.time->time + seconds;
  });
}
inline auto RealSeconds(float seconds) {
  return detail::MakeWait([seconds](RoutineState& s) {
    s.wait = WaitKind::RealTime;
    s.until = s.time->unscaledTime + seconds;
  });
}
inline auto Until(std::function<bool()> pred) {
  return detail::MakeWait([p = std::move(pred)](RoutineState& s) mutable {
    s.wait = WaitKind::Condition;
    s.condition = std::move(p);
  });
}
inline auto EndOfFrame() {
  return detail::MakeWait([](RoutineState& s) { s.wait = WaitKind::EndOfFrame; });
}

using RoutineHandle = uint64_t;

}  // namespace engine
