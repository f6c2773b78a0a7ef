/*
 * Plays an ordered list of effect steps against a clock. The static factories fill in plain step
 * records, Play resets the clock and calls Advance, and OnUpdate then feeds Advance the frame
 * time. Advance ticks the steps in progress, then hands each step that has fallen due to
 * BeginStep, which either acts at once or leaves an entry that TickRunning moves on in later
 * frames. A step may call back into Play or Stop, so the generation counter, the nesting depth and
 * the retired list in the shared run state keep the outer Advance from touching a run that has
 * been replaced.
 */
#include "engine/feedback/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Maps progress to an eased fraction, 0 at the start and 1 at the end. Input outside that range is
// clamped, but the result may leave it: OutBack at t = 0.5 gives about 1.09, so a move overshoots
// its goal before settling. The InOut curves join two halves at 0.5; InOutQuad gives 0.125 at t =
// 0.25 and 0.875 at t = 0.75.
float ApplyEase(FeedbackEase ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  const float pi = math::kPi;
  switch (ease) {
    case FeedbackEase::Linear: return t;
    case FeedbackEase::InQuad: return t * t;
    case FeedbackEase::OutQuad: return 1 - (1 - t) * (1 - t);
    case FeedbackEase::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case FeedbackEase::InCubic: return t * t * t;
    case FeedbackEase::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case FeedbackEase::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case FeedbackEase::InSine: return 1 - std::cos(t * pi / 2);
    case FeedbackEase::OutSine: return std::sin(t * pi / 2);
    case FeedbackEase::InOutSine: return 0.5f - 0.5f * std::cos(t * pi);
    case FeedbackEase::OutBack: {
      const float c = 1.70158f, u = t - 1;
      return 1 + (c + 1) * u * u * u + c * u * u;
    }
  }
  return t;
}

// ---------------------------------------------------------------- step factories

FeedbackStep FeedbackStep::PlaySound(AudioClipPtr clip, SoundOptions options) {
  FeedbackStep s;
  s.kind = FeedbackKind::Sound;
  s.clip = std::move(clip);
  s.sound = options;
  return s;
}
FeedbackStep FeedbackStep::Shake(float intensity, float duration) {
  FeedbackStep s;
  s.kind = FeedbackKind::CameraShake;
  s.intensity = intensity;
  s.duration = duration;
  return s;
}
FeedbackStep FeedbackStep::PunchScale(const Vec3& amount, float duration, int vibrato) {
  FeedbackStep s;
  s.kind = FeedbackKind::ScalePunch;
  s.to = amount;
  s.duration = duration;
  // At least one half swing is needed: with zero the sine in TickRunning would stay at 0 and the
  // punch would not show.
  s.vibrato = std::max(1, vibrato);
  return s;
}
namespace {
// Shared by the move, rotate and scale factories. The space keeps its default, so values are local
// unless InWorld is chained.
FeedbackStep TweenStep(FeedbackKind kind, const Vec3& to, float duration, FeedbackEase ease, bool relative) {
  FeedbackStep s;
  s.kind = kind;
  s.to = to;
  s.duration = duration;
  s.ease = ease;
  s.relative = relative;
  return s;
}
}  // namespace
FeedbackStep FeedbackStep::MoveTo(const Vec3& p, float d, FeedbackEase e) { return TweenStep(FeedbackKind::Position, p, d, e, false); }
FeedbackStep FeedbackStep::MoveBy(const Vec3& o, float d, FeedbackEase e) { return TweenStep(FeedbackKind::Position, o, d, e, true); }
FeedbackStep FeedbackStep::MoveToObject(SceneObject* dest, float d, FeedbackEase e) {
  // The zero vector is only a filler: BeginStep takes the goal from a set destination and ignores
  // `to`.
  FeedbackStep s = TweenStep(FeedbackKind::Position, Vec3(0), d, e, false);
  s.destination = dest;
  return s;
}
FeedbackStep FeedbackStep::RotateTo(const Vec3& eu, float d, FeedbackEase e) { return TweenStep(FeedbackKind::Rotation, eu, d, e, false); }
FeedbackStep FeedbackStep::ScaleTo(const Vec3& sc, float d, FeedbackEase e) { return TweenStep(FeedbackKind::Scale, sc, d, e, false); }
FeedbackStep FeedbackStep::SetActiveTo(bool active) {
  FeedbackStep s;
  s.kind = FeedbackKind::SetActive;
  s.active = active;
  return s;
}
FeedbackStep FeedbackStep::Reparent(SceneObject* newParent, bool worldPositionStays) {
  FeedbackStep s;
  s.kind = FeedbackKind::Reparent;
  s.newParent = newParent;
  s.worldPositionStays = worldPositionStays;
  return s;
}
FeedbackStep FeedbackStep::PlayParticles() {
  FeedbackStep s;
  s.kind = FeedbackKind::Particles;
  s.active = true;
  return s;
}
FeedbackStep FeedbackStep::StopParticles() {
  FeedbackStep s = PlayParticles();
  s.active = false;
  return s;
}
// Needs no Blocking(), because ScheduleAfter treats a Wait step as blocking by its kind.
FeedbackStep FeedbackStep::WaitFor(float seconds) {
  FeedbackStep s;
  s.kind = FeedbackKind::Wait;
  s.duration = seconds;
  return s;
}
FeedbackStep FeedbackStep::SetTextTo(std::string text) {
  FeedbackStep s;
  s.kind = FeedbackKind::SetText;
  s.text = std::move(text);
  return s;
}
FeedbackStep FeedbackStep::Invoke(std::function<void()> callback) {
  FeedbackStep s;
  s.kind = FeedbackKind::Callback;
  s.callback = std::move(callback);
  return s;
}
FeedbackStep FeedbackStep::Run(std::shared_ptr<const FeedbackAction> action) {
  FeedbackStep s;
  s.kind = FeedbackKind::Custom;
  s.action = std::move(action);
  return s;
}

