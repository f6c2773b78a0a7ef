// Particle counts over time: bursts, rates, lifetimes, playback control, simulation space.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// Runs a ParticleSystem on one host object in small fixed steps and compares particle counts and
// properties with values worked out from rate, lifetime and elapsed time. A test calls Make, which
// adds and enables a configured system, then changes further fields, then calls Run to advance the
// whole world. The fixed seed makes random choices repeat between runs. Counts after rate emission
// allow a difference of one, because a particle may fall on either side of a step.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Seed(3);
    world_.CreateEmptyScene();
    host_ = world_.CreateObject("Fx");
  }
  // Configured before it becomes enabled, so playOnAwake sees the final settings.
  ParticleSystem* Make(float lifetime, float rate, std::vector<ParticleBurst> bursts = {}) {
    host_->SetActive(false);
    auto* ps = host_->AddComponent<ParticleSystem>();
    ps->startLifetime = lifetime;
    ps->emission.rateOverTime = rate;
    ps->emission.bursts = std::move(bursts);
    host_->SetActive(true);
    return ps;
  }
  void Run(float seconds, float dt = 0.01f) {
    // Rounding is needed because seconds / dt may come out just under a whole number, and
    // truncation would then lose a step.
    const int n = int(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) world_.Step(dt);
  }
  World world_;
  SceneObject* host_ = nullptr;
};

TEST_F(Particles, BurstCountLivesForItsLifetime) {
  ParticleSystem* ps = Make(1.f, 0, {{0.f, 25, 1, 0.1f}});
  ps->duration = 5;
  Run(0.05f);
  EXPECT_EQ(ps->ParticleCount(), 25);
  Run(0.9f);
  EXPECT_EQ(ps->ParticleCount(), 25);
  // This brings the total to 1.05 s, just past the lifetime of 1 s.
  Run(0.1f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsPlaying());  // the system runs on; only the burst is spent
}

TEST_F(Particles, RepeatedBurstCyclesAndLoopingRestartThem) {
  // The burst fields are start time, count, cycles and interval: 5 particles, three times, 0.2 s
  // apart.
  ParticleSystem* ps = Make(10.f, 0, {{0.f, 5, 3, 0.2f}});
  ps->duration = 1;
  Run(0.5f);
  EXPECT_EQ(ps->ParticleCount(), 15);  // at 0, 0.2 and 0.4 s
  Run(0.55f);
  // The lifetime of 10 s outlasts the test, so nothing expires and the count is 15 + 5.
  EXPECT_EQ(ps->ParticleCount(), 20);  // the loop fired the first cycle again at 1.0 s
  EXPECT_NEAR(ps->Time(), 0.05f, 1e-3f);
}

TEST_F(Particles, RateEmissionReachesASteadyStateOfRateTimesLifetime) {
  ParticleSystem* ps = Make(0.5f, 40);
  Run(0.25f);
  EXPECT_NEAR(ps->ParticleCount(), 10, 1);
  Run(2.f);
  // Births and deaths balance at 40 per second * 0.5 s = 20 particles.
  EXPECT_NEAR(ps->ParticleCount(), 20, 1);
  ps->maxParticles = 25;
  ps->Emit(100);
  // Emit is cut off at maxParticles: about 20 are alive, so only about 5 of the 100 fit.
  EXPECT_EQ(ps->ParticleCount(), 25);
}

