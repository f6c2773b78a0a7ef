/*
 * Drives the world's routines, events, random numbers, log capture and tweens through fixed time
 * steps and checks what is visible after each one. The routine tests share a fixture whose world
 * holds one host object; a routine starts on that host, runs up to its first wait inside
 * StartRoutine, and moves on only when Frames steps the world. The routines report through
 * references to locals of the test, so those locals must outlive every resume. The event, random,
 * log and tween tests need no host and build what they use themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
struct Host : Behaviour<Host> {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.CreateEmptyScene();
    host = world.CreateObject("host")->AddComponent<Host>();
  }
  // With the default dt, 120 calls make one second, so 60 frames stand for half a second in the
  // counts below.
  void Frames(int n, float dt = 1.f / 120) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  World world;
  Host* host = nullptr;
};

// The stage tells which wait the routine is in: 1 for the scaled one, 2 for the real-time one, 3
// once both are over.
Routine Waiter(int& stage, float scaled, float real) {
  stage = 1;
  co_await Seconds(scaled);
  stage = 2;
  co_await RealSeconds(real);
  stage = 3;
}

// Needs two frames to finish, adding one to the counter in each.
Routine Child(int& counter) {
  co_await NextFrame();
  ++counter;
  co_await NextFrame();
  ++counter;
}

// Two children of two frames each make four frames. After three the counter is 3 and the second
// child still waits; the fourth brings it to 4 and sets done in that same frame.
Routine Parent(int& counter, bool& done) {
  co_await Child(counter);
  co_await Child(counter);
  done = true;
}
}  // namespace

TEST_F(RoutineTest, ScaledWaitsStopWhileTimeScaleIsZeroRealWaitsDoNot) {
  int stage = 0;
  host->StartRoutine(Waiter(stage, 0.0f, 1.0f));
  EXPECT_EQ(stage, 1);  // runs synchronously until the first wait
  Frames(1);
  EXPECT_EQ(stage, 2);

  int s2 = 0;
  world.GetTime().timeScale = 0;
  // This starts with the scale already at zero, so its half second cannot begin to count until the
  // scale returns to 1.
  host->StartRoutine(Waiter(s2, 0.5f, 0.f));
  Frames(240);           // two real seconds
  EXPECT_EQ(stage, 3);   // the real-time wait ran on
  EXPECT_EQ(s2, 1);      // the scaled wait did not
  world.GetTime().timeScale = 1;
  // Half a second is 60 frames. After 59 the wait must still hold; two more reach 61, which leaves
  // one frame to spare for rounding and for the zero-length real wait that follows.
  Frames(59);
  EXPECT_EQ(s2, 1);
  Frames(2);
  EXPECT_EQ(s2, 3);
}

TEST_F(RoutineTest, NestedRoutinesAndConditionWaits) {
  int counter = 0;
  bool done = false;
  host->StartRoutine(Parent(counter, done));
  Frames(3);  // the second child starts in the frame the first one ends
  EXPECT_EQ(counter, 3);
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_EQ(counter, 4);
  EXPECT_TRUE(done);
  EXPECT_EQ(world.RunningRoutineCount(), 0u);

  bool flag = false, passed = false;
  // The lambda keeps a name because a coroutine reaches its captures through the closure object.
  // Calling a temporary lambda would leave them dangling after the first suspension.
  auto r = [&]() -> Routine {
    auto raised = [&] { return flag; };
    co_await Until(raised);
    passed = true;
  };
  host->StartRoutine(r());
  Frames(5);
  EXPECT_FALSE(passed);
  flag = true;
  Frames(1);
  EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheHostStopsRoutines) {
  int counter = 0;
  // Never ends by itself, so only the host's state can stop the counter. It counts once inside
  // StartRoutine and then once a frame.
  auto loop = [&]() -> Routine {
    while (true) {
      ++counter;
      co_await NextFrame();
    }
  };
  host->StartRoutine(loop());
  Frames(3);
  host->GetObject().SetActive(false);
  int at = counter;
  Frames(3);
  EXPECT_EQ(counter, at);
  EXPECT_EQ(world.RunningRoutineCount(), 0u);

  host->GetObject().SetActive(true);
  // Reactivating the host does not bring the old routine back, as the count above is zero, so a
  // new one is started for the destroy case.
  host->StartRoutine(loop());
  world.Destroy(&host->GetObject());
  Frames(3);
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppingWhileWaitingReleasesWhatThePredicateHolds) {
  auto held = std::make_shared<int>(0);
  auto r = [&]() -> Routine {
    std::shared_ptr<int> mine = held;
    auto ready = [mine] { return *mine == 1; };
    co_await Until(ready);
  };
  host->StartRoutine(r());
  Frames(2);
  EXPECT_EQ(held.use_count(), 4);  // the test, the routine's local, its predicate and the wait's copy
  // Destroying the suspended routine also destroys its locals and the wait, so three of the four
  // references go at once, without another frame.
  host->StopAllRoutines();
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(RoutineTest, RoutineMayStopItselfAndEndOfFrameRunsAfterTheFrame) {
  bool after = false;
  auto self = [&]() -> Routine {
    co_await NextFrame();
    host->StopAllRoutines();
    after = true;  // the frame runs on to its next suspension, then is gone
    co_await NextFrame();
    ADD_FAILURE() << "resumed after stop";
  };
  host->StartRoutine(self());
  // The first frame resumes the routine, which stops itself and suspends again; the other two
  // would reach the failure line if it were still scheduled.
  Frames(3);
  EXPECT_TRUE(after);

  int stage = 0;
  auto eof = [&]() -> Routine {
    co_await EndOfFrame();
    stage = 1;
  };
  host->StartRoutine(eof());
  EXPECT_EQ(stage, 0);
  Frames(1);
  EXPECT_EQ(stage, 1);
}

TEST(EventTest, RemovingDuringRaiseIsSafe) {
  Event<int> e;
  std::vector<std::string> calls;
  // Declared before the listener that uses it and captured by reference, since the token is known
  // only after the later Add returns.
  EventToken second = 0;
  e.Add([&](int) {
    calls.push_back("first");
    e.Remove(second);  // a later listener removed mid-raise is skipped
  });
  second = e.Add([&](int) { calls.push_back("second"); });
  EventToken self = 0;
  self = e.Add([&](int) {
    calls.push_back("self");
    // The listener goes on using its captures after removing itself, so the event has to keep the
    // callable alive until it returns.
    e.Remove(self);
    e.Add([&](int) { calls.push_back("added"); });  // waits for the next raise
  });
  e.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  calls.clear();
  // The first listener now removes a token that is already gone, and this must do nothing.
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
  int owner = 0;
  // The address of owner serves only as a key. RemoveAll drops the listener added under it and
  // leaves those added without an owner.
  e.Add(&owner, [&](int) { calls.push_back("owned"); });
  e.RemoveAll(&owner);
  calls.clear();
  e.Raise(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, TraceObserverSeesNamedEvents) {
  Event<int, std::string> e("GameManager.OnGameWin");
  std::string seen;
  EventTrace::SetObserver([&](std::string_view name, const std::vector<std::string>& args, const std::string&) {
    seen = std::string(name) + "(" + args[0] + "," + args[1] + ")";
  });
  e.Raise(3, "x");
  // The observer is shared by the whole process and captures a local, so it must be cleared before
  // the test returns.
  EventTrace::SetObserver(nullptr);
  // Text arguments arrive in quotes, numbers without them.
  EXPECT_EQ(seen, "GameManager.OnGameWin(3,\"x\")");
}

TEST(RandomTest, RangesAndSeeding) {
  Random::Seed(7);
  float a = Random::Value();
  Random::Seed(7);
  EXPECT_EQ(a, Random::Value());
  bool sawTop = false;
  // The integer range leaves out its upper bound, while the float range may reach it. Seeing a 2
  // at least once shows that the top permitted value is not lost as well.
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
    sawTop |= v == 2;
  }
  EXPECT_TRUE(sawTop);
  // An empty range gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(LogTest, CaptureSeesLevels) {
  // The capture has to exist before the lines are logged.
  LogCapture cap;
  Log::Error("boom");
  Log::Warning("hmm");
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
}

TEST(WorldTweenTest, TweensRunInTheFrameOnTheirClock) {
  World w;
  w.CreateEmptyScene();
  float scaled = 0, real = 0;
  bool called = false;
  w.Tweens().To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.f, 0.5f).SetEase(Ease::Linear);
  w.Tweens().To<float>([&] { return real; }, [&](const float& v) { real = v; }, 1.f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  w.Tweens().DelayedCall(1.f, [&] { called = true; }, true);
  w.GetTime().timeScale = 0;
  // 121 steps are just over one second, so the one-second call has fired even if the sum of the
  // steps falls slightly short at 120.
  for (int i = 0; i < 121; ++i) w.Step(1.f / 120);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_EQ(real, 1.f);
  EXPECT_TRUE(called);
}
