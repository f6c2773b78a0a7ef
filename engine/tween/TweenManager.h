#pragma once
// Owns and runs every tween, sequence and delayed call of one world. Single-threaded: the owner
// calls Update once per frame. Tweens may be created, killed, completed or restarted from inside
// any tween callback, including the tween's own: dead tweens are only marked, and their storage is
// released when the outermost manager call returns. Tweens created during Update first run on the
// next Update.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Track.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
 public:
  TweenManager();
  // Releases everything without calling any callback.
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // scaledDt drives ordinary tweens, realDt those with SetUpdate(true). Negative values count as 0.
  // Top-level tweens step in creation order. A call from inside a tween callback is ignored.
  void Update(float scaledDt, float realDt);

  // Tween from the target's value at start (after the delay) to endValue. T is deduced from
  // endValue alone, so pass 1.f, not 1, for a float. Works for any T with TweenTraits<T>.
  template <class T>
  Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(const T&)>> setter,
           const T& endValue, float duration) {
    return Add(std::make_unique<detail::ValueTrack<T>>(std::move(getter), std::move(setter), endValue, false),
               duration);
  }

  // Tween from startValue to the target's current value. The target jumps to startValue now.
  template <class T>
  Tween From(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(const T&)>> setter,
             const T& startValue, float duration) {
    return Add(std::make_unique<detail::ValueTrack<T>>(std::move(getter), std::move(setter), startValue, true),
               duration);
  }

  // Slerp to the rotation given as Euler degrees (engine order Z, X, Y): always the short way.
  Tween RotateTo(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                 const glm::vec3& eulerDegrees, float duration);
  // Turn by an Euler offset in degrees in the start's local frame; any size, 360 * k spins k times.
  Tween RotateBy(std::function<glm::quat()> getter, std::function<void(const glm::quat&)> setter,
                 const glm::vec3& eulerDegrees, float duration);

  // An empty sequence, playing; fill it before the next Update.
  Sequence CreateSequence();
  // fn runs once after `seconds` on the chosen clock. Kill the handle to cancel it.
  Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);

  // Kills every tween and sequence whose SetTarget key is target (nullptr matches nothing).
  // complete=true first jumps top-level ones to their end. A tween with the target inside a
  // sequence is dropped from it; the sequence plays on. Returns how many were killed.
  int KillAll(const void* target, bool complete = false);
  // Kills everything (OnKill runs). Returns how many top-level tweens and sequences were killed.
  int KillAll();
  int KillById(std::string_view id, bool complete = false);
  // Any live, unfinished tween (top-level or inside a sequence) with this target?
  bool IsTweening(const void* target) const;
  // Live top-level tweens, sequences and delayed calls (children of sequences not counted).
  int Count() const;

  // Ease of tweens created afterwards that set none. Starts as OutQuad.
  void SetDefaultEase(Ease ease);
  Ease DefaultEase() const;

 private:
  Tween Add(std::unique_ptr<detail::TweenTrack> track, float duration);

  std::unique_ptr<detail::TweenCore> core_;

  friend class TweenHandle;
  template <class>
  friend class TweenSettings;
  friend class Tween;
  friend class Sequence;
};

}  // namespace engine
