/*
 * Simulates particles on the CPU, one step per frame. OnUpdate() passes the frame time to
 * Simulate(), which ages and moves live particles, then waits out the start delay, emits by time,
 * distance and bursts, and wraps or ends the cycle. Steady emission, bursts and manual Emit()
 * calls all go through SpawnOne(), which enforces the particle limit. An idle system pauses its
 * own frame calls until Play() or a new particle resumes them.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// A uniform z with a uniform angle spreads directions evenly over the sphere; the max() keeps
// rounding from giving sqrt a negative value.
Vec3 RandomUnit() {
  const float z = Random::Range(-1.f, 1.f);
  const float a = Random::Range(0.f, 2 * math::kPi);
  const float r = std::sqrt(std::max(0.f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

float FloatRange::Pick() const { return min == max ? min : Random::Range(min, max); }

ParticleSystem::~ParticleSystem() { RenderRegistry::Get().Remove(this); }

void ParticleSystem::OnEnable() {
  RenderRegistry::Get().Add(this);
  // Forgets the old position so that movement while disabled emits no distance trail.
  hasLastPosition_ = false;
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  RenderRegistry::Get().Remove(this);
  Stop(StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::OnUpdate() {
  // After a plain Stop() this keeps running until the last particle dies.
  if (!playing_ && particles_.empty()) {
    SetFrameCallsPaused(true);  // Play() or Emit() brings it back
    return;
  }
  const engine::Time& t = GetWorld().GetTime();
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Restart() {
  time_ = 0;
  delayLeft_ = startDelay;
  rateAccumulator_ = 0;
  distanceAccumulator_ = 0;
  burstFired_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Play() {
  // Resuming keeps the time, delay and burst counts; only a fresh start reaches Restart().
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;
  SetFrameCallsPaused(false);
  playing_ = true;
  emitting_ = true;
  Restart();
}

void ParticleSystem::Stop(StopBehavior behavior) {
  playing_ = false;
  emitting_ = false;
  paused_ = false;
  if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  // At the limit the spawn is dropped, not queued.
  if (int(particles_.size()) >= maxParticles) return;
  Vec3 pos(0), dir(0, 0, 1);
  switch (shape.type) {
    case EmitShape::Point:
      dir = RandomUnit();
      break;
    case EmitShape::Sphere:
      dir = RandomUnit();
      // The cube root fills the volume evenly: a random 0.125 gives half the radius, which
      // encloses an eighth of the volume.
      pos = dir * (shape.radius * std::cbrt(Random::Value()));
      break;
    case EmitShape::Hemisphere:
      dir = RandomUnit();
      if (dir.z < 0) dir.z = -dir.z;
      pos = dir * (shape.radius * std::cbrt(Random::Value()));
      break;
    case EmitShape::Cone: {
      const float a = Random::Range(0.f, 2 * math::kPi);
      // The square root spreads points evenly over the disc. The same disc point sets the
      // direction, so the centre goes straight along +Z and the rim leans by the full angle.
      const float r = std::sqrt(Random::Value());
      const Vec2 disc(std::cos(a) * r, std::sin(a) * r);
      pos = Vec3(disc * shape.radius, 0);
      const float spread = std::tan(std::clamp(shape.angle, 0.f, 89.f) * math::kDeg2Rad);
      dir = glm::normalize(Vec3(disc * spread, 1));
      break;
    }
    case EmitShape::Box:
      pos = Vec3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) * shape.boxSize;
      break;
  }
  pos += shape.offset;
  Particle p;
  p.velocity = dir * startSpeed.Pick();
  p.position = pos;
  if (simulationSpace == SimulationSpace::World) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(pos);
    // Velocity is only rotated, so the object's scale does not change the speed.
    p.velocity = t.Rotation() * p.velocity;
  }
  // The floor keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(1e-3f, startLifetime.Pick());
  p.startSize = startSize.Pick();
  p.rotation = startRotation.Pick();
  p.angularVelocity = angularVelocity.Pick();
  p.startColor = glm::mix(startColorA, startColorB, Random::Value());
  particles_.push_back(p);
  SetFrameCallsPaused(false);
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt < 0) return;
  // Age and move what is alive.
  Vec3 g(0, -kGravity * gravityModifier, 0);
  // Gravity points down in the world, so local particles need it turned into the object's space.
  if (simulationSpace == SimulationSpace::Local && gravityModifier != 0)
    g = GetTransform().InverseTransformDirection(g);
  // With drag 2 and dt 0.1, 0.8 of the velocity remains; the clamp stops a large step from
  // reversing it.
  const float keep = std::max(0.f, 1.f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // Only time past the delay counts: 0.01 left and a 0.016 step leave 0.006 for emission.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (emitting_ && emission.enabled) {
    rateAccumulator_ += emission.rateOverTime * dt;
    const Vec3 here = GetTransform().Position();
    if (emission.rateOverDistance > 0 && hasLastPosition_)
      distanceAccumulator_ += glm::length(here - lastPosition_) * emission.rateOverDistance;
    lastPosition_ = here;
    hasLastPosition_ = true;
    // Fractions carry over: rate 10 over 0.25 s gives 2.5, so two spawn and 0.5 waits for later
    // steps.
    for (; rateAccumulator_ >= 1.f; rateAccumulator_ -= 1.f) SpawnOne();
    for (; distanceAccumulator_ >= 1.f; distanceAccumulator_ -= 1.f) SpawnOne();
  }
  time_ += dt;
  auto fireBursts = [&] {
    if (!emitting_ || !emission.enabled) return;
    if (burstFired_.size() != emission.bursts.size()) burstFired_.resize(emission.bursts.size(), 0);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
      const ParticleBurst& b = emission.bursts[i];
      // Catches up on each cycle due by now, but skips those at or past duration: interval 0.1
      // from time 0 with duration 0.15 fires at 0 and 0.1, not 0.2.
      while (burstFired_[i] < b.cycles && time_ >= b.time + float(burstFired_[i]) * b.interval &&
             b.time + float(burstFired_[i]) * b.interval < duration) {
        Emit(b.count);
        ++burstFired_[i];
      }
    }
  };
  // Fires what is left of this cycle before the wrap resets the counts; the second call covers
  // bursts due in the time carried over.
  fireBursts();
  if (time_ >= duration) {
    if (looping) {
      time_ = duration > 0 ? std::fmod(time_, duration) : 0.f;
      std::fill(burstFired_.begin(), burstFired_.end(), 0);
      fireBursts();
    } else {
      time_ = duration;
      emitting_ = false;
    }
  }
  // A finished system still counts as playing until its last particle is gone.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  if (!overLifetime.sizeEnabled) return p.startSize;
  return p.startSize * math::Lerp(overLifetime.sizeStart, overLifetime.sizeEnd, p.age / p.lifetime);
}

Vec4 ParticleSystem::CurrentColor(const Particle& p) const {
  if (!overLifetime.colorEnabled) return p.startColor;
  return p.startColor * glm::mix(overLifetime.colorStart, overLifetime.colorEnd, math::Clamp01(p.age / p.lifetime));
}

}  // namespace engine