FeedbackHooks& GetFeedbackHooks() {
  // Built on first use and returned by reference, so whatever is filled in here is seen by the
  // players from then on, including those created earlier.
  static FeedbackHooks hooks;
  return hooks;
}

namespace {
// A missing hook is a set-up mistake worth one line, not one per step.
void WarnOnce(const std::string& text) {
  // Kept for the life of the process and matched by the full text, so many players with the same
  // problem still log a single line.
  static std::vector<std::string> warned;
  if (std::find(warned.begin(), warned.end(), text) != warned.end()) return;
  warned.push_back(text);
  Log::Warning(text);
}
void WarnNoHook(const char* what) {
  WarnOnce(std::string("FeedbackPlayer: no ") + what + " hook is set, those steps do nothing");
}
}  // namespace

// ---------------------------------------------------------------- player

FeedbackStep& FeedbackPlayer::AddStep(FeedbackStep step) {
  steps.push_back(std::move(step));
  return steps.back();
}

FeedbackStep* FeedbackPlayer::Step(size_t index) {
  if (index < steps.size()) return &steps[index];
  Log::Error("FeedbackPlayer on '" + GetObject().Name() + "' has no step " + std::to_string(index) + " (it has " +
             std::to_string(steps.size()) + ")");
  return nullptr;
}

// Like the two setters below, returns false for a bad index, after Step has logged it. BeginStep
// reads the list when the step starts, so a change made before then takes effect in the current
// run.
bool FeedbackPlayer::SetStepTarget(size_t index, SceneObject* object) {
  FeedbackStep* s = Step(index);
  if (s) s->target = object;
  return s != nullptr;
}

bool FeedbackPlayer::SetStepNewParent(size_t index, SceneObject* parent) {
  FeedbackStep* s = Step(index);
  if (s) s->newParent = parent;
  return s != nullptr;
}

bool FeedbackPlayer::SetStepDestination(size_t index, SceneObject* destination) {
  FeedbackStep* s = Step(index);
  if (s) s->destination = destination;
  return s != nullptr;
}

// A reference that was never set means the player's own object. One that was set but whose object
// is gone gives null, so the step is skipped rather than falling back on the player's object.
SceneObject* FeedbackPlayer::Resolve(const Ref<SceneObject>& ref) {
  return ref.IsSet() ? ref.Get() : &GetObject();
}

FeedbackSoundManager* FeedbackPlayer::Sounds() {
  FeedbackSoundManager* m = GetWorld().GetSubsystem<FeedbackSoundManager>();
  if (!m) WarnOnce("FeedbackPlayer: the world has no FeedbackSoundManager, sound steps are silent");
  return m;
}

