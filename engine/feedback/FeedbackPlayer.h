#pragma once
// Feedback players: an authored, ordered list of small effects (a sound, a camera shake, a punch of the
// scale, a move, showing an object...) that game code fires with one Play when something happens.
//
// Timing: steps start strictly in list order. A step's delay counts from the start of the step before
// it (from Play plus the player's initial delay for the first step), or from the end of the step before
// it when that one waits for completion (Wait steps always do). Steps due at the same moment run in
// list order, all within the call that made them due, so a step with no delay runs inside Play itself.
//
// Stop cancels the steps not yet started, halts running moves where they are (a punch snaps back to the
// rest scale), stops the sounds this player started and the particles it started.
// Play while playing restarts from the first step; sounds already playing are left to finish.
//
// Steps that need other modules (camera shake, particles, UI text) go through FeedbackHooks, which those
// modules or the app fill in. Anything else can be a custom FeedbackAction.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackSoundManager.h"

namespace engine {

enum class FeedbackEase { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };
float ApplyEase(FeedbackEase ease, float t);  // t in [0, 1]

enum class FeedbackKind {
  Sound,        // clip, sound
  CameraShake,  // intensity, duration (through FeedbackHooks::cameraShake)
  ScalePunch,   // amount, duration, vibrato: scale swings around the rest scale and returns to it
  Position,     // to (or destination's world position), from when useFrom, relative, space, duration, ease
  Rotation,     // to/from as Euler degrees, relative, space, duration, ease
  Scale,        // to/from, relative (multiplies), duration, ease
  SetActive,    // active
  Reparent,     // newParent (may be empty: becomes a root), worldPositionStays
  Particles,    // active: play (true) or stop (false), through FeedbackHooks::particles
  Wait,         // duration; always waits for completion
  SetText,      // text, through FeedbackHooks::setText
  Callback,     // callback
  Custom,       // action
};

// A custom step. The player makes a fresh instance (Instance()) for each run of the step, so the
// authored prototype can be shared by cloned players.
class FeedbackAction {
 public:
  virtual ~FeedbackAction() = default;
  virtual std::unique_ptr<FeedbackAction> Instance() const = 0;
  virtual void Begin(SceneObject* /*target*/) {}
  // Advances by `dt` seconds; returns true while still running.
  virtual bool Tick(float /*dt*/) { return false; }
  // The player stopped or restarted while this was running.
  virtual void Halt() {}
};

struct FeedbackStep {
  FeedbackKind kind = FeedbackKind::Wait;
  std::string label;  // for people reading the sequence
  bool enabled = true;
  float delay = 0;
  float duration = 0;
  bool waitForCompletion = false;

  Ref<SceneObject> target;  // empty: the player's own object

  AudioClipPtr clip;
  SoundOptions sound;
  float intensity = 1;

  Vec3 from{0};
  Vec3 to{0};
  bool useFrom = false;   // otherwise start from the current value
  bool relative = false;  // `to` is added to (Scale: multiplies) the value at the start
  Space space = Space::Self;  // Self: local values; World: world values
  Ref<SceneObject> destination;  // Position: move to this object's world position instead of `to`
  FeedbackEase ease = FeedbackEase::Linear;
  int vibrato = 1;  // ScalePunch: half swings

  bool active = true;
  Ref<SceneObject> newParent;
  bool worldPositionStays = true;
  std::string text;
  std::function<void()> callback;
  std::shared_ptr<const FeedbackAction> action;

  static FeedbackStep PlaySound(AudioClipPtr clip, SoundOptions options = {});
  static FeedbackStep Shake(float intensity, float duration);
  static FeedbackStep PunchScale(const Vec3& amount, float duration, int vibrato = 1);
  static FeedbackStep MoveTo(const Vec3& position, float duration, FeedbackEase ease = FeedbackEase::Linear);
  static FeedbackStep MoveBy(const Vec3& offset, float duration, FeedbackEase ease = FeedbackEase::Linear);
  static FeedbackStep MoveToObject(SceneObject* destination, float duration, FeedbackEase ease = FeedbackEase::Linear);
  static FeedbackStep RotateTo(const Vec3& eulerDegrees, float duration, FeedbackEase ease = FeedbackEase::Linear);
  static FeedbackStep ScaleTo(const Vec3& scale, float duration, FeedbackEase ease = FeedbackEase::Linear);
  static FeedbackStep SetActiveTo(bool active);
  static FeedbackStep Reparent(SceneObject* newParent, bool worldPositionStays = true);
  static FeedbackStep PlayParticles();
  static FeedbackStep StopParticles();
  static FeedbackStep WaitFor(float seconds);
  static FeedbackStep SetTextTo(std::string text);
  static FeedbackStep Invoke(std::function<void()> callback);
  static FeedbackStep Run(std::shared_ptr<const FeedbackAction> action);