TEST_F(Particles, NonLoopingSystemStopsEmittingAtItsDurationThenEnds) {
  ParticleSystem* ps = Make(0.3f, 100);
  ps->looping = false;
  ps->duration = 0.5f;
  Run(0.6f);
  EXPECT_FALSE(ps->IsEmitting());
  // Emission ended at 0.5 s, but particles born after 0.3 s are still alive at 0.6 s.
  EXPECT_GT(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsAlive());
  // Time stays at the duration once a non-looping system has run through it.
  EXPECT_FLOAT_EQ(ps->Time(), 0.5f);
  Run(0.3f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  ps->Play();
  Run(0.1f);
  EXPECT_GT(ps->ParticleCount(), 0);
}

TEST_F(Particles, StopKeepsLiveParticlesClearDropsThemEmissionOffSilencesBursts) {
  ParticleSystem* ps = Make(1.f, 50);
  Run(0.2f);
  const int alive = ps->ParticleCount();
  ASSERT_GT(alive, 0);
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  Run(0.1f);
  // At 0.3 s in total, even the oldest particle is far from its lifetime of 1 s.
  EXPECT_EQ(ps->ParticleCount(), alive);  // nothing new, nothing expired yet
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0);

  ps->emission.enabled = false;
  ps->emission.bursts = {{0.f, 10, 1, 0.1f}};
  ps->Play();
  Run(0.2f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->Emit(7);  // explicit emission ignores the emission switch
  EXPECT_EQ(ps->ParticleCount(), 7);

  host_->SetActive(false);  // deactivation stops and clears
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// A stopped, empty system leaves the per-frame calls; what it emits afterwards must still age.
TEST_F(Particles, AnIdleSystemWakesForWhatItIsGiven) {
  ParticleSystem* ps = Make(1.f, 0);
  ps->Stop(StopBehavior::StopEmittingAndClear);
  Run(0.1f);
  EXPECT_TRUE(ps->FrameCallsPaused());
  ps->Emit(5);
  Run(0.5f);
  EXPECT_EQ(ps->ParticleCount(), 5);
  Run(0.6f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->emission.rateOverTime = 50;
  ps->Play();
  Run(0.2f);
  EXPECT_NEAR(ps->ParticleCount(), 10, 1);
}

TEST_F(Particles, WorldSimulationLeavesParticlesBehindAMovingEmitterLocalDoesNot) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    ParticleSystem* ps = Make(5.f, 0);
    ps->simulationSpace = space;
    ps->startSpeed = 0;
    ps->shape.type = EmitShape::Point;
    ps->Emit(1);
    // The host moves after the emission, so only a particle kept in local space is carried along
    // to z = 10.
    host_->GetTransform().SetPosition({0, 0, 10});
    Run(0.1f);
    const Vec3 p = ps->WorldPosition(ps->Particles()[0]);
    EXPECT_NEAR(p.z, space == SimulationSpace::World ? 0.f : 10.f, 1e-4f);
    // The host is destroyed at once and replaced, so the second pass does not find the first
    // system on it.
    world_.DestroyImmediate(host_);
    host_ = world_.CreateObject("Fx");
  }
}

TEST_F(Particles, DetachedEmitterKeepsEmittingWhereItWasLeft) {
  SceneObject* parent = world_.CreateObject("Plane");
  host_->GetTransform().SetParent(&parent->GetTransform());
  ParticleSystem* ps = Make(2.f, 50);
  ps->simulationSpace = SimulationSpace::World;
  ps->startSpeed = 0;
  Run(0.2f);
  host_->GetTransform().SetParent(nullptr);
  parent->GetTransform().SetPosition({0, 0, 100});
  const int before = ps->ParticleCount();
  Run(0.2f);
  EXPECT_GT(ps->ParticleCount(), before);
  // Were the emitter still tied to its old parent, new particles would appear near z = 100.
  for (const Particle& p : ps->Particles()) EXPECT_LT(std::abs(ps->WorldPosition(p).z), 1.f);
}

TEST_F(Particles, GravityPullsDownAndSizeAndColourFollowAge) {
  ParticleSystem* ps = Make(2.f, 0);
  ps->startSpeed = 0;
  ps->gravityModifier = 1;
  ps->overLifetime.sizeEnabled = true;
  ps->overLifetime.sizeStart = 1;
  ps->overLifetime.sizeEnd = 3;
  ps->overLifetime.colorEnabled = true;
  ps->Emit(1);
  Run(1.f);
  const Particle& p = ps->Particles()[0];
  EXPECT_NEAR(p.velocity.y, -9.81f, 0.01f);
  // Free fall for 1 s covers 9.81 / 2 = 4.9 units; the bound of -4 leaves room for stepping error.
  EXPECT_LT(ps->WorldPosition(p).y, -4.f);
  // At half its lifetime of 2 s, the size is halfway from 1 to 3.
  EXPECT_NEAR(ps->CurrentSize(p), 2.f, 0.02f);
  EXPECT_NEAR(ps->CurrentColor(p).w, 0.5f, 0.01f);
}

}  // namespace
}  // namespace engine
