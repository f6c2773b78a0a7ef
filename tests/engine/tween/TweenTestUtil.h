#pragma once
// Shared by the tween tests: a fixed 120 Hz frame and getter/setter pairs over plain variables.
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine::tweentest {

inline constexpr float kDt = 1.f / 120.f;

template <class T>
Tween TweenVar(TweenManager& m, T& v, const T& to, float duration) {
  return m.To<T>([&v] { return v; }, [&v](const T& x) { v = x; }, to, duration);
}

template <class T>
Tween FromVar(TweenManager& m, T& v, const T& from, float duration) {
  return m.From<T>([&v] { return v; }, [&v](const T& x) { v = x; }, from, duration);
}

// frames updates of dt on the game clock; the real clock gets the same dt.
inline void Frames(TweenManager& m, int frames, float dt = kDt) {
  for (int i = 0; i < frames; ++i) m.Update(dt, dt);
}

// Ordered record of what fired.
struct Log {
  std::vector<std::string> events;
  auto Add(std::string what) {
    return [this, what = std::move(what)] { events.push_back(what); };
  }
};

}  // namespace engine::tweentest