// Remembers the scale a punch swings around, one entry per step index, measured again only when
// the step's target differs. Without this, replaying a punch at its peak, say 1.2 on a rest of 1,
// would take 1.2 as the new rest and the object would grow with each play. A scale changed on
// purpose is therefore picked up only by another Initialization.
Vec3 FeedbackPlayer::RestScaleOf(size_t index, SceneObject& target) {
  if (run_->rests.size() <= index) run_->rests.resize(index + 1);
  RestScale& r = run_->rests[index];
  if (!(r.object == &target)) {
    r.object = &target;
    r.scale = target.GetTransform().LocalScale();
  }
  return r.scale;
}

void FeedbackPlayer::Initialization() {
  // Must come before measuring: Stop puts punched objects back to their rest scale, so a
  // half-finished swing is not recorded as the rest.
  Stop();
  run_->initialized = true;
  run_->rests.clear();
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i].kind == FeedbackKind::ScalePunch)
      if (SceneObject* t = Resolve(steps[i].target)) RestScaleOf(i, *t);
}

namespace {
// Returns the list size when no enabled step is left, which callers read as the end. A disabled
// step adds neither its delay nor its duration to the timing.
size_t NextEnabled(const std::vector<FeedbackStep>& steps, size_t from) {
  while (from < steps.size() && !steps[from].enabled) ++from;
  return from;
}
}  // namespace

// Does nothing on an inactive or disabled player. With no enabled steps, the closing Advance
// completes the run at once, so OnComplete is raised before Play returns.
void FeedbackPlayer::Play() {
  if (!IsActiveAndEnabled()) return;
  if (!run_->initialized) Initialization();
  Halt();
  // Tells an Advance further up the call stack, when a step called Play, that its run is over.
  ++run_->generation;
  run_->playing = true;
  SetFrameCallsPaused(false);
  run_->clock = 0;
  run_->next = NextEnabled(steps, 0);
  if (run_->next < steps.size()) run_->nextStart = initialDelay + std::max(0.f, steps[run_->next].delay);
  Advance(0);
}

void FeedbackPlayer::Halt() {
  // Taken out of the run state first, so an action whose Halt calls back into the player finds no
  // running steps and is not halted twice.
  std::vector<Running> running = std::move(run_->running);
  run_->running.clear();
  for (Running& r : running) {
    if (r.action) r.action->Halt();
    if (r.kind == FeedbackKind::ScalePunch)
      if (SceneObject* t = r.target.Get()) t->GetTransform().SetLocalScale(r.rest);
  }
  // Freed only outside every Advance: the action halting us may be running right now.
  std::move(running.begin(), running.end(), std::back_inserter(run_->retired));
  if (run_->depth == 0) run_->retired.clear();
}

void FeedbackPlayer::Stop() {
  ++run_->generation;
  run_->playing = false;
  // Past the end, so no further step can fall due.
  run_->next = steps.size();
  Halt();
  if (!run_->sounds.empty())
    if (auto* m = GetWorld().GetSubsystem<FeedbackSoundManager>())
      for (SoundHandle h : run_->sounds) m->Stop(h);
  run_->sounds.clear();
  // Emptied before the hooks run, so a hook that calls back into the player does not meet the list
  // while it is being walked.
  std::vector<Ref<SceneObject>> particles = std::move(run_->particles);
  run_->particles.clear();
  if (auto& hook = GetFeedbackHooks().particles)
    for (auto& p : particles)
      if (SceneObject* o = p.Get()) hook(*o, false);
}

// Works out when the next enabled step starts, counting from this step's planned start and not
// from the frame that noticed it, so frame time does not add up as drift. For a step planned at
// 1.0 s with duration 0.5 and a next delay of 0.2, the next starts at 1.7 if this one blocks and
// at 1.2 if not. A blocking sound waits for its `duration` field, not for the clip's length.
// Negative times count as zero.
void FeedbackPlayer::ScheduleAfter(size_t index, double stepStart) {
  const FeedbackStep& s = steps[index];
  const bool blocks = s.waitForCompletion || s.kind == FeedbackKind::Wait;
  const double base = stepStart + (blocks ? std::max(0.f, s.duration) : 0.f);
  run_->next = NextEnabled(steps, index + 1);
  if (run_->next < steps.size()) run_->nextStart = base + std::max(0.f, steps[run_->next].delay);
}

