/*
 * Checks when guns open fire, what they hit and when the damage counts. Nobody pulls a trigger
 * here: once the level has started, a gun fires by itself when the ray from its group meets
 * something it may shoot, and a tracer then flies from its muzzle. The plane stands at height 30
 * facing +Z, so targets at height 30 with x = 0 are in line. Tests that count hits use a tracer
 * speed of 1000 to keep the flight short.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "weapons/FireableFeedbackController.h"

using namespace engine;

namespace {
struct GunRange : fixture::CombatScene {
  GunRange() {
    MakeArmedPlane();
    Frames(1);  // pools built
  }
};
}  // namespace

// The growth is added to the base: 0.5 + 1 * 4 = 4.5 in the first case, and 2 + 0.5 * (5 - 1) = 4
// in the last.
TEST(FireableTest, LevelGrowthIsScaleTimesLevelMinusOneToTheExponent) {
  struct Case {
    float value, scale, exponent;
    int level;
    float expected;
  } cases[] = {
      {0.5f, 1, 2, 3, 4.5f},  // (3 - 1)^2 = 4
      {0.5f, 1, 2, 1, 0.5f},  // nothing on level 1 ...
      {0.5f, 3, 0, 1, 3.5f},  // ... unless the exponent is 0 (0^0 = 1)
      {2, 0.5f, 1, 5, 4},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Fireable::Grown(c.value, c.scale, c.exponent, c.level), c.expected) << c.level << " " << c.exponent;
}

TEST(FireableTest, FirstFrameAppliesGrowthAndSetsTheRateClock) {
  fixture::CombatScene s(3);
  s.MakeArmedPlane();
  Gunner* gun = s.AddGun(2, 10);
  // Set before the first frame, since that is when the growth is applied: 10 + 1 * (3 - 1)^2 = 14.
  // The rate is left at 2, which gives 1 / 2 = 0.5 s between shots.
  gun->hitDamageGrowthScaleFactor = 1;
  gun->hitDamageExponentialGrowthFactor = 2;
  gun->fireFromStart = true;
  s.Frames(1);
  EXPECT_FLOAT_EQ(gun->HitDamage, 14);
  EXPECT_FLOAT_EQ(gun->FireTime(), 0.5f);
  EXPECT_FLOAT_EQ(gun->NextFireTime(), 0.5f);
  EXPECT_FALSE(gun->CanFire);
  s.Start();
  EXPECT_TRUE(gun->CanFire);
  GameManager::OnGameWin.Raise();
  EXPECT_FALSE(gun->CanFire);
}

TEST(GunnerTest, FiresAtTheRateAllowsWhileATargetIsInLine) {
  GunRange s;
  Gunner* gun = s.AddGun(2, 1, 1000);
  auto* target = s.MakeTarget({0, 30, 20}, {2, 2, 2}, 1000);
  s.Start();
  std::vector<double> shots;
  gun->OnFire().Add(&shots, [&] { shots.push_back(s.world.GetTime().time); });
  s.Seconds(3.05f);
  gun->OnFire().RemoveAll(&shots);
  // At 0.5 s apart, 3.05 s has room for six shots; five allows for the frames by which shots may
  // slip.
  ASSERT_GE(shots.size(), 5u);
  ASSERT_LE(shots.size(), 6u);
  for (size_t i = 1; i < shots.size(); ++i) {
    const double gap = shots[i] - shots[i - 1];
    EXPECT_GE(gap, 0.5);         // never faster than the rate
    EXPECT_LE(gap, 0.5 + 0.03);  // and no slower than the rate and a frame or so
  }
  // Each shot does 1 damage, so the missing health counts the hits and has to match the shots
  // fired.
  EXPECT_FLOAT_EQ(target->current, 1000 - static_cast<float>(shots.size()));
}

TEST(GunnerTest, ReadyGunFiresOnTheFirstFrameATargetComesIntoLine) {
  GunRange s;
  Gunner* gun = s.AddGun(2, 1, 1000);
  s.Start();
  s.Seconds(2);  // nothing in line: it waits, loaded
  int shots = 0;
  gun->OnFire().Add(&shots, [&] { ++shots; });
  s.MakeTarget({0, 30, 20});
  s.Frames(3);  // the tracer needs a moment to arrive
  gun->OnFire().RemoveAll(&shots);
  // Shots are not saved up: 2 s of waiting at two per second still gives one shot, not four.
  EXPECT_EQ(shots, 1);
}

TEST(GunnerTest, DamageLandsWhenTheTracerArrivesNotWhenItLeaves) {
  GunRange s;
  // One shot in 2 s, so a second hit cannot blur the result within the second or so tested.
  Gunner* gun = s.AddGun(0.5f, 10, 60);
  gun->fireFromStart = true;
  // Ray origin at z = 2; the box's face at 2 + 30.
  auto* target = s.MakeTarget({0, 30, 33}, {2, 2, 2}, 100);
  s.Frames(1);
  s.Start();
  s.Frames(2);  // the shot leaves
  SceneObject* tracer = nullptr;
  for (auto& t : (*s.pooler->sceneObjectsPoolDictionary)["BulletTrail"])
    if (t->ActiveSelf()) tracer = t.Get();
  ASSERT_NE(tracer, nullptr);
  EXPECT_NEAR(tracer->GetTransform().Position().z, 1.f, 0.6f);  // from its muzzle, not the ray origin
  s.Seconds(0.4f);
  EXPECT_FLOAT_EQ(target->current, 100);  // still on its way: 30 units at 60 per second
  EXPECT_GT(tracer->GetTransform().Position().z, 20.f);
  // Past the 30 / 60 = 0.5 s of flight, at about 0.55 s.
  s.Seconds(0.15f);
  EXPECT_FLOAT_EQ(target->current, 90);
  EXPECT_FALSE(tracer->ActiveSelf());
}

TEST(GunnerTest, ShotAtATargetThatDiesInFlightStillRaisesOnFireButDealsNothing) {
  GunRange s;
  // At speed 30 the tracer needs about 1 s, so the target is dead long before it arrives. The 1.2
  // s waited covers the flight but ends before the next shot is due at 2 s.
  Gunner* gun = s.AddGun(0.5f, 10, 30);
  gun->fireFromStart = true;
  auto* target = s.MakeTarget({0, 30, 33}, {2, 2, 2}, 100);
  s.Frames(1);
  s.Start();
  int fired = 0, damaged = 0;
  gun->OnFire().Add(&fired, [&] { ++fired; });
  target->OnDamageTaken().Add(&damaged, [&] { ++damaged; });
  s.Frames(2);
  target->TakeDamage(100);  // killed by something else
  // This one comes from the killing blow; the count must still be 1 after the tracer has arrived.
  EXPECT_EQ(damaged, 1);
  s.Seconds(1.2f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(damaged, 1);
  EXPECT_FLOAT_EQ(target->current, 0);
  target->OnDamageTaken().RemoveAll(&damaged);
}

TEST(GunnerTest, WhatTheRayMeetsDecidesWhetherItFires) {
  struct Case {
    const char* name;
    bool fires;
  } cases[] = {{"ground", false}, {"armoured", false}, {"dead", false},        {"nothing", false},
               {"troop", true},   {"truck", true},     {"flying part", true}, {"hidden part", false}};
  for (const auto& c : cases) {
    GunRange s;
    Gunner* gun = s.AddGun(4, 10, 1000);
    const std::string n = c.name;
    Vec3 at{0, 30, 20};
    fixture::Troop* troop = nullptr;
    fixture::WreckPart* part = nullptr;
    if (n == "ground") {
      s.Ground(at, {4, 4, 2})->SetLayer(fixture::kGround);
      // A target that would be shot if the ray passed through the ground, so silence here shows
      // that the hill blocks it.
      s.MakeTarget({0, 30, 30});  // hidden behind the hill
    } else if (n == "armoured") {
      SceneObject* o = s.world.CreateObject("tank");
      o->SetLayer(fixture::kEnemy);
      o->GetTransform().SetPosition(at);
      o->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
      o->AddComponent<fixture::ArmouredTarget>();
    } else if (n == "dead") {
      s.MakeTarget(at)->TakeDamage(1000);
    } else if (n == "troop") {
      troop = s.MakeTroop(at);
    } else if (n == "truck") {
      s.MakeTarget(at);
    } else if (n == "flying part" || n == "hidden part") {
      SceneObject* o = s.world.CreateObject("part");
      o->SetLayer(fixture::kEnemy);
      o->GetTransform().SetPosition(at);
      o->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
      part = o->AddComponent<fixture::WreckPart>();
      // An exploded target is normally passed over, so this shows that a flying part is the
      // exception.
      part->SetIsExploded(true);  // thrown off an exploded vehicle
      // One axis at zero is enough to make the part count as hidden.
      if (n == "hidden part") o->GetTransform().SetLocalScale(Vec3(0.f, 1.f, 1.f));
    }
    s.Start();
    int fired = 0;
    gun->OnFire().Add(&fired, [&] { ++fired; });
    // Long enough for a second shot at four per second, so a gun that kept firing at something
    // already exploded would show in the counts below.
    s.Seconds(0.5f);
    gun->OnFire().RemoveAll(&fired);
    EXPECT_EQ(fired > 0, c.fires) << c.name;
    if ((*s.pooler->sceneObjectsPoolDictionary)["BulletTrail"].front()->ActiveSelf() && !c.fires)
      ADD_FAILURE() << c.name << ": a tracer left without a shot";
    if (troop) {
      EXPECT_EQ(troop->explosions, 1);  // once: an exploded troop is no target
      EXPECT_TRUE(troop->byGunOrPlane);
    }
    if (part) {
      EXPECT_EQ(part->explosions, c.fires ? 1 : 0) << c.name;  // a shot part vanishes, then is no target
    }
  }
}

TEST(GunnerTest, GunsAreOffWhenThePlaneExplodesAndSilentForTwoSecondsAfterARevive) {
  GunRange s;
  Gunner* gun = s.AddGun(4, 1, 1000);
  auto* target = s.MakeTarget({0, 30, 20}, {2, 2, 2}, 1000);
  s.Start();
  s.Seconds(0.5f);
  EXPECT_LT(target->current, 1000);
  s.plane->TakeDamage(1000);
  EXPECT_FALSE(gun->GetObject().ActiveSelf());
  // At half speed a wait on game time would last 4 s of stepped time. Silence through 1.9 s and a
  // hit by 2.9 s fit the 2 s real-time wait alone.
  s.world.GetTime().timeScale = 0.5f;  // the revive wait runs on real time
  // Puts the plane back in line with the target, as Revive does not move it.
  s.plane->GetTransform().SetPositionAndRotation({0, 30, 0}, math::Identity());
  s.Revive();
  EXPECT_TRUE(gun->GetObject().ActiveSelf());
  // Taken after the revive, so hits from before the explosion do not count.
  const float before = target->current;
  s.Seconds(1.9f);
  EXPECT_FLOAT_EQ(target->current, before);
  s.Seconds(1.0f);
  EXPECT_LT(target->current, before);
}

// The guns share the group's object as ray origin, so both meet the same target. In 0.6 s at two
// per second each fires once, which takes 1000 to 998. The feedback hangs on gun a alone and so
// plays once, not twice.
TEST(GunnerTest, AllGunsOfAPlaneAimAlongOneRayAndFeedbackPlaysOnFire) {
  GunRange s;
  Gunner* a = s.AddGun(2, 1, 1000);
  Gunner* b = s.AddGun(2, 1, 1000);
  EXPECT_EQ(a->rayCastOriginTransform.Get(), &s.guns->GetObject());
  EXPECT_EQ(b->rayCastOriginTransform.Get(), &s.guns->GetObject());
  EXPECT_EQ(a->GetTransform().Parent(), &s.guns->GetTransform());
  auto* feedback = a->GetObject().AddComponent<FireableFeedbackController>();
  auto* player = s.world.CreateObject("flash", &a->GetObject())->AddComponent<FeedbackPlayer>();
  int plays = 0;
  player->AddStep(FeedbackStep::Invoke([&] { ++plays; }));
  feedback->feedbackPlayersToPlayOnFire.push_back(player);
  auto* target = s.MakeTarget({0, 30, 20}, {2, 2, 2}, 1000);
  s.Start();
  s.Seconds(0.6f);
  EXPECT_FLOAT_EQ(target->current, 998);
  EXPECT_EQ(plays, 1);
}
