#pragma once
// Plays named states ("Idle", "Run", "Shoot", "Death") made of procedural motion clips on the parts
// of its object. Every frame, after all OnUpdate calls, it writes the local transform of each part a
// state animates: rest pose combined with the current clip (blended with the previous one during a
// cross-fade). Parts no state animates are left alone; a part the current state does not animate is
// returned to its rest pose. One culled off screen keeps its clock but writes nothing until seen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/MotionClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Animator : public Behaviour<Animator> {
 public:
  struct State {
    std::string name;
    MotionClipPtr clip;
    float speed = 1;
  };

  std::vector<State> states;
  std::string defaultState;  // entered on the first frame when nothing else was played
  bool unscaledTime = false;
  // Out of the main camera's view the clock, the cross-fade and the finish event run on, but the
  // pose is not written: nobody sees it, and a crowd of off-screen troops was most of a frame.
  // The frame the object comes back into view gets the pose of that moment. The sphere around the
  // object's origin takes in its limbs and shadow.
  bool cullOffscreen = false;
  float cullRadius = 6;

  Animator& AddState(std::string name, MotionClipPtr clip, float speed = 1);
  bool HasState(const std::string& name) const;

  // Switches to `name`. normalizedTime < 0 keeps the state's time when it is already the current one
  // (and starts from 0 otherwise); 0..1 jumps to that point. An unknown name logs a warning.
  void Play(const std::string& name, float normalizedTime = -1);
  // Like Play, blending from the current pose over `seconds`.
  void CrossFade(const std::string& name, float seconds);

  const std::string& CurrentState() const { return play_->current; }
  bool IsInState(const std::string& name) const { return play_->current == name; }
  // Time in the current state over its clip length; loops keep counting (1.5 = halfway through the
  // second time round).
  float NormalizedTime() const;
  // A state whose clip does not loop has reached its end.
  bool IsStateFinished() const { return play_->finished; }
  bool IsCrossFading() const { return play_->fadeDuration > 0 && play_->fadeElapsed < play_->fadeDuration; }
  // Raised once when a non-looping state reaches its end, with the state's name.
  Event<const std::string&> OnStateFinished;

  // Finds the parts again and takes the rest pose of parts it had not seen before.
  void Rebind();
  // Moves time on by `dt` and writes the pose; OnLateUpdate does this every frame.
  void Evaluate(float dt);

  int ExecutionOrder() const override { return 1000; }  // after the game's own components
  void OnLateUpdate() override;

 private:
  struct Part {
    Ref<SceneObject> object;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    Vec3 restScale{1};
  };
  struct Playback {
    std::string current;
    double time = 0;
    bool finished = false;
    std::string previous;
    double previousTime = 0;
    float fadeDuration = 0;
    float fadeElapsed = 0;
    bool started = false;
    size_t boundStates = 0;
    // Off screen in a looping state with no cross-fade nothing can happen but the clock: it is kept
    // as time owed, so a frame reads only what tells it whether the object came back into view.
    bool dormant = false;
    double owed = 0;
  };

  const State* Find(const std::string& name) const;
  PartPose Sample(const State& s, float clipTime, size_t part) const;
  static double ClipTime(const MotionClip& clip, double time);
  void Switch(const std::string& name, float normalizedTime, float fade);
  bool OutOfView() const;
  void Wake();

  std::vector<Part> parts_;  // copied: the rest poses of the original and its remapped parts
  std::vector<std::string> partPaths_;  // beside parts_, index for index: only binding reads them
  // For each state and part, the clip's tracks that move that part, in clip order; found once when
  // binding instead of by comparing part names every frame.
  // Flat, so a frame reads two arrays: the span of (state, part) is trackSpans_[state * parts + part].
  struct Span {
    uint32_t begin = 0, count = 0;
  };
  std::vector<Span> trackSpans_;
  std::vector<uint32_t> trackIndices_;
  Fresh<Playback> play_;  // a copy starts in no state
};

}  // namespace engine
