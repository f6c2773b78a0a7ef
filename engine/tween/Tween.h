#pragma once
// Handles to tweens and sequences. The TweenManager owns every tween; a handle is only
// (manager, slot, generation). When a tween dies its slot's generation moves on, so an old handle
// stops matching: every call on it is a no-op and the queries answer "not active". Handles are
// trivially copyable and never keep a tween alive. They must not be used after their manager is
// destroyed.
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;
namespace detail {
struct Node;
class TweenCore;
class TweenTrack;
}  // namespace detail

// Restart: every loop runs start -> end. Yoyo: odd loops run back. Incremental: each loop
// continues from the previous end (sequences treat it as Restart).
enum class LoopType : unsigned char { Restart, Yoyo, Incremental };

// Queries shared by tweens and sequences; also what Sequence::Append accepts.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsActive() const;    // alive: not killed, not auto-killed after completing
  bool IsPlaying() const;   // active, not paused, not complete (waiting out a delay counts)
  bool IsComplete() const;  // active and at its end (only seen with SetAutoKill(false) or in OnComplete)
  // Seconds played after the delay; with includeLoops=false only within the current loop.
  float Elapsed(bool includeLoops = true) const;
  // One loop, or all loops (infinity for endless loops). Excludes the delay.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  const void* Target() const;
  std::string Id() const;

  bool operator==(const TweenHandle&) const = default;

 protected:
  TweenHandle(TweenManager* manager, uint32_t slot, uint32_t gen) : mgr_(manager), slot_(slot), gen_(gen) {}
  detail::Node* Resolve() const;
  detail::TweenCore* Core() const;

  TweenManager* mgr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;

  friend class TweenManager;
  friend class detail::TweenCore;
};

// Settings and controls, returning the handle so calls chain:
//   mgr.To(...).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(fn);
// Once a tween is inside a sequence the sequence drives it: the controls (Pause ... Kill) and the
// timing settings (SetDelay, SetLoops, SetUpdate, SetAutoKill) are ignored on its handle.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  Self SetEase(Ease ease);
  // Only before the tween has started.
  Self SetDelay(float seconds);
  // count -1 = endless (inside a sequence endless becomes 1). 0 is treated as 1.
  Self SetLoops(int count, LoopType type = LoopType::Restart);
  // true: driven by the unscaled clock, so it runs while the game's time scale is 0.
  Self SetUpdate(bool realTime);
  // Key for TweenManager::KillAll / IsTweening; never dereferenced.
  Self SetTarget(const void* target);
  Self SetId(std::string id);
  // Default true: killed right after OnComplete. false: stays, complete, until killed or restarted.
  Self SetAutoKill(bool autoKill);
  // Checked before every update and before anything is written; the first time it says false
  // the tween is killed without any callback, so it never touches a destroyed object.
  Self SetLink(std::function<bool()> alive);

  Self OnStart(std::function<void()> fn);         // after the delay; again after Restart
  Self OnUpdate(std::function<void()> fn);        // every update that moved it
  Self OnStepComplete(std::function<void()> fn);  // each finished loop
  Self OnComplete(std::function<void()> fn);      // all loops done
  Self OnKill(std::function<void()> fn);          // any death except a dead link

  Self Pause();
  Self Play();
  Self TogglePause();
  // Back to the start values and playing; the delay runs again when includeDelay.
  Self Restart(bool includeDelay = true);
  // Back to the start values, paused.
  Self Rewind(bool includeDelay = true);
  // Jump to the end (firing OnComplete) and auto-kill. No effect on endless loops.
  void Complete();
  void Kill(bool complete = false);

 protected:
  TweenSettings() = default;
  TweenSettings(TweenManager* manager, uint32_t slot, uint32_t gen) : TweenHandle(manager, slot, gen) {}

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween final : public TweenSettings<Tween> {
 public:
  Tween() = default;

  // The end becomes start + value (for rotations: start * value). From tweens: start = current + value.
  // Only before the tween has started.
  Tween SetRelative(bool relative = true);
  // Explicit start instead of reading the target; the target jumps there at once.
  // T must be the tween's value type (glm::quat for rotations). Only before the tween has started.
  template <class T>
  Tween SetFrom(const T& start) {
    SetStartRaw(&start, typeid(T));
    return *this;
  }

 private:
  Tween(TweenManager* manager, uint32_t slot, uint32_t gen) : TweenSettings(manager, slot, gen) {}
  void SetStartRaw(const void* value, const std::type_info& type);
  friend class TweenManager;
  friend class detail::TweenCore;
};

// A timeline of tweens and callbacks. The sequence owns what is added to it. Build it before it
// starts (the first update after its delay) and before nesting it in another sequence: later
// additions are ignored, as are tweens that are already running or inside another sequence.
// Each child reads its start values when the timeline first reaches it. A sequence's own ease
// applies to its timeline and defaults to Linear.
class Sequence final : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  Sequence Append(const TweenHandle& tween);              // at the current end
  Sequence Join(const TweenHandle& tween);                // with the last added item
  Sequence Insert(float time, const TweenHandle& tween);  // at an absolute time
  Sequence AppendInterval(float seconds);
  Sequence PrependInterval(float seconds);                // shifts everything later
  Sequence AppendCallback(std::function<void()> fn);
  Sequence InsertCallback(float time, std::function<void()> fn);

 private:
  Sequence(TweenManager* manager, uint32_t slot, uint32_t gen) : TweenSettings(manager, slot, gen) {}
  friend class TweenManager;
  friend class detail::TweenCore;
};

extern template class TweenSettings<Tween>;
extern template class TweenSettings<Sequence>;

}  // namespace engine
