/*
 * Checks the troop state machine: idle until firing is allowed, running toward the plane, shooting
 * within range, and a death whose movement depends on the cause. Each test places a plane and a
 * troop, steps the scene in frames of 1/120 s and compares the current state with the troop's own
 * state objects. Start is what lets troops act, so positions and handlers are set before it. The
 * last test ties troop deaths to the enemy counts.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"

using namespace engine;
using fixture::EnemyScene;

namespace {
// Compares addresses, so the state must be taken from the same character that is being asked
// about.
bool In(Character* c, CharacterBaseState* s) { return c->StateMachine()->CurrentState() == s; }
}  // namespace

TEST(TroopTest, EarlyLevelsFireAtTheSlowRate) {
  struct Case {
    int level;
    // Seconds between shots, the inverse of the rate: 1 / 0.1 = 10 up to level 13, and 1 / 0.5 = 2
    // from level 14.
    float fireTime;
  } cases[] = {{13, 10.f}, {14, 2.f}};
  for (const auto& c : cases) {
    EnemyScene s(c.level);
    s.Player();
    Character* t = s.Troop({0, 0, 0});
    // Both rates are set before the first frame, in which the fire time is worked out from one of
    // them.
    t->FireRate = 0.5f;
    t->changedFireRate = 0.1f;
    s.Frames(1);
    EXPECT_FLOAT_EQ(t->FireTime(), c.fireTime) << c.level;
  }
}

TEST(TroopTest, RangeIsEnteredAndKeptAtExactlyTheAttackRange) {
  EnemyScene s;
  Plane* p = s.Player({0, 12, 16});  // 20 away in the play plane
  Character* t = s.Troop({0, 0, 0}, 20);
  s.Start();
  s.Frames(1);
  EXPECT_TRUE(In(t, t->ShootState()));
  s.Frames(5);
  EXPECT_TRUE(In(t, t->ShootState()));  // leaving needs strictly more than the range
  // 12 up and 17 along come to about 20.8, just over the range of 20.
  p->GetTransform().SetPosition({0, 12, 17});
  s.Frames(1);
  EXPECT_TRUE(In(t, t->RunState()));
}

TEST(TroopTest, WaitsUntilStartedThenTurnsToAPlaneBehindAndRunsIntoABlocker) {
  EnemyScene s;
  s.Player({0, 5, -60});
  Character* t = s.Troop({0, 0, 0});
  SceneObject* blocker = s.world.CreateObject("blocker");
  blocker->SetLayer(fixture::kBlockerLayer);
  // The box is 1 deep, so its near face is at z -4, and a troop that stops two units short of it
  // stands at z -2.
  blocker->GetTransform().SetPosition({0, 1, -4.5f});
  blocker->AddComponent<BoxCollider>()->SetSize({4, 2, 1});
  s.Frames(10);
  EXPECT_TRUE(In(t, t->IdleState()));  // no firing allowed yet: it waits
  EXPECT_GT(t->GetTransform().Forward().z, 0.9f);
  s.Start();
  s.Frames(1);
  EXPECT_TRUE(In(t, t->RunState()));
  EXPECT_LT(t->GetTransform().Forward().z, -0.9f);  // turned toward the plane
  s.Frames(240);
  EXPECT_TRUE(In(t, t->IdleState()));  // stopped by the blocker two units ahead
  const float stoppedAt = t->GetTransform().Position().z;
  EXPECT_NEAR(stoppedAt, -2.f, 0.1f);
  // Another second without any change shows that the troop has settled and does not creep or flip
  // between running and idling.
  s.Frames(120);
  EXPECT_FLOAT_EQ(t->GetTransform().Position().z, stoppedAt);
}

TEST(TroopTest, ShotsLandOnTheFireClock) {
  struct Case {
    bool fireFromStart;
    int frames;
    // A hit costs 5. Firing from the start lands it within two frames; otherwise the first shot
    // waits a full second, so 100 frames are too few and 130 are enough.
    float health;
  } cases[] = {{true, 2, 95}, {false, 100, 100}, {false, 130, 95}};
  for (const auto& c : cases) {
    EnemyScene s;
    Plane* p = s.Player({0, 10, 10});
    Character* t = s.Troop({0, 0, 0}, 30, 1, c.fireFromStart);
    int shots = 0;
    t->OnFire().Add([&] { ++shots; });
    s.Start();
    s.Frames(c.frames);
    EXPECT_FLOAT_EQ(p->CurrentHealth(), c.health) << c.fireFromStart << " " << c.frames;
    EXPECT_EQ(shots, c.health < 100 ? 1 : 0);
  }
}

TEST(TroopTest, APlaneWithNoHealthLeftTakesNoShotsWhileTheClockRuns) {
  EnemyScene s;
  Plane* p = s.Player({0, 10, 10});
  // At zero health the plane is still within range, so only its lack of health can hold the shots
  // back.
  p->SetCurrentHealth(0);
  Character* t = s.Troop({0, 0, 0}, 30, 1, true);
  int shots = 0;
  t->OnFire().Add([&] { ++shots; });
  s.Start();
  s.Frames(60);
  EXPECT_EQ(shots, 0);
  // The next fire time has moved beyond a single interval, so the clock kept advancing even though
  // no shot was counted.
  EXPECT_GT(t->NextFireTime(), t->FireTime());
}

TEST(TroopTest, DeathMovementDependsOnWhatKilledIt) {
  struct Case {
    // A gun or plane kill slides the body 5 units away from the plane without physics, any other
    // cause flings it as a free body, and a troop that may not be thrown stays where it fell.
    bool byGunOrPlane, thrownAway;
    float dz;
    bool flung;
  } cases[] = {{true, true, -5, false}, {false, true, 0, true}, {true, false, 0, false}};
  for (const auto& c : cases) {
    EnemyScene s;
    s.Player({0, 30, 80});
    Character* t = s.Troop({0, 0, 0});
    t->getThrownAway = c.thrownAway;
    s.Frames(1);
    // Has to come before Explode, because the death state picks its movement from this flag.
    t->SetDamageByGunOrPlane(c.byGunOrPlane);
    t->Explode();
    EXPECT_TRUE(In(t, t->DeathState()));
    EXPECT_EQ(t->Rigidbody()->IsKinematic(), !c.flung);
    if (!c.flung) {
      s.Frames(130);
      EXPECT_NEAR(t->GetTransform().Position().z, c.dz, 0.01f) << c.byGunOrPlane << c.thrownAway;
    } else {
      EXPECT_TRUE(t->Rigidbody()->UseGravity());
    }
  }
}

TEST(TroopTest, ATroopExplodedTwiceIsBookedOnce) {
  EnemyScene s(4);
  auto* em = s.world.CreateObject("enemies")->AddComponent<EnemyManager>();
  Character* a = s.Troop({0, 0, 0});
  Character* b = s.Troop({0, 0, 5});
  // The troops are announced by hand, as no generator runs here; the manager then counts two.
  LevelGenerator::OnEnemyAdded.Raise(&a->GetObject());
  LevelGenerator::OnEnemyAdded.Raise(&b->GetObject());
  LevelGenerator::OnLevelGenerationComplete.Raise();
  int booked = 0;
  em->OnEnemyCountUpdatedOnDeath.Add([&](EnemyType) { ++booked; });
  a->Explode();
  a->Explode();  // a blast and a ram on the same body
  EXPECT_EQ(booked, 1);
  EXPECT_EQ(em->troopsCount, 1);
  b->Explode();
  EXPECT_EQ(em->troopsCount, 0);
  // A report made straight to the registry a second time is refused as well.
  LogCapture log;
  // This troop was already booked by its own explosion. The repeat must leave the count at 0, not
  // -1, and log a single warning.
  em->UpdateEnemyCountOnDeath(b->GetObject().GetComponent<EnemyDeathManager>());
  EXPECT_EQ(em->troopsCount, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}
