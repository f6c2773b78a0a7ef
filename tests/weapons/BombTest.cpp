/*
 * Follows bombs from the bomber's turn and reload through the fall to the burst and back into the
 * pool. Tests of bombers fire through the plane's bomb group, while tests of the bombs themselves
 * take one straight from the pool with Drop. Time moves only when a test steps frames, 120 to the
 * second, so delays can be checked to within a frame or so. Several tests compare a pending delay
 * of one drop with the next use of the same object.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"

using namespace engine;

namespace {
// The floor's top is at height 0, so a drop height is also the distance to fall. A pool size of 1
// makes the next Drop return the same bomb, which the reuse tests need.
struct Range : fixture::CombatScene {
  explicit Range(int bombPoolSize = 4) : fixture::CombatScene(5, bombPoolSize) {
    Floor(0);
    MakeArmedPlane({0, 30, 0});
    Frames(1);  // pools built
  }
  // Steps until `l` is switched off, at most `seconds`.
  void UntilOff(Launchable* l, float seconds) {
    // The limit is counted in frames, 240 for 2 s. Running out of time is not reported, so a
    // caller that needs the bomb to be off has to check it.
    for (int i = 0; i < int(seconds * 120) && l->GetObject().ActiveSelf(); ++i) Frames(1);
  }
};
}  // namespace

// Rate 10 means 0.1 s between drops, so the 0.2 s waits rule out reloading as a reason for a
// missed drop. The start selects a, its drop passes the turn to b, and two more drops end on b, at
// index 1.
TEST(BomberTest, BombersTakeTurnsInFittingOrder) {
  Range s;
  Bomber* a = s.AddBomber("NormalBomb", 10);
  Bomber* b = s.AddBomber("NormalBomb", 10);
  s.Frames(1);
  std::vector<std::pair<Bomber*, Bomber*>> changes;
  MultipleBombController::OnBomberChanged.Add(&changes, [&](Bomber* from, Bomber* to) {
    changes.push_back({from, to});
  });
  EXPECT_EQ(s.bombs->ActiveBomberIndex(), -1);
  s.Start();
  s.Frames(2);
  b->Fire();  // not its turn
  a->Fire();
  s.Seconds(0.2f);
  b->Fire();
  s.Seconds(0.2f);
  a->Fire();
  // The event is static and its handler refers to the local vector, so it has to go before the
  // vector does.
  MultipleBombController::OnBomberChanged.RemoveAll(&changes);
  using P = std::pair<Bomber*, Bomber*>;
  EXPECT_EQ(changes, (std::vector<P>{{nullptr, a}, {a, b}, {b, a}, {a, b}}));
  EXPECT_EQ(s.bombs->ActiveBomberIndex(), 1);
  EXPECT_EQ(s.bombs->GetPreviousBombIndex(), 0);
  EXPECT_FALSE(a->IsActive());
  EXPECT_TRUE(b->IsActive());
}

TEST(BomberTest, InactiveBomberDropsNothingAndOneBomberStaysActive) {
  Range s;
  Bomber* a = s.AddBomber("NormalBomb", 10);
  s.Frames(1);
  a->Fire();  // before the level starts no bomber is active
  // The bomb handed out last is expected at the back of its pool, so an inactive back entry means
  // that nothing was dropped.
  EXPECT_FALSE((*s.pooler->launchablePoolDictionary)["NormalBomb"].back()->GetObject().ActiveSelf());
  s.Start();
  s.Frames(2);
  a->Fire();
  EXPECT_TRUE((*s.pooler->launchablePoolDictionary)["NormalBomb"].back()->GetObject().ActiveSelf());
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(s.bombs->ActiveBomberIndex(), 0);
}

TEST(BomberTest, ReloadBlocksASecondDropAndHidesThePreview) {
  Range s;
  Bomber* bomber = s.AddBomber("NormalBomb", 0.25f, 50);  // 4 s reload
  s.Frames(1);
  EXPECT_FALSE(bomber->LineRenderer()->Enabled());  // hidden until the level starts
  s.Start();
  s.Frames(2);
  EXPECT_TRUE(bomber->LineRenderer()->Enabled());
  ASSERT_EQ(bomber->LineRenderer()->PositionCount(), 10);
  // The preview is the free fall with the plane's speed: point 5 is 0.5 s in.
  const Vec3 spawn = s.bombs->GetTransform().Position();
  const Vec3 p5 = bomber->LineRenderer()->GetPosition(5);
  EXPECT_NEAR(p5.z - spawn.z, 20 * 0.5f, 1e-3);
  // 0.5 * -9.81 * 0.5^2 gives a fall of about 1.23 units; both distances are measured from the
  // bomb group, not from the bomber.
  EXPECT_NEAR(p5.y - spawn.y, 0.5f * -9.81f * 0.25f, 1e-3);

  int drops = 0;
  bomber->OnFire().Add(&drops, [&] { ++drops; });
  bomber->Fire();
  EXPECT_EQ(drops, 1);
  Launchable* bomb = (*s.pooler->launchablePoolDictionary)["NormalBomb"].back().Get();
  EXPECT_FLOAT_EQ(bomb->HitDamage, 50);
  s.Seconds(2);
  bomber->Fire();
  EXPECT_EQ(drops, 1);
  EXPECT_FALSE(bomber->LineRenderer()->Enabled());
  // 2 + 2.1 = 4.1 s since the first drop, just past the reload of 1 / 0.25 = 4 s.
  s.Seconds(2.1f);
  EXPECT_TRUE(bomber->LineRenderer()->Enabled());
  bomber->Fire();
  EXPECT_EQ(drops, 2);
  bomber->OnFire().RemoveAll(&drops);
}

// Launch takes a velocity in the bomb's own axes, so 20 along a nose of (0, 0.6, 0.8) becomes (0,
// 12, 16). After 2 s the upward part is about 12 - 19.6 = -7.6. The template freezes physical
// rotation, so the nose has to be turned by the bomb's code.
TEST(BombTest, BombLeavesWithThePlaneSpeedAlongTheNoseAndTurnsToItsPath) {
  Range s;
  Launchable* bomb = s.Drop("NormalBomb", {0, 100, 0}, 50, glm::normalize(Vec3(0, 0.6f, 0.8f)), 20);
  const Vec3 v0 = bomb->rigidBody->Velocity();
  EXPECT_NEAR(v0.y, 12, 1e-3);
  EXPECT_NEAR(v0.z, 16, 1e-3);
  s.Seconds(2);
  const Vec3 v = bomb->rigidBody->Velocity();
  EXPECT_LT(v.y, 0);  // past the top of its arc
  const Vec3 f = bomb->GetTransform().Forward();
  EXPECT_NEAR(glm::dot(f, glm::normalize(v)), 1, 0.01);
}

TEST(BombTest, GroundBurstKillsTroopsWithinFiveUnitsOnly) {
  Range s;
  fixture::Troop* near = s.MakeTroop({0, 0.5f, 4});
  // Its collider has a radius of 0.5, so even its near side is 5.5 away, outside the burst.
  fixture::Troop* far = s.MakeTroop({0, 0.5f, -6});
  // The near face is at z = 1.1 and the bomb's radius is 0.3, so the bomb falls past it without
  // touching, yet bursts well within five units.
  auto* tank = s.MakeTarget({0, 1, 1.5f}, {0.8f, 2, 0.8f}, 100);
  Launchable* bomb = s.Drop("NormalBomb", {0, 3, 0});
  s.UntilOff(bomb, 2);
  EXPECT_FALSE(bomb->GetObject().ActiveSelf());
  EXPECT_TRUE(bomb->IsExploded());
  EXPECT_EQ(near->explosions, 1);
  EXPECT_FALSE(near->byGunOrPlane);
  EXPECT_EQ(far->explosions, 0);
  EXPECT_FLOAT_EQ(tank->current, 100);  // vehicles are hurt only by direct hits
}

TEST(BombTest, DirectHitsDamageTheLivingAndExplodeTheRest) {
  Range s;
  auto* truck = s.MakeTarget({0, 1, 0}, {3, 2, 3}, 100);
  Launchable* bomb = s.Drop("NormalBomb", {0, 5, 0}, 60);
  s.UntilOff(bomb, 2);
  EXPECT_FLOAT_EQ(truck->current, 40);
  fixture::Troop* troop = s.MakeTroop({0, 0.5f, 30});
  // Set beforehand so that the check below shows the bomb clearing the flag, not merely leaving it
  // alone.
  troop->byGunOrPlane = true;
  bomb = s.Drop("NormalBomb", {0, 3, 30});
  s.UntilOff(bomb, 2);
  EXPECT_EQ(troop->explosions, 1);
  EXPECT_FALSE(troop->byGunOrPlane);  // a bomb, not a gun
}

TEST(BombTest, PooledBombIsNotSwitchedOffByTheDelayOfItsPreviousUse) {
  Range s(1);
  Launchable* bomb = s.Drop("NormalBomb", {0, 3, 0});
  s.UntilOff(bomb, 2);
  ASSERT_FALSE(bomb->GetObject().ActiveSelf());
  s.Seconds(1);  // its 3 s switch-off is still pending
  // From 300 up the fall takes more than 7 s, so in the 3 s that follow only the old delay could
  // switch the bomb off. The exploded flag and the scale must also be back to their fresh state.
  Launchable* again = s.Drop("NormalBomb", {0, 300, 0});
  ASSERT_EQ(again, bomb);
  EXPECT_FALSE(again->IsExploded());
  s.Seconds(3);
  EXPECT_TRUE(again->GetObject().ActiveSelf());  // still falling
  EXPECT_EQ(again->GetTransform().LocalScale(), Vec3(1));
}

TEST(ClusterBombTest, BurstsAfterThreeSecondsIntoTenBallsFannedAroundItsVelocity) {
  Range s;
  auto* bomb = static_cast<ClusterBomb*>(s.Drop("ClusterBomb", {0, 200, 0}, 50, {0, 0, 1}, 20));
  s.Frames(1);
  EXPECT_FLOAT_EQ(bomb->damagePerRoundShot, 5);
  s.Seconds(2.9f);
  EXPECT_TRUE(s.ActiveBalls().empty());
  Vec3 v{0};
  for (int i = 0; i < 30 && s.ActiveBalls().empty(); ++i) {
    // Read before the step, so when the balls appear v still holds the bomb's velocity from just
    // before the burst.
    v = bomb->rigidBody->Velocity();
    s.Frames(1);
  }
  auto balls = s.ActiveBalls();
  ASSERT_EQ(balls.size(), 10u);
  EXPECT_TRUE(bomb->IsExploded());
  for (RoundShot* b : balls) {
    EXPECT_FLOAT_EQ(b->HitDamage, 5);
    const Vec3 d = b->rigidBody->Velocity() - v;
    EXPECT_LE(std::abs(d.x), 2.2f);
    EXPECT_LE(std::abs(d.y), 2.5f);
    EXPECT_LE(std::abs(d.z), 5.2f);
  }
}

// A fall from 18 takes about 1.9 s, less than the 3 s fuse, and the further 1.5 s goes past the
// time of the burst. On reuse the share stays 50 / 10 = 5 and does not become 200 / 10 = 20.
TEST(ClusterBombTest, HittingTheGroundFirstMeansNoBurstAndDamagePerBallIsKeptFromTheFirstUse) {
  Range s(1);
  auto* bomb = static_cast<ClusterBomb*>(s.Drop("ClusterBomb", {0, 18, 0}, 50));
  s.UntilOff(bomb, 2.5f);
  ASSERT_FALSE(bomb->GetObject().ActiveSelf());
  s.Seconds(1.5f);
  EXPECT_TRUE(s.ActiveBalls().empty());
  // Reused with another damage: the per-ball share stays what the first use worked out.
  s.Drop("ClusterBomb", {0, 400, 0}, 200);
  s.Frames(1);
  EXPECT_FLOAT_EQ(bomb->damagePerRoundShot, 5);
}

TEST(ClusterBombTest, ReusedBombBurstsOnItsOwnDropNotOnThePreviousOnesSchedule) {
  Range s(1);
  Launchable* bomb = s.Drop("ClusterBomb", {0, 18, 0}, 50);
  s.UntilOff(bomb, 2.5f);  // hit the ground: its 3 s burst is still pending
  ASSERT_FALSE(bomb->GetObject().ActiveSelf());
  s.Seconds(0.3f);
  // About 2.2 s after the first drop, so the old burst would come some 0.8 s into this one, inside
  // the 1.5 s waited next.
  ASSERT_EQ(s.Drop("ClusterBomb", {0, 400, 0}, 50), bomb);
  s.Seconds(1.5f);  // past the first drop's 3 s
  EXPECT_TRUE(s.ActiveBalls().empty());
  EXPECT_FALSE(bomb->IsExploded());
  s.Seconds(1.6f);  // 3 s after this drop
  EXPECT_EQ(s.ActiveBalls().size(), 10u);
}

TEST(HeavyBombTest, HurtsTheTruckThenFlingsTenBallsUpwards) {
  Range s;
  auto* truck = s.MakeTarget({0, 1, 0}, {3, 2, 3}, 1000);
  Launchable* bomb = s.Drop("HeavyBomb", {0, 5, 0}, 100);
  // Stops on the first frame the bomb is off, so the upward speeds are read before gravity has
  // taken much from them.
  for (int i = 0; i < 240 && bomb->GetObject().ActiveSelf(); ++i) s.Frames(1);
  ASSERT_FALSE(bomb->GetObject().ActiveSelf());
  EXPECT_LE(truck->current, 900);
  auto balls = s.ActiveBalls();
  ASSERT_EQ(balls.size(), 10u);
  for (RoundShot* b : balls) {
    const Vec3 v = b->rigidBody->Velocity();
    EXPECT_GE(v.y, 10.f);
    EXPECT_LE(v.y, 15.f);
    EXPECT_FLOAT_EQ(b->HitDamage, 10);
  }
}

TEST(MineBombTest, LiesUntilATroopComesWithinTwoUnitsThenBothGoInOneFrame) {
  Range s;
  fixture::Troop* troop = s.MakeTroop({0, 0.5f, 10});
  auto* mine = static_cast<MineBomb*>(s.Drop("MineBomb", {0, 3, 0}));
  s.Seconds(2);
  EXPECT_TRUE(mine->isGrounded);
  EXPECT_TRUE(mine->GetObject().ActiveSelf());
  EXPECT_FALSE(mine->IsExploded());
  troop->GetTransform().SetPosition({0, 0.5f, 3});  // 3 away: not yet
  s.Frames(2);
  EXPECT_EQ(troop->explosions, 0);
  troop->GetTransform().SetPosition({0, 0.5f, 1.5f});
  s.Frames(1);
  EXPECT_EQ(troop->explosions, 1);
  EXPECT_TRUE(mine->IsExploded());
  EXPECT_TRUE(mine->GetObject().ActiveSelf());
  // The mine stays on for the frame in which it explodes and is switched off in the next.
  s.Frames(1);
  EXPECT_FALSE(mine->GetObject().ActiveSelf());
}

TEST(RoundShotTest, BallOnTheGroundKillsTroopsWithinTwoUnitsAndLogsItsName) {
  Range s;
  fixture::Troop* near = s.MakeTroop({0, 0.5f, 1.5f});
  fixture::Troop* far = s.MakeTroop({0, 0.5f, 3.5f});
  LogCapture log;
  Launchable* ball = s.pooler->SpawnLaunchableFromPool("RoundShot", {0, 2, 0}, math::Identity());
  ball->Launch({0, -5, 0});
  s.UntilOff(ball, 1);
  EXPECT_FALSE(ball->GetObject().ActiveSelf());
  EXPECT_EQ(near->explosions, 1);
  EXPECT_EQ(far->explosions, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Debug, ball->GetObject().Name()));
}

// The preview's own enabled flag has to be restored when the bomber goes off in mid-reload, or the
// line would stay hidden after the revive.
TEST(BomberTest, BombersAreSwitchedOffWithThePlaneAndBackOnRevive) {
  Range s;
  Bomber* bomber = s.AddBomber("NormalBomb", 10);
  s.Frames(1);
  s.Start();
  s.Frames(2);
  bomber->Fire();  // reloading, preview hidden
  s.plane->TakeDamage(1000);
  EXPECT_FALSE(bomber->GetObject().ActiveSelf());
  EXPECT_TRUE(bomber->LineRenderer()->Enabled());  // shown again once it wakes
  s.Revive();
  EXPECT_TRUE(bomber->GetObject().ActiveSelf());
}

TEST(MineBombTest, MineTakenFromThePoolWhileLyingWatchesOnlyOnceItLandsAgain) {
  Range s(1);
  auto* mine = static_cast<MineBomb*>(s.Drop("MineBomb", {0, 3, 0}));
  s.Seconds(1.5f);
  ASSERT_TRUE(mine->isGrounded);
  fixture::Troop* bystander = s.MakeTroop({0, 30, 1.5f});  // beside where it is dropped next
  // The mine is still lying and switched on when the pool of one hands it out again. Were
  // isGrounded kept, the bystander 1.5 away would set it off in the air.
  ASSERT_EQ(s.Drop("MineBomb", {0, 30, 0}), mine);
  EXPECT_FALSE(mine->isGrounded);
  s.Frames(3);
  EXPECT_EQ(bystander->explosions, 0);
  EXPECT_FALSE(mine->IsExploded());
}