void FeedbackPlayer::Advance(double dt) {
  // Counts nesting through a destructor, so the early returns below also restore it.
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(run_->depth);
  // Only the outermost Advance may free halted actions; deeper down, one of them may still be
  // executing its Tick.
  if (run_->depth == 1) run_->retired.clear();
  const uint64_t generation = run_->generation;
  run_->clock += dt;

  // Steps already running move on first; steps starting now are placed at their exact start time.
  for (size_t k = 0; k < run_->running.size();) {
    if (TickRunning(run_->running[k], static_cast<float>(dt))) {
      ++k;
    } else {
      // The tick stopped or restarted the player, so the list was emptied or refilled and `k` no
      // longer names this entry.
      if (generation != run_->generation) return;
      run_->running.erase(run_->running.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (generation != run_->generation) return;
  }

  // Starts everything due by now, so one long frame can begin several steps. The small tolerance
  // keeps rounding in the summed times from pushing a step to the next frame.
  while (run_->playing && run_->next < steps.size() && run_->nextStart <= run_->clock + 1e-7) {
    const size_t index = run_->next;
    const double startAt = run_->nextStart;
    // Scheduled before the step begins, because a step that calls Play or Stop sets its own
    // `next`, which must not be overwritten afterwards.
    ScheduleAfter(index, startAt);
    // Passes on how late the step is: planned at 1.0 s and noticed at 1.05 s, a linear 0.2 s move
    // first shows at a quarter of its way.
    BeginStep(index, static_cast<float>(run_->clock - startAt));
    if (generation != run_->generation) return;  // the step stopped or restarted this player
  }

  if (auto* m = run_->sounds.empty() ? nullptr : GetWorld().GetSubsystem<FeedbackSoundManager>())
    std::erase_if(run_->sounds, [m](SoundHandle h) { return !m->IsPlaying(h); });

  if (run_->playing && run_->next >= steps.size() && run_->running.empty()) {
    // Cleared before the event, so a handler may call Play again and the new run stays marked as
    // playing.
    run_->playing = false;
    OnComplete.Raise();
  }
}

void FeedbackPlayer::BeginStep(size_t index, float late) {
  const FeedbackStep s = steps[index];  // a copy: callbacks may edit the list
  SceneObject* target = Resolve(s.target);
  const FeedbackHooks& hooks = GetFeedbackHooks();

  Running r;
  r.step = index;
  r.kind = s.kind;
  r.ease = s.ease;
  r.space = s.space;
  r.vibrato = std::max(1, s.vibrato);
  r.target = target;
  r.duration = std::max(0.f, s.duration);
  r.elapsed = late;

  // These kinds need no target, so they run even when the step's object is gone.
  switch (s.kind) {
    case FeedbackKind::Sound:
      if (auto* m = Sounds())
        if (SoundHandle h = m->Play(s.clip, s.sound)) run_->sounds.push_back(h);
      return;
    case FeedbackKind::CameraShake:
      if (hooks.cameraShake)
        hooks.cameraShake(s.intensity, s.duration);
      else
        WarnNoHook("camera shake");
      return;
    case FeedbackKind::Wait:
      return;
    case FeedbackKind::Callback:
      if (s.callback) s.callback();
      return;
    default:
      break;
  }
  if (!target) return;  // the step's object is gone
  Transform& tr = target->GetTransform();

  switch (s.kind) {
    case FeedbackKind::SetActive:
      target->SetActive(s.active);
      return;
    case FeedbackKind::Reparent: {
      SceneObject* parent = s.newParent.IsSet() ? s.newParent.Get() : nullptr;
      // A chosen parent that no longer exists skips the step; carrying on would turn the object
      // into a root.
      if (s.newParent.IsSet() && !parent) return;
      tr.SetParent(parent ? &parent->GetTransform() : nullptr, s.worldPositionStays);
      return;
    }
    case FeedbackKind::Particles:
      if (!hooks.particles) {
        WarnNoHook("particles");
        return;
      }
      // Remembered so that Stop can switch the effect off; an explicit stop step takes the object
      // off the list again.
      if (s.active)
        run_->particles.emplace_back(target);
      else
        std::erase_if(run_->particles, [target](const Ref<SceneObject>& p) { return p == target; });
      hooks.particles(*target, s.active);
      return;
    case FeedbackKind::SetText:
      if (hooks.setText)
        hooks.setText(*target, s.text);
      else
        WarnNoHook("text");
      return;
    case FeedbackKind::Custom: {
      if (!s.action) return;
      r.action = s.action->Instance();
      if (!r.action) return;
      r.action->Begin(target);
      const uint64_t generation = run_->generation;
      // The first tick covers the lateness. An action that finished, or that stopped or restarted
      // the player during this tick, must not join the running list.
      if (r.action->Tick(late) && generation == run_->generation) run_->running.push_back(std::move(r));
      return;
    }
    case FeedbackKind::ScalePunch:
      r.rest = RestScaleOf(index, *target);
      r.end = s.to;
      break;
    case FeedbackKind::Position: {
      const bool world = s.space == Space::World;
      r.start = s.useFrom ? s.from : world ? tr.Position() : tr.LocalPosition();
      if (s.destination.IsSet()) {
        SceneObject* dest = s.destination.Get();
        if (!dest) return;
        // The destination is sampled once, at the start, so later movement of that object is not
        // followed. For a local move the point is converted into the parent's space.
        const Vec3 p = dest->GetTransform().Position();
        const Transform* parent = tr.Parent();
        r.end = world || !parent ? p : parent->InverseTransformPoint(p);
      } else {
        r.end = s.relative ? r.start + s.to : s.to;
      }
      break;
    }
    case FeedbackKind::Rotation: {
      const bool world = s.space == Space::World;
      r.qStart = s.useFrom ? math::Euler(s.from) : world ? tr.Rotation() : tr.LocalRotation();
      // Multiplying on the right turns the object about its own axes as they stand at the start,
      // in either space.
      r.qEnd = s.relative ? r.qStart * math::Euler(s.to) : math::Euler(s.to);
      break;
    }
    case FeedbackKind::Scale:
      r.start = s.useFrom ? s.from : tr.LocalScale();
      // Relative scale multiplies per axis: from 2 with `to` 1.5 the goal is 3.
      r.end = s.relative ? r.start * s.to : s.to;
      break;
    default:
      return;
  }
  // Time-based step: show where it is now, keep it running if it has not finished.
  if (TickRunning(r, 0)) run_->running.push_back(std::move(r));
}

// Moves one step forward and returns false when it is done or its object is gone. Custom actions
// decide their own end. Values are computed from the stored start and goal instead of being added
// up, so an uneven frame rate does not change where the step lands.
bool FeedbackPlayer::TickRunning(Running& r, float dt) {
  if (r.action) return r.action->Tick(dt);
  SceneObject* target = r.target.Get();
  if (!target) return false;
  r.elapsed += dt;
  // Zero duration counts as finished, which avoids dividing by zero and puts the object at its
  // goal at once.
  const float t = r.duration > 0 ? std::min(1.f, r.elapsed / r.duration) : 1.f;
  const float e = ApplyEase(r.ease, t);
  Transform& tr = target->GetTransform();
  switch (r.kind) {
    case FeedbackKind::Position: {
      const Vec3 p = r.start + (r.end - r.start) * e;
      if (r.space == Space::World)
        tr.SetPosition(p);
      else
        tr.SetLocalPosition(p);
      break;
    }
    case FeedbackKind::Rotation: {
      // Takes the shorter way round, so a turn of 270 degrees runs as 90 degrees the other way and
      // a full turn shows no movement.
      const Quat q = glm::slerp(r.qStart, r.qEnd, e);
      if (r.space == Space::World)
        tr.SetRotation(q);
      else
        tr.SetLocalRotation(q);
      break;
    }
    case FeedbackKind::Scale:
      tr.SetLocalScale(r.start + (r.end - r.start) * e);
      break;
    case FeedbackKind::ScalePunch: {
      // Swings around the rest scale and lands exactly on it at t = 1.
      const float swing = std::sin(math::kPi * static_cast<float>(r.vibrato) * t) * (r.vibrato > 1 ? 1 - t : 1.f);
      // With vibrato 1 and an amount of 0.2 on a rest of 1, the scale peaks at 1.2 halfway. With
      // vibrato 2 the fade applies: 1.15 at t = 0.25, then 0.95 at t = 0.75.
      tr.SetLocalScale(r.rest + r.end * swing);
      break;
    }
    default:
      break;
  }
  return t < 1.f;
}

void FeedbackPlayer::OnEnable() {
  if (playOnEnable) Play();
}

void FeedbackPlayer::OnDisable() { Stop(); }

void FeedbackPlayer::OnUpdate() {
  // Pausing here takes an idle player out of the per-frame calls; entries in the running list keep
  // it updating.
  if (!run_->playing && run_->running.empty()) {
    SetFrameCallsPaused(true);  // Play() brings it back
    return;
  }
  const Time& time = GetWorld().GetTime();
  Advance(unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

}  // namespace engine
