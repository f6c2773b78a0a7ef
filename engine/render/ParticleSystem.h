#pragma once
// CPU particle system drawn as camera-facing billboards. Emits along the object's +Z (cone), in
// all directions (sphere) or from a box; bursts and a steady rate; world or local simulation.
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

struct FloatRange {
  float min = 0;
  float max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float a, float b) : min(a), max(b) {}
  float Pick() const;
};

struct ParticleBurst {
  float time = 0;    // seconds into the playback
  int count = 10;
  int cycles = 1;    // how many times it fires
  float interval = 0.1f;
};

enum class SimulationSpace { Local, World };
enum class EmitShape { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleBlend { Alpha, Additive };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
  Vec3 position{0};  // in the simulation space
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float rotation = 0;         // degrees, around the view axis
  float angularVelocity = 0;  // degrees per second
  Vec4 startColor{1};
};

class ParticleSystem : public Behaviour<ParticleSystem> {
 public:
  ~ParticleSystem() override;

  // Main settings.
  float duration = 1.f;
  bool looping = true;
  bool playOnAwake = true;  // plays each time the component becomes enabled
  float startDelay = 0;
  FloatRange startLifetime{1.f};
  FloatRange startSpeed{5.f};
  FloatRange startSize{1.f};
  FloatRange startRotation{0.f};
  FloatRange angularVelocity{0.f};
  Vec4 startColorA{1};
  Vec4 startColorB{1};  // each particle picks a colour between A and B
  float gravityModifier = 0;
  float drag = 0;  // fraction of speed lost per second
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  bool useUnscaledTime = false;

  struct Emission {
    bool enabled = true;
    float rateOverTime = 10;
    float rateOverDistance = 0;  // per world unit moved (smoke trails)
    std::vector<ParticleBurst> bursts;
  } emission;

  struct Shape {
    EmitShape type = EmitShape::Cone;
    float radius = 0.1f;
    float angle = 25.f;  // cone half angle, degrees
    Vec3 boxSize{1};
    Vec3 offset{0};  // where the shape sits, local to the system
  } shape;

  struct OverLifetime {
    bool sizeEnabled = false;
    float sizeStart = 1, sizeEnd = 1;  // multipliers
    bool colorEnabled = false;
    Vec4 colorStart{1}, colorEnd{1, 1, 1, 0};  // multipliers
  } overLifetime;

  TexturePtr texture;  // default: soft disc
  ParticleBlend blend = ParticleBlend::Alpha;

  void Play();
  void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
  void Pause();
  void Clear();
  void Emit(int count);
  // Advances by dt as a frame would (also used by OnUpdate).
  void Simulate(float dt);

  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsEmitting() const { return playing_ && emitting_; }
  bool IsStopped() const { return !playing_ && particles_.empty(); }
  // Playing or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return int(particles_.size()); }
  float Time() const { return time_; }  // seconds into the current cycle
  const std::vector<Particle>& Particles() const { return particles_; }
  // Particle position in world space, size and colour at its age.
  Vec3 WorldPosition(const Particle& p) const;
  float CurrentSize(const Particle& p) const;
  Vec4 CurrentColor(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  friend struct RenderRegistry;
  void SpawnOne();
  void Restart();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  float time_ = 0;
  float delayLeft_ = 0;
  float rateAccumulator_ = 0;
  float distanceAccumulator_ = 0;
  bool hasLastPosition_ = false;
  Vec3 lastPosition_{0};
  std::vector<int> burstFired_;
  RegistrySlot registryIndex_;
};

}  // namespace engine
