/*
 * Builds the particle effects in code. OneShot sets up a single burst that waits to be played, and
 * Fire, Smoke, Sparks and the muzzle flash each start from it and override what differs.
 * BuildEffectTemplates collects the shared effects with a tag and a size for each, while
 * BuildMuzzleFlash attaches one to a given parent and PlayParticlesStep makes the feedback step
 * that can play it.
 */
#include "content/EffectTemplates.h"

using engine::FloatRange;
using engine::ParticleSystem;
using engine::SceneObject;
using engine::Vec4;

namespace content {
namespace {
// With a rate of 0 the burst at time 0 is the only source of particles. World space leaves them
// where they were emitted even if the object moves on, and a limit of twice the count leaves room
// for a second burst while the first still fades.
ParticleSystem* OneShot(SceneObject* o, int count, float duration) {
  auto* p = o->AddComponent<ParticleSystem>();
  p->looping = false;
  p->playOnAwake = false;
  p->duration = duration;
  p->simulationSpace = engine::SimulationSpace::World;
  p->emission.rateOverTime = 0;
  p->emission.bursts = {{0.f, count, 1, 0.1f}};
  p->shape.type = engine::EmitShape::Sphere;
  p->maxParticles = count * 2;
  p->texture = engine::Textures::SoftCircle(32);
  return p;
}

// Scale affects speed, size and the emitting sphere but not the lifetime, so a big explosion lasts
// as long as a small one. At 1.6 the particles start between 4.16 and 8 units wide.
ParticleSystem* Fire(SceneObject* o, int count, float scale) {
  // Drawn over, not added to, the scene: an additive ball washes out against the sunlit fields.
  ParticleSystem* p = OneShot(o, count, 1.f);
  p->blend = engine::ParticleBlend::Alpha;
  p->startLifetime = FloatRange(0.35f, 0.85f);
  p->startSpeed = FloatRange(3 * scale, 9 * scale);
  p->startSize = FloatRange(2.6f * scale, 5.f * scale);
  p->startColorA = Vec4(1, 0.9f, 0.45f, 1);
  p->startColorB = Vec4(1, 0.45f, 0.1f, 1);
  p->drag = 3;
  // Things blow up where they stand on the ground: the ball sits above that point, not half buried.
  p->shape.radius = 0.8f * scale;
  p->shape.offset = engine::Vec3(0, 1.4f * scale, 0);
  p->overLifetime.sizeEnabled = true;
  p->overLifetime.sizeStart = 0.8f;
  p->overLifetime.sizeEnd = 1.8f;
  p->overLifetime.colorEnabled = true;
  p->overLifetime.colorEnd = Vec4(0.25f, 0.2f, 0.18f, 0);  // burns out to soot
  return p;
}

ParticleSystem* Smoke(SceneObject* o, int count, float scale, const Vec4& colour) {
  ParticleSystem* p = OneShot(o, count, 2.5f);
  p->startLifetime = FloatRange(1.2f, 2.4f);
  p->startSpeed = FloatRange(0.8f * scale, 2.5f * scale);
  p->startSize = FloatRange(1.8f * scale, 3.2f * scale);
  p->startColorA = colour;
  // Darkens the colour to 70% but restores the alpha that the multiplication took away: 0.8
  // becomes 0.56 + 0.24 = 0.8. Both start colours are thus equally opaque.
  p->startColorB = colour * 0.7f + Vec4(0, 0, 0, 0.3f * colour.w);
  p->gravityModifier = -0.12f;  // rises
  p->drag = 1.2f;
  p->shape.type = engine::EmitShape::Hemisphere;
  p->shape.radius = 0.6f * scale;
  p->overLifetime.sizeEnabled = true;
  p->overLifetime.sizeStart = 0.6f;
  p->overLifetime.sizeEnd = 2.f;
  p->overLifetime.colorEnabled = true;
  p->overLifetime.colorEnd = Vec4(1, 1, 1, 0);
  return p;
}

// Small, fast and gone within 0.3 seconds; full gravity bends their paths downwards.
ParticleSystem* Sparks(SceneObject* o) {
  ParticleSystem* p = OneShot(o, 10, 0.4f);
  p->blend = engine::ParticleBlend::Additive;
  p->startLifetime = FloatRange(0.1f, 0.3f);
  p->startSpeed = FloatRange(6, 15);
  p->startSize = FloatRange(0.2f, 0.45f);
  p->startColorA = Vec4(1, 1, 0.8f, 1);
  p->startColorB = Vec4(1, 0.7f, 0.3f, 1);
  p->gravityModifier = 1;
  p->overLifetime.colorEnabled = true;
  p->overLifetime.colorEnd = Vec4(1, 0.5f, 0.2f, 0);
  return p;
}

// Plays the first particle system found on the target or below it, so the target may be a parent
// of the effect. It holds no state, so a new instance needs nothing copied. A null target, or one
// without particles, does nothing.
struct PlayParticles final : engine::FeedbackAction {
  std::unique_ptr<engine::FeedbackAction> Instance() const override { return std::make_unique<PlayParticles>(); }
  void Begin(SceneObject* target) override {
    if (!target) return;
    if (auto* p = target->GetComponentInChildren<ParticleSystem>(true)) p->Play();
  }
};
}  // namespace

std::vector<PooledEffect> BuildEffectTemplates(engine::World& w) {
  std::vector<PooledEffect> out;
  // Creates the template first, since the builder needs an object to add its particle system to,
  // then records the result under its tag.
  auto make = [&](const char* tag, int size, auto&& build) {
    SceneObject* o = w.CreateTemplate(std::string("Fx.") + tag);
    out.push_back({tag, build(o), size});
  };
  make(fx::kHitSparks, 48, [](SceneObject* o) { return Sparks(o); });
  make(fx::kExplosion, 16, [](SceneObject* o) { return Fire(o, 28, 1.f); });
  make(fx::kBigExplosion, 8, [](SceneObject* o) { return Fire(o, 44, 1.6f); });
  make(fx::kSmallExplosion, 40, [](SceneObject* o) { return Fire(o, 10, 0.45f); });
  make(fx::kSmoke, 24, [](SceneObject* o) { return Smoke(o, 14, 1.3f, Vec4(0.2f, 0.19f, 0.18f, 0.8f)); });
  make(fx::kDust, 24, [](SceneObject* o) { return Smoke(o, 8, 0.7f, Vec4(0.55f, 0.47f, 0.35f, 0.6f)); });
  return out;
}

ParticleSystem* BuildMuzzleFlash(engine::World& w, SceneObject* parent, float size) {
  SceneObject* o = w.Templates().CreateObject("MuzzleFlash", parent);
  ParticleSystem* p = OneShot(o, 6, 0.15f);
  // Overrides the world space set by OneShot, so the flash stays with a moving muzzle instead of
  // trailing behind it.
  p->simulationSpace = engine::SimulationSpace::Local;
  p->blend = engine::ParticleBlend::Additive;
  p->shape.type = engine::EmitShape::Cone;
  p->shape.angle = 18;
  p->shape.radius = 0.05f;
  // At under a tenth of a second no fade is needed, so unlike the other effects it sets no colour
  // over its lifetime.
  p->startLifetime = FloatRange(0.04f, 0.09f);
  p->startSpeed = FloatRange(3 * size, 7 * size);
  p->startSize = FloatRange(0.5f * size, 0.9f * size);
  p->startColorA = Vec4(1, 0.95f, 0.6f, 1);
  p->startColorB = Vec4(1, 0.6f, 0.2f, 1);
  return p;
}

engine::FeedbackStep PlayParticlesStep(SceneObject* target) {
  return engine::FeedbackStep::Run(std::make_shared<PlayParticles>()).On(target).Named("muzzle flash");
}
}  // namespace content
