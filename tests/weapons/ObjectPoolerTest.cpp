/*
 * Exercises the pooler through its spawn calls. A test queues pools on an inactive object,
 * switches it on and steps the world once, then draws by tag and checks which instance comes back
 * and in what state. The cases cover reuse in ring order, resetting a used instance, absent tags,
 * repeated tags and the separation of tags between kinds. The pool lists must be filled before
 * Build, because that is when the pooler reads them.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"

using namespace engine;

namespace {
// A fresh world for one test. `progress` is declared before `world`, so it is constructed first
// and destroyed last.
struct Pools {
  fixture::Progress progress;
  World world;
  ObjectPooler* pooler = nullptr;
  Pools() {
    world.AddSubsystem<PhysicsWorld>();
    world.CreateEmptyScene("level");
    fixture::AddSceneRegistry(world);
    SceneObject* o = world.CreateObject("pools");
    // Switched off before the component is added, so the pooler does not build its pools until
    // Build; the tests fill the lists in between.
    o->SetActive(false);
    pooler = o->AddComponent<ObjectPooler>();
  }
  // Call once the pool lists are filled. Messages about bad pools are logged in here, so a test
  // that wants them must start its LogCapture first.
  void Build() {
    pooler->GetObject().SetActive(true);
    world.Step(1.f / 120);
  }
};
}  // namespace

TEST(ObjectPoolerTest, RingHandsOutOldestAgainAndMovesItEvenWhileInUse) {
  Pools p;
  p.pooler->sceneObjectPools.push_back(MakePool<SceneObjectPool>("BulletTrail", 3, p.world.CreateTemplate("trail")));
  p.Build();
  SceneObject* holder = p.pooler->GetObject().FindChild("BulletTrail");
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->Children().size(), 3u);
  for (const auto& c : holder->Children()) EXPECT_FALSE(c->ActiveSelf());  // built switched off
  std::vector<SceneObject*> got;
  // Four draws from a pool of three: draws 0, 1 and 2 take the children in order, and draw 3 wraps
  // round to child 0 although nothing was switched off. Using the draw number as z shows that the
  // reused object was also moved, from 0 to 3.
  for (int i = 0; i < 4; ++i)
    got.push_back(p.pooler->SpawnSceneObjectFromPool("BulletTrail", {0, 0, float(i)}, math::Identity()));
  EXPECT_EQ(got[0], holder->Children()[0].get());
  EXPECT_EQ(got[1], holder->Children()[1].get());
  EXPECT_EQ(got[2], holder->Children()[2].get());
  EXPECT_EQ(got[3], got[0]);
  EXPECT_TRUE(got[3]->ActiveSelf());
  EXPECT_FLOAT_EQ(got[3]->GetTransform().Position().z, 3.f);
}

TEST(ObjectPoolerTest, ExplodedLaunchableComesBackFullSizeAndParticlesPlay) {
  Pools p;
  // With a pool size of one, the second spawn has to return the ball that has just exploded.
  p.pooler->launchablePools.push_back(
      MakePool<LaunchablePool>("RoundShot", 1, fixture::MakeLaunchableTemplate<RoundShot>(p.world, "ball")));
  SceneObject* fx = p.world.CreateTemplate("fx");
  auto* ps = fx->AddComponent<ParticleSystem>();
  // With play on awake off, only the spawn itself can have started the system when IsPlaying is
  // checked.
  ps->playOnAwake = false;
  p.pooler->particleSystemPools.push_back(MakePool<ParticleSystemPool>("Sparks", 1, ps));
  p.Build();
  Launchable* ball = p.pooler->SpawnLaunchableFromPool("RoundShot", {0, 5, 0}, math::Identity());
  ASSERT_NE(ball, nullptr);
  ball->Explode();
  // Exploding shrinks the ball to nothing, so the next spawn has to restore the scale as well as
  // clear the exploded state.
  EXPECT_EQ(ball->GetTransform().LocalScale(), Vec3(0));
  Launchable* again = p.pooler->SpawnLaunchableFromPool("RoundShot", {0, 6, 0}, math::Identity());
  EXPECT_EQ(again, ball);
  EXPECT_EQ(again->GetTransform().LocalScale(), Vec3(1));
  EXPECT_FALSE(again->IsExploded());
  ParticleSystem* sparks = p.pooler->SpawnParticleSystemFromPool("Sparks", {1, 2, 3}, math::Identity());
  ASSERT_NE(sparks, nullptr);
  EXPECT_TRUE(sparks->IsPlaying());
  EXPECT_EQ(sparks->GetTransform().Position(), Vec3(1, 2, 3));
}

TEST(ObjectPoolerTest, ExplodedLaunchableComesBackAtItsTemplatesScale) {
  Pools p;
  RoundShot* shellTemplate = fixture::MakeLaunchableTemplate<RoundShot>(p.world, "shell");
  shellTemplate->GetTransform().SetLocalScale(Vec3(0.5f));  // the special tank's shells are half size
  p.pooler->launchablePools.push_back(MakePool<LaunchablePool>("Shell", 2, shellTemplate));
  p.Build();
  // Three uses of a pool of two: uses 0 and 1 take fresh shells, and only use 2 gets one that
  // Explode has already shrunk. The scale must return to the template's 0.5, not to 1.
  for (int use = 0; use < 3; ++use) {
    Launchable* shell = p.pooler->SpawnLaunchableFromPool("Shell", {0, 5, 0}, math::Identity());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->GetTransform().LocalScale(), Vec3(0.5f)) << use;
    shell->Explode();
  }
}

TEST(ObjectPoolerTest, MissingTagWarnsAndReturnsNothingForEveryKind) {
  Pools p;
  // The existing tag begins with the one searched for, so a prefix match would wrongly succeed.
  p.pooler->sceneObjectPools.push_back(MakePool<SceneObjectPool>("Missing-not", 1, p.world.CreateTemplate("other")));
  p.Build();
  // Capturing starts after Build, so the count of four is one warning for each of the four spawn
  // calls.
  LogCapture log;
  EXPECT_EQ(p.pooler->SpawnLaunchableFromPool("Missing", {}, math::Identity()), nullptr);
  EXPECT_EQ(p.pooler->SpawnParticleSystemFromPool("Missing", {}, math::Identity()), nullptr);
  EXPECT_EQ(p.pooler->SpawnPhysicsBodyFromPool("Missing", {}, math::Identity()), nullptr);
  EXPECT_EQ(p.pooler->SpawnSceneObjectFromPool("Missing", {}, math::Identity()), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Pool with tag Missing does not exist"));
}

TEST(ObjectPoolerTest, DuplicateTagIsLoggedAndSkippedWhileLaterPoolsStillBuild) {
  Pools p;
  SceneObject* first = p.world.CreateTemplate("first");
  SceneObject* second = p.world.CreateTemplate("second");
  p.pooler->sceneObjectPools.push_back(MakePool<SceneObjectPool>("Coin", 2, first));
  p.pooler->sceneObjectPools.push_back(MakePool<SceneObjectPool>("Coin", 5, second));
  p.pooler->sceneObjectPools.push_back(MakePool<SceneObjectPool>("BulletTrail", 1, second));
  LogCapture log;
  p.Build();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Pool with tag Coin already exists; the duplicate is skipped"));
  // Two objects, not five or seven: the first pool under a tag wins and the duplicate adds nothing
  // to it.
  EXPECT_EQ((*p.pooler->sceneObjectsPoolDictionary)["Coin"].size(), 2u);
  EXPECT_EQ(p.pooler->SpawnSceneObjectFromPool("Coin", {}, math::Identity())->Name(), "first");
  EXPECT_NE(p.pooler->SpawnSceneObjectFromPool("BulletTrail", {}, math::Identity()), nullptr);
}

TEST(ObjectPoolerTest, SameTagMayExistInTwoKinds) {
  Pools p;
  p.pooler->sceneObjectPools.push_back(MakePool<SceneObjectPool>("Boom", 1, p.world.CreateTemplate("obj")));
  SceneObject* fx = p.world.CreateTemplate("fx");
  p.pooler->particleSystemPools.push_back(MakePool<ParticleSystemPool>("Boom", 1, fx->AddComponent<ParticleSystem>()));
  LogCapture log;
  p.Build();
  // Tags need to be unique only within one kind, so "Boom" as an object and as a particle system
  // is no duplicate.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_NE(p.pooler->SpawnSceneObjectFromPool("Boom", {}, math::Identity()), nullptr);
  EXPECT_NE(p.pooler->SpawnParticleSystemFromPool("Boom", {}, math::Identity()), nullptr);
}
