/*
 * Plays named motion clips on an object and its parts, posing each part relative to its rest pose.
 * Play and CrossFade go through Switch, which sets the current state and clock; Evaluate then
 * advances the clock, raises OnStateFinished, and samples and blends the tracks through the lookup
 * tables Rebind builds. With cullOffscreen set, objects out of view skip the posing, and a plain
 * looping one goes dormant, banking its time in owed until Wake pays it back.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

Animator& Animator::AddState(std::string name, MotionClipPtr clip, float speed) {
  states.push_back({std::move(name), std::move(clip), speed});
  return *this;
}

const Animator::State* Animator::Find(const std::string& name) const {
  for (const State& s : states)
    if (s.name == name && s.clip) return &s;
  return nullptr;
}

bool Animator::HasState(const std::string& name) const { return Find(name) != nullptr; }

// Parts already bound keep their stored rest pose, since by now their transforms may hold an
// animated one, and taking that as rest would add the motion twice.
void Animator::Rebind() {
  std::vector<std::string> paths;
  for (const State& s : states)
    if (s.clip)
      for (const MotionTrack& t : s.clip->tracks)
        if (std::find(paths.begin(), paths.end(), t.part) == paths.end()) paths.push_back(t.part);
  std::vector<Part> bound;
  std::vector<std::string> boundPaths;
  for (const std::string& path : paths) {
    const size_t known = size_t(std::find(partPaths_.begin(), partPaths_.end(), path) - partPaths_.begin());
    if (known < parts_.size() && parts_[known].object) {
      bound.push_back(parts_[known]);
      boundPaths.push_back(path);
      continue;
    }
    SceneObject* o = path.empty() ? &GetObject() : GetObject().FindChild(path);
    if (!o) {
      Log::Warning("Animator on '" + GetObject().Name() + "': no part '" + path + "'");
      continue;
    }
    const Transform& t = o->GetTransform();
    bound.push_back({o, t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
    boundPaths.push_back(path);
  }
  parts_ = std::move(bound);
  partPaths_ = std::move(boundPaths);
  // One span per state and part, laid out state by state: with 5 parts, part 3 of state 2 is at 2
  // * 5 + 3 = 13. Each span marks a run of track numbers in trackIndices_.
  trackSpans_.assign(states.size() * parts_.size(), Span{});
  trackIndices_.clear();
  for (size_t s = 0; s < states.size(); ++s) {
    if (!states[s].clip) continue;
    const std::vector<MotionTrack>& tracks = states[s].clip->tracks;
    for (size_t k = 0; k < parts_.size(); ++k) {
      Span& span = trackSpans_[s * parts_.size() + k];
      span.begin = static_cast<uint32_t>(trackIndices_.size());
      for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].part == partPaths_[k]) trackIndices_.push_back(static_cast<uint32_t>(i));
      span.count = static_cast<uint32_t>(trackIndices_.size()) - span.begin;
    }
  }
  play_->boundStates = states.size();
}

void Animator::Switch(const std::string& name, float normalizedTime, float fade) {
  const State* next = Find(name);
  if (!next) {
    Log::Warning("Animator on '" + GetObject().Name() + "': no state named '" + name + "'");
    return;
  }
  const bool same = play_->current == name;
  // A negative time means carry on if already in this state, so CrossFade can be called every
  // frame; Play with 0 or more restarts it.
  if (same && normalizedTime < 0) return;
  // Banked time belongs to the outgoing state and is scaled by its speed, so it is settled before
  // current changes.
  Wake();
  if (fade > 0 && !play_->current.empty() && !same) {
    play_->previous = play_->current;
    play_->previousTime = play_->time;
    play_->fadeDuration = fade;
    play_->fadeElapsed = 0;
  } else {
    play_->previous.clear();
    play_->fadeDuration = 0;
  }
  play_->current = name;
  // On a 2 s clip 0.5 becomes 1 s; CrossFade's -1 becomes the start.
  play_->time = std::max(0.f, normalizedTime) * next->clip->length;
  play_->finished = false;
  play_->started = true;
}

void Animator::Play(const std::string& name, float normalizedTime) { Switch(name, normalizedTime, 0); }

void Animator::CrossFade(const std::string& name, float seconds) { Switch(name, -1, seconds); }

float Animator::NormalizedTime() const {
  const State* s = Find(play_->current);
  if (!s || s->clip->length <= 0) return 0;
  // Looping time is not wrapped here, so 5 s into a 2 s loop reads 2.5. Time banked while dormant
  // is included, so the answer does not depend on being in view.
  return static_cast<float>((play_->time + play_->owed * s->speed) / s->clip->length);
}

void Animator::Wake() {
  if (!play_->dormant) return;
  play_->dormant = false;
  if (const State* cur = Find(play_->current)) play_->time += play_->owed * cur->speed;
  play_->owed = 0;
}

// At 5 s a 2 s clip gives 1 when looping and holds at 2 otherwise.
double Animator::ClipTime(const MotionClip& clip, double time) {
  if (clip.length <= 0) return 0;
  return clip.loop ? std::fmod(time, static_cast<double>(clip.length)) : std::min(time, static_cast<double>(clip.length));
}

PartPose Animator::Sample(const State& s, float clipTime, size_t part) const {
  PartPose pose;
  const std::vector<MotionTrack>& tracks = s.clip->tracks;
  // The state's index comes from its address, so s must be an element of states, not a copy.
  const Span span = trackSpans_[static_cast<size_t>(&s - states.data()) * parts_.size() + part];
  for (uint32_t j = span.begin; j < span.begin + span.count; ++j)
    if (const PartMotion& motion = tracks[trackIndices_[j]].motion) pose = Combine(pose, motion(clipTime));
  return pose;
}

void Animator::Evaluate(float dt) {
  if (play_->dormant) {
    if (cullOffscreen && OutOfView()) {
      play_->owed += static_cast<double>(dt);
      return;
    }
    Wake();
  }
  if (!play_->started && !defaultState.empty()) Play(defaultState, 0);
  if (play_->boundStates != states.size()) Rebind();
  const State* cur = Find(play_->current);
  if (!cur) return;

  play_->time += static_cast<double>(dt) * cur->speed;
  const MotionClip& clip = *cur->clip;
  // The clock is held at the end, so this stays true on later frames; finished keeps the event to
  // one per Switch.
  if (!clip.loop && play_->time >= clip.length) {
    play_->time = clip.length;
    if (!play_->finished) {
      play_->finished = true;
      const std::string name = play_->current;  // a listener may switch state
      OnStateFinished.Raise(name);
      cur = Find(play_->current);
      if (!cur) return;
    }
  }

  const State* prev = nullptr;
  float w = 1;
  if (IsCrossFading()) {
    prev = Find(play_->previous);
    if (prev) play_->previousTime += static_cast<double>(dt) * prev->speed;
    play_->fadeElapsed += dt;
    // At 0.1 s into a 0.4 s fade the new state weighs 0.25.
    w = std::min(1.f, play_->fadeElapsed / play_->fadeDuration);
  }

  // The clock and the finish event have already run, so going off screen does not delay them. Only
  // a loop with no fade may go dormant: a one-shot clip has an end to report, and a fade has two
  // clocks to advance.
  if (cullOffscreen && OutOfView()) {
    play_->dormant = cur->clip->loop && !IsCrossFading();
    return;
  }

  const float curTime = static_cast<float>(ClipTime(*cur->clip, play_->time));
  const float prevTime = prev ? static_cast<float>(ClipTime(*prev->clip, play_->previousTime)) : 0.f;
  // Resolve every part first, then ask for their transforms: the lookups are independent, so the
  // processor overlaps their cache misses instead of waiting on each one inside the pose loop.
  constexpr size_t kOnStack = 24;
  SceneObject* onStack[kOnStack];
  std::vector<SceneObject*> onHeap;
  if (parts_.size() > kOnStack) onHeap.resize(parts_.size());
  SceneObject** objects = parts_.size() > kOnStack ? onHeap.data() : onStack;
  for (size_t k = 0; k < parts_.size(); ++k) objects[k] = parts_[k].object.Get();
  for (size_t k = 0; k < parts_.size(); ++k)
    if (objects[k]) objects[k]->GetTransform().Prefetch();
  for (size_t k = 0; k < parts_.size(); ++k) {
    const Part& p = parts_[k];
    SceneObject* o = objects[k];
    if (!o) continue;
    PartPose pose = Sample(*cur, curTime, k);
    if (prev && w < 1) pose = Blend(Sample(*prev, prevTime, k), pose, w);
    // Most parts only turn: what is already in place is left alone, so it is not marked as moved.
    Transform& t = o->GetTransform();
    // Built from the rest pose every time, so offsets do not pile up from frame to frame.
    const Vec3 position = p.restPosition + pose.offset;
    const Vec3 scale = p.restScale * pose.scale;
    if (t.LocalPosition() != position) t.SetLocalPosition(position);
    t.SetLocalRotation(p.restRotation * pose.rotation);
    if (t.LocalScale() != scale) t.SetLocalScale(scale);
  }
}

bool Animator::OutOfView() const {
  const Camera* camera = Camera::Main(GetWorld());
  // With no main camera nothing counts as out of view.
  return camera && !camera->SeesSphere(GetTransform().Position(), cullRadius);
}

void Animator::OnLateUpdate() {
  const Time& time = GetWorld().GetTime();
  Evaluate(unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

}  // namespace engine
