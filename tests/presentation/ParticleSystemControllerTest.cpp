/*
 * Runs the particle controllers against a real object pooler and judges them by which pooled
 * effects end up playing. Each test builds its own Effects scene, which fills three small pools,
 * then triggers a controller by a direct call, by damage, by a collision or by flying a plane into
 * the ground. The expected results are maps from pool tag to the number of playing effects. Names
 * given to a controller must match the pool tags.
 */
#include <gtest/gtest.h>

#include <map>

#include "PlaneFixture.h"
#include "engine/render/ParticleSystem.h"
#include "plane/PlaneParticleSystemController.h"
#include "presentation/ParticleSystemController.h"
#include "weapons/ObjectPooler.h"

using namespace engine;

namespace {
struct Effects : fixture::PlaneScene {
  Effects() {
    SceneObject* o = world.CreateObject("pools");
    // The object stays inactive until its pools are listed, so the pooler first becomes active
    // with the complete set.
    o->SetActive(false);
    pooler = o->AddComponent<ObjectPooler>();
    for (const char* tag : {"Smoke", "Fire", "Debris"}) {
      auto* ps = world.CreateTemplate(tag)->AddComponent<ParticleSystem>();
      // With playOnAwake off, an effect counts as playing only after something has played it.
      ps->playOnAwake = false;
      pooler->particleSystemPools.push_back(MakePool<ParticleSystemPool>(tag, 4, ps));
    }
    o->SetActive(true);
  }
  // How many effects of each tag are playing.
  std::map<std::string, int> Playing() {
    // A tag with nothing playing gets no key at all, so an empty map is the expected value for
    // "nothing plays".
    std::map<std::string, int> out;
    for (auto& [tag, queue] : *pooler->particleSystemPoolDictionary)
      for (auto& p : queue)
        if (p->GetObject().ActiveSelf() && p->IsPlaying()) ++out[tag];
    return out;
  }
  ParticleSystemController* Controller(Vec3 at, bool withTarget) {
    SceneObject* o = world.CreateObject("target");
    o->GetTransform().SetPosition(at);
    // The target goes on before the controller, so it is already there when the controller starts
    // during the frame below.
    if (withTarget) target = o->AddComponent<fixture::Target>();
    auto* c = o->AddComponent<ParticleSystemController>();
    Frames(1);
    return c;
  }
  ObjectPooler* pooler = nullptr;
  fixture::Target* target = nullptr;
};
}  // namespace

TEST(ParticleSystemControllerTest, PlayTypesChooseWhatPlays) {
  struct Case {
    ParticlesPlayType type;
    std::vector<std::string> names;
    std::map<std::string, int> expected;
  } cases[] = {
      {ParticlesPlayType::Random, {"Fire"}, {{"Fire", 1}}},
      {ParticlesPlayType::AllAtOnce, {"Smoke", "Fire"}, {{"Smoke", 1}, {"Fire", 1}}},
      {ParticlesPlayType::Sequential, {"Smoke", "Fire"}, {}},
      {ParticlesPlayType::Random, {}, {}},
  };
  for (const auto& c : cases) {
    // A fresh scene per case keeps effects left playing by one case out of the next count.
    Effects e;
    ParticleSystemController* ctl = e.Controller({3, 4, 5}, false);
    ctl->PlayParticles(c.type, c.names);
    EXPECT_EQ(e.Playing(), c.expected) << static_cast<int>(c.type);
    for (auto& [tag, queue] : *e.pooler->particleSystemPoolDictionary) {
      for (auto& p : queue) {
        // Only effects taken from the pool have been moved to the controller's position, so the
        // idle ones are skipped.
        if (p->GetObject().ActiveSelf()) {
          EXPECT_EQ(p->GetTransform().Position(), Vec3(3, 4, 5));
        }
      }
    }
  }
}

TEST(ParticleSystemControllerTest, RandomPicksEachNameAboutEvenly) {
  Effects e;
  ParticleSystemController* ctl = e.Controller({0, 0, 0}, false);
  std::map<std::string, int> counts;
  const std::vector<std::string> names{"Smoke", "Fire", "Debris"};
  // An even choice gives about 600 / 3 = 200 plays per name. The bounds of 140 and 260 leave 60
  // either way, more than five standard deviations (about 11.5).
  for (int i = 0; i < 600; ++i) {
    ctl->PlayParticles(ParticlesPlayType::Random, names);
    for (auto& [tag, queue] : *e.pooler->particleSystemPoolDictionary)
      for (auto& p : queue)
        if (p->GetObject().ActiveSelf()) {
          ++counts[tag];
          // Deactivating the effect after counting it means each pick is counted once.
          p->GetObject().SetActive(false);
        }
  }
  for (const auto& n : names) {
    EXPECT_GT(counts[n], 140) << n;
    EXPECT_LT(counts[n], 260) << n;
  }
}

TEST(ParticleSystemControllerTest, DamageAndExplosionPlayTheirSetsAndAnObjectWithoutThemPlaysNone) {
  Effects e;
  ParticleSystemController* ctl = e.Controller({0, 0, 0}, true);
  ctl->particleNamesToPlayOnDamage = {"Smoke"};
  ctl->particleNamesToPlayOnExplode = {"Fire", "Debris"};
  ctl->particleTypeToPlayOnExplode = ParticlesPlayType::AllAtOnce;
  e.target->TakeDamage(10);
  EXPECT_EQ(e.Playing(), (std::map<std::string, int>{{"Smoke", 1}}));
  e.target->TakeDamage(100);
  // Smoke is at 2 because the killing hit plays the damage set as well, while the first Smoke is
  // still playing.
  EXPECT_EQ(e.Playing(), (std::map<std::string, int>{{"Smoke", 2}, {"Fire", 1}, {"Debris", 1}}));

  Effects bare;
  ParticleSystemController* plain = bare.Controller({0, 0, 0}, false);
  plain->particleNamesToPlayOnDamage = {"Smoke"};
  plain->particleNamesToPlayOnContact = {"Debris"};
  EXPECT_EQ(plain->damageable.Get(), nullptr);
  plain->OnCollisionBegin(Collision{});
  EXPECT_EQ(bare.Playing(), (std::map<std::string, int>{{"Debris", 1}}));
}

TEST(PlaneParticleSystemControllerTest, ACrashPlaysTheGroundedEffects) {
  Effects e;
  Plane* p = e.MakePlane("plane", {0, 10, 0}, 50);
  auto* fx = p->GetObject().AddComponent<PlaneParticleSystemController>();
  fx->particleNamesToPlayOnGrounded = {"Fire", "Debris"};
  fx->particleNamesToPlayOnExplode = {"Smoke"};
  fx->particleTypeToPlayOnExplode = ParticlesPlayType::AllAtOnce;
  e.Ground({0, 10, 20}, {10, 10, 10});
  e.Frames(1);
  e.Start();
  // At 0.5 units per frame, 120 frames cover up to 60 units, well past the ground placed at z 20.
  // The limit ends the loop if contact never comes.
  for (int i = 0; i < 120 && !p->IsGrounded(); ++i) {
    p->Move(p->GetTransform().Position() + Vec3(0, 0, 0.5f));
    e.Frames(1);
  }
  ASSERT_TRUE(p->IsGrounded());
  auto playing = e.Playing();
  EXPECT_EQ(playing["Fire"], 1);
  EXPECT_EQ(playing["Debris"], 1);
  EXPECT_EQ(playing["Smoke"], 1);  // the crash also explodes the plane
}