  // Chainable tweaks: FeedbackStep::MoveBy({0, 1, 0}, 0.3f).After(0.1f).On(icon)
  FeedbackStep& After(float seconds) { delay = seconds; return *this; }
  FeedbackStep& On(SceneObject* object) { target = object; return *this; }
  FeedbackStep& From(const Vec3& value) { from = value; useFrom = true; return *this; }
  FeedbackStep& InWorld() { space = Space::World; return *this; }
  FeedbackStep& Blocking() { waitForCompletion = true; return *this; }
  FeedbackStep& Named(std::string name) { label = std::move(name); return *this; }
};

// Where steps reach modules that feedback does not link. Empty hooks make those steps do nothing.
struct FeedbackHooks {
  std::function<void(float intensity, float duration)> cameraShake;
  std::function<void(SceneObject& object, bool play)> particles;
  std::function<void(SceneObject& object, const std::string& text)> setText;
};
// One set per process: the app (or the module that owns the effect) fills them in at start.
FeedbackHooks& GetFeedbackHooks();

class FeedbackPlayer : public Behaviour<FeedbackPlayer> {
 public:
  std::vector<FeedbackStep> steps;
  float initialDelay = 0;
  bool unscaledTime = false;  // run on real time (menus, pauses) instead of game time
  bool playOnEnable = false;

  FeedbackStep& AddStep(FeedbackStep step);
  // Zero-based; logs an error and returns null for an index out of range.
  FeedbackStep* Step(size_t index);
  // Points step `index` at another object before a play (tutorials aim a generic sequence at a control).
  bool SetStepTarget(size_t index, SceneObject* object);
  bool SetStepNewParent(size_t index, SceneObject* parent);
  bool SetStepDestination(size_t index, SceneObject* destination);

  // Stops any run and takes the rest scale of every punched object. Play does it when it was not done.
  void Initialization();
  void Play();
  void Stop();
  bool IsPlaying() const { return run_->playing; }
  // Seconds since Play, on the player's clock.
  float Elapsed() const { return static_cast<float>(run_->clock); }

  // Raised when the last step has started and every running step has finished (not on Stop).
  Event<> OnComplete;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  struct Running {
    size_t step = 0;
    FeedbackKind kind = FeedbackKind::Wait;
    FeedbackEase ease = FeedbackEase::Linear;
    Space space = Space::Self;
    int vibrato = 1;
    Ref<SceneObject> target;
    float elapsed = 0;
    float duration = 0;
    Vec3 start{0}, end{0};
    Quat qStart{1, 0, 0, 0}, qEnd{1, 0, 0, 0};
    Vec3 rest{1};
    std::unique_ptr<FeedbackAction> action;
  };
  struct RestScale {
    Ref<SceneObject> object;
    Vec3 scale{1};
  };
  // Runtime state; a copied player starts idle.
  struct Run {
    bool playing = false;
    bool initialized = false;
    double clock = 0;
    size_t next = 0;
    double nextStart = 0;
    uint64_t generation = 0;  // bumps on every Play and Stop, so steps can tell they were cut short
    std::vector<Running> running;
    std::vector<Running> retired;  // halted while one of them may still be inside its Tick
    int depth = 0;                 // nesting of Advance (a step may play or stop this player)
    std::vector<SoundHandle> sounds;
    std::vector<Ref<SceneObject>> particles;
    std::vector<RestScale> rests;  // per step index
  };

  void Advance(double dt);
  void BeginStep(size_t index, float late);
  bool TickRunning(Running& r, float dt);  // false once finished
  void Halt();
  SceneObject* Resolve(const Ref<SceneObject>& ref);
  Vec3 RestScaleOf(size_t index, SceneObject& target);
  FeedbackSoundManager* Sounds();
  void ScheduleAfter(size_t index, double stepStart);

  Fresh<Run> run_;
};

}  // namespace engine
