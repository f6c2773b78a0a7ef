/*
 * Exercises single tweens by creating them on a local TweenManager, stepping its clocks and
 * checking the animated value, the callback log or the handle state. The tests go from timing,
 * clocks and values through loops, control and rotation to killing and handle reuse. Frame counts
 * stand for time, 120 frames to the second, and a tween reads its start value when its delay is
 * over unless the start was given. Many tests kill, complete or restart a tween from inside a
 * callback, so they also pin down what an update may do while the set of tweens changes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestUtil.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using tweentest::FromVar;
using tweentest::kDt;
using tweentest::Log;
using tweentest::Frames;
using tweentest::TweenVar;

// --- timing ------------------------------------------------------------------------------------

TEST(TweenTiming, FinishesOnTheExpectedFrameAt120Hz) {
  struct Case {
    float delay;
    float duration;
    int frames;  // update on which it completes
  };
  // The frame count is (delay + duration) * 120, for example (0.25 + 0.5) * 120 = 90. The last
  // case has zero duration: it must wait out its delay of 1 s and then finish at once on frame
  // 120.
  const Case cases[] = {{0.f, 1.f, 120}, {0.5f, 1.f, 180}, {0.25f, 0.5f, 90}, {0.f, 0.1f, 12}, {1.f, 0.f, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + " duration " + std::to_string(c.duration));
    TweenManager m;
    float x = 2.9f;  // 2.9 -> 0.7: a plain lerp at t = 1 gives 0.70000005
    int completes = 0;
    Tween t = TweenVar(m, x, 0.7f, c.duration).SetDelay(c.delay).OnComplete([&] { ++completes; });
    // Stops one frame short, so that rounding in the summed steps shows up whether it makes the
    // tween finish early or late.
    Frames(m, c.frames - 1);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NE(x, 0.7f);
    Frames(m, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(x, 0.7f);  // exactly, not a lerp that lands near it
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(m.Count(), 0);
  }
}

TEST(TweenTiming, NothingIsReadOrWrittenDuringTheDelay) {
  TweenManager m;
  float x = 1.f;
  int reads = 0;
  m.To<float>([&] { ++reads; return x; }, [&](const float& v) { x = v; }, 3.f, 1.f)
      .SetDelay(0.5f)
      .SetEase(Ease::Linear);
  Frames(m, 59);
  EXPECT_EQ(reads, 0);
  x = 2.f;  // moved by someone else while the tween waits
  Frames(m, 1);
  // Frame 60 ends the delay, and the getter is called then and just once. It sees the 2 written
  // above, so halfway to 3 is 2.5.
  EXPECT_EQ(reads, 1);
  Frames(m, 60);
  EXPECT_NEAR(x, 2.5f, 1e-4f);  // half way from the value found at start
}

TEST(TweenTiming, DefaultEaseIsOutQuadAndManagerWide) {
  TweenManager m;
  float a = 0.f, b = 0.f, c = 0.f;
  TweenVar(m, a, 1.f, 1.f);
  TweenVar(m, b, 1.f, 1.f).SetEase(Ease::InQuad);
  // Changed after a was created: a keeps OutQuad and c gets Linear, so the default is taken when a
  // tween is created, not when it runs. At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InQuad
  // gives 0.25.
  m.SetDefaultEase(Ease::Linear);
  TweenVar(m, c, 1.f, 1.f);
  Frames(m, 60);
  EXPECT_NEAR(a, 0.75f, 1e-5f);
  EXPECT_NEAR(b, 0.25f, 1e-5f);
  EXPECT_NEAR(c, 0.5f, 1e-5f);
}

TEST(TweenTiming, VectorTypesInterpolateAndLandExactly) {
  TweenManager m;
  m.SetDefaultEase(Ease::Linear);
  glm::vec2 v2(0.f);
  glm::vec3 v3(1.f, 2.f, 3.f);
  glm::vec4 colour(1.f, 1.f, 1.f, 0.1f);
  const glm::vec4 clear(0.3f, 0.6f, 0.9f, 0.7f);
  TweenVar(m, v2, glm::vec2(2.f, -4.f), 1.f);
  TweenVar(m, v3, glm::vec3(-1.f), 1.f);
  TweenVar(m, colour, clear, 1.f);
  Frames(m, 60);
  EXPECT_NEAR(v2.x, 1.f, 1e-5f);
  EXPECT_NEAR(v2.y, -2.f, 1e-5f);
  EXPECT_NEAR(v3.z, 1.f, 1e-5f);
  // The alpha goes from 0.1 to 0.7, so halfway is 0.4; the fourth component is interpolated like
  // the others.
  EXPECT_NEAR(colour.a, 0.4f, 1e-5f);
  Frames(m, 60);
  EXPECT_EQ(v2, glm::vec2(2.f, -4.f));
  EXPECT_EQ(v3, glm::vec3(-1.f));
  EXPECT_EQ(colour, clear);
}

// --- clocks ------------------------------------------------------------------------------------

TEST(TweenClock, RealTimeTweensRunWhileTheGameClockIsStopped) {
  TweenManager m;
  float scaled = 0.f, real = 0.f;
  int scaledCalls = 0, realCalls = 0;
  TweenVar(m, scaled, 1.f, 1.f);
  TweenVar(m, real, 1.f, 1.f).SetUpdate(true);
  m.DelayedCall(0.5f, [&] { ++scaledCalls; });
  // The last argument puts this delayed call on the real clock, as SetUpdate(true) does for a
  // tween.
  m.DelayedCall(0.5f, [&] { ++realCalls; }, true);
  for (int i = 0; i < 120; ++i) m.Update(0.f, kDt);  // time scale 0: paused game, menu animating
  EXPECT_EQ(scaled, 0.f);
  EXPECT_EQ(real, 1.f);
  EXPECT_EQ(scaledCalls, 0);
  EXPECT_EQ(realCalls, 1);
  // The tween and the call on the game clock are still waiting; the other two have finished and
  // left.
  EXPECT_EQ(m.Count(), 2);
  // The clocks are swapped here: game time moves and real time stands still, so the remaining two
  // must finish on game time alone.
  for (int i = 0; i < 120; ++i) m.Update(kDt, 0.f);
  EXPECT_EQ(scaled, 1.f);
  EXPECT_EQ(scaledCalls, 1);
  EXPECT_EQ(realCalls, 1);
  EXPECT_EQ(m.Count(), 0);
}

TEST(TweenClock, DelayedCallFiresOnceOnTimeAndCanBeCancelled) {
  TweenManager m;
  int fired = 0, cancelled = 0;
  m.DelayedCall(0.25f, [&] { ++fired; });
  Tween c = m.DelayedCall(0.1f, [&] { ++cancelled; }, true);
  Frames(m, 5);
  c.Kill();
  // Frame 29 in total, one before the 0.25 s call is due at frame 30. The other call was due at
  // frame 12 but was killed after frame 5.
  Frames(m, 24);
  EXPECT_EQ(fired, 0);
  Frames(m, 1);
  EXPECT_EQ(fired, 1);
  Frames(m, 200);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
}

// --- start and end values ----------------------------------------------------------------------

TEST(TweenValues, FromJumpsToTheGivenStartAndReturnsToTheCurrentValue) {
  TweenManager m;
  float x = 10.f;
  FromVar(m, x, 5.f, 1.f).SetDelay(0.5f);
  EXPECT_EQ(x, 5.f);  // at once, so the delay shows the start, not the old value
  Frames(m, 60);
  EXPECT_EQ(x, 5.f);
  Frames(m, 120);
  EXPECT_EQ(x, 10.f);
}

TEST(TweenValues, RelativeEndIsStartPlusValue) {
  struct Case {
    const char* name;
    bool from;
    float initial;
    float value;
    float startSeen;
    float end;
  };
  const Case cases[] = {
      {"to", false, 3.f, 2.f, 3.f, 5.f},
      {"from", true, 3.f, 2.f, 5.f, 3.f},  // from current + value back to current
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenManager m;
    float x = c.initial;
    // FromVar has already written its start by the time SetRelative runs, so the relative start
    // has to be worked out from the original 3, not from the value now in x: it starts at 3 + 2 =
    // 5 and ends at 3.
    Tween t = c.from ? FromVar(m, x, c.value, 1.f) : TweenVar(m, x, c.value, 1.f);
    t.SetRelative();
    Frames(m, 1);
    // The default OutQuad moves about 1.7% in the first frame, some 0.033 of a distance of 2,
    // which fits within the tolerance.
    EXPECT_NEAR(x, c.startSeen, 0.05f);
    Frames(m, 119);
    EXPECT_EQ(x, c.end);
  }
}

TEST(TweenValues, ExplicitStartOverridesTheTargetAndMustMatchTheType) {
  TweenManager m;
  float x = 100.f;
  TweenVar(m, x, 10.f, 1.f).SetFrom(2.f).SetEase(Ease::Linear);
  EXPECT_EQ(x, 2.f);
  Frames(m, 60);
  // Halfway from the given 2 to 10 is 6; the 100 held before plays no part.
  EXPECT_NEAR(x, 6.f, 1e-4f);

  float y = 100.f;
  TweenVar(m, y, 10.f, 1.f).SetFrom(2.0);  // a double for a float tween is ignored
  // A matching type would have written 2 at once, as above, so an unchanged 100 shows that the
  // call had no effect.
  EXPECT_EQ(y, 100.f);
}

// --- loops -------------------------------------------------------------------------------------

TEST(TweenLoops, FinalValueAndStepCountPerLoopType) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float end;
  };
  // 2.9 -> 0.7: values where start + (end - start) * 1 is not exactly 0.7 in float.
  const Case cases[] = {
      {"restart x3", 3, LoopType::Restart, 0.7f},
      {"yoyo x2 ends on the start", 2, LoopType::Yoyo, 2.9f},
      {"yoyo x3 ends on the end", 3, LoopType::Yoyo, 0.7f},
      {"incremental x3", 3, LoopType::Incremental, -3.7f},
  };
  // OutBack overshoots its end on the way, so the final value also proves that the tween settles
  // on the exact end instead of the last curve sample.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenManager m;
    float x = 2.9f;
    int steps = 0, completes = 0;
    TweenVar(m, x, 0.7f, 0.5f)
        .SetEase(Ease::OutBack)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    // Each loop lasts 0.5 s, or 60 frames, so this stops one frame before the last loop ends.
    Frames(m, 60 * c.loops - 1);
    EXPECT_EQ(completes, 0);
    Frames(m, 1);
    // Incremental adds the distance of -2.2 once per loop, and 2.9 - 3 * 2.2 = -3.7 picks up
    // rounding. The other two types must land on a stored end value exactly.
    if (c.type == LoopType::Incremental)
      EXPECT_NEAR(x, c.end, 1e-5f);
    else
      EXPECT_EQ(x, c.end);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
  }
}

TEST(TweenLoops, YoyoRetracesAndRestartJumpsBack) {
  TweenManager m;
  m.SetDefaultEase(Ease::Linear);
  float yoyo = 0.f, restart = 0.f, inc = 0.f;
  TweenVar(m, yoyo, 10.f, 1.f).SetLoops(2, LoopType::Yoyo);
  TweenVar(m, restart, 10.f, 1.f).SetLoops(2, LoopType::Restart);
  TweenVar(m, inc, 10.f, 1.f).SetLoops(2, LoopType::Incremental);
  // All three are a quarter into their second loop: yoyo has come back from 10 to 7.5, restart
  // began again from 0 and is at 2.5, and incremental goes on from 10 to 12.5.
  Frames(m, 150);  // 1.25 s
  EXPECT_NEAR(yoyo, 7.5f, 1e-3f);
  EXPECT_NEAR(restart, 2.5f, 1e-3f);
  EXPECT_NEAR(inc, 12.5f, 1e-3f);
}

TEST(TweenLoops, EndlessLoopsKeepGoingUntilKilled) {
  TweenManager m;
  float x = 0.f;
  int steps = 0, completes = 0;
  Tween t = TweenVar(m, x, 1.f, 0.5f)
                .SetLoops(-1, LoopType::Yoyo)
                .OnStepComplete([&] { ++steps; })
                .OnComplete([&] { ++completes; });
  EXPECT_TRUE(std::isinf(t.Duration()));
  Frames(m, 1200);  // 10 s
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(x, 0.f);  // an even number of yoyo legs sits on the start
  t.Complete();       // no end to jump to
  EXPECT_TRUE(t.IsActive());
  // Kill(true) asks for completion first, but an endless tween has no end, so it is removed
  // without firing OnComplete.
  t.Kill(true);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completes, 0);
}

// --- control -----------------------------------------------------------------------------------

TEST(TweenControl, PausePlayAndToggle) {
  TweenManager m;
  m.SetDefaultEase(Ease::Linear);
  float x = 0.f;
  Tween t = TweenVar(m, x, 1.f, 1.f);
  Frames(m, 30);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Frames(m, 100);
  EXPECT_NEAR(x, 0.25f, 1e-4f);
  // Elapsed stands still along with the value, so 90 more frames finish the remaining 0.75 s.
  EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-4f);
  t.TogglePause();
  EXPECT_TRUE(t.IsPlaying());
  Frames(m, 90);
  EXPECT_EQ(x, 1.f);
  EXPECT_FALSE(t.IsActive());
}

TEST(TweenControl, RestartReturnsToStartAndOptionallyWaitsTheDelayAgain) {
  for (bool includeDelay : {true, false}) {
    SCOPED_TRACE(includeDelay ? "with delay" : "without delay");
    TweenManager m;
    m.SetDefaultEase(Ease::Linear);
    float x = 2.f;
    int starts = 0;
    Tween t = TweenVar(m, x, 4.f, 1.f).SetDelay(0.5f).OnStart([&] { ++starts; });
    Frames(m, 120);  // 0.5 s into the tween
    EXPECT_NEAR(x, 3.f, 1e-4f);
    t.Restart(includeDelay);
    EXPECT_EQ(x, 2.f);  // the start captured before, not the current value
    Frames(m, 59);
    // With the delay, 59 frames are still inside the 0.5 s wait and x stays at 2. Without it the
    // tween is already moving and has reached about 2.98.
    EXPECT_NEAR(x, includeDelay ? 2.f : 2.f + 2.f * 59.f / 120.f, 1e-4f);
    EXPECT_EQ(starts, includeDelay ? 1 : 2);
    Frames(m, 1);
    // Frame 60 ends the repeated delay, so by now OnStart has fired a second time in both cases.
    EXPECT_EQ(starts, 2);
  }
}

TEST(TweenControl, RewindShowsTheStartAndPauses) {
  TweenManager m;
  float x = 0.f;
  Tween t = TweenVar(m, x, 1.f, 1.f);
  Frames(m, 60);
  t.Rewind();
  EXPECT_EQ(x, 0.f);
  EXPECT_FALSE(t.IsPlaying());
  Frames(m, 60);
  EXPECT_EQ(x, 0.f);
  t.Play();
  // A full 120 frames are needed because Rewind put the elapsed time back to zero; the 60 frames
  // spent paused do not count.
  Frames(m, 120);
  EXPECT_EQ(x, 1.f);
}

TEST(TweenControl, CompleteAndKillFireTheRightCallbacks) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*act)(Tween&);
    float x;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"Complete", [](Tween& t) { t.Complete(); }, 1.f, {"update", "step", "complete", "kill"}},
      {"Kill(true)", [](Tween& t) { t.Kill(true); }, 1.f, {"update", "step", "complete", "kill"}},
      {"Kill()", [](Tween& t) { t.Kill(); }, 0.f, {"kill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenManager m;
    float x = 0.f;
    Log log;
    Tween t = TweenVar(m, x, 1.f, 1.f)
                  .SetDelay(1.f)
                  .OnStart(log.Add("start"))
                  .OnUpdate(log.Add("update"))
                  .OnStepComplete(log.Add("step"))
                  .OnComplete(log.Add("complete"))
                  .OnKill(log.Add("kill"));
    Frames(m, 10);  // still in the delay
    c.act(t);
    EXPECT_EQ(x, c.x);
    std::vector<std::string> expected = c.events;
    // Completing during the delay must still fire OnStart before the rest, so that callbacks see a
    // full life cycle. A plain Kill never starts the tween and leaves x unwritten.
    if (c.x == 1.f) expected.insert(expected.begin(), "start");
    EXPECT_EQ(log.events, expected);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST(TweenControl, CallbackOrderOverTwoLoops) {
  TweenManager m;
  float x = 0.f;
  Log log;
  TweenVar(m, x, 1.f, 0.5f)
      .SetLoops(2)
      .OnStart(log.Add("start"))
      .OnStepComplete(log.Add("step"))
      .OnComplete(log.Add("complete"))
      .OnKill(log.Add("kill"));
  // The first step crosses the loop end at 0.5 s, and the second overshoots the full 1 s. Each
  // boundary yields one step event, and the last one comes before complete and kill.
  m.Update(0.75f, 0.75f);
  m.Update(0.75f, 0.75f);
  EXPECT_THAT(log.events, ElementsAre("start", "step", "step", "complete", "kill"));
}

TEST(TweenControl, AutoKillOffKeepsTheFinishedTweenForReplay) {
  TweenManager m;
  float x = 0.f;
  int completes = 0;
  Tween t = TweenVar(m, x, 1.f, 0.5f).SetAutoKill(false).OnComplete([&] { ++completes; });
  Frames(m, 100);
  // A finished tween with auto-kill off stays active but no longer plays. This is the state
  // Restart needs; a killed handle could not be replayed.
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(completes, 1);
  t.Restart();
  EXPECT_EQ(x, 0.f);
  Frames(m, 60);
  EXPECT_EQ(x, 1.f);
  EXPECT_EQ(completes, 2);
}

// --- rotation ----------------------------------------------------------------------------------

glm::vec3 Rotated(const glm::quat& q, const glm::vec3& v) { return q * v; }

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Each vector is chosen so that a wrong order gives another result. Turning about X first would
// leave +X in place and end at +Y in the first check; turning about Y first would leave +Y in
// place and end at +Z in the second.
TEST(TweenRotation, EulerOrderIsZThenXThenY) {
  // Z first: +X turns to +Y, then X turns +Y to +Z.
  ExpectNear(Rotated(tween::EulerToQuat({90.f, 0.f, 90.f}), {1.f, 0.f, 0.f}), {0.f, 0.f, 1.f});
  // X before Y: +Y turns to +Z, then Y turns +Z to +X.
  ExpectNear(Rotated(tween::EulerToQuat({90.f, 90.f, 0.f}), {0.f, 1.f, 0.f}), {1.f, 0.f, 0.f});
}

TEST(TweenRotation, RotateToSlerpsToTheEulerTargetExactly) {
  TweenManager m;
  glm::quat q(1.f, 0.f, 0.f, 0.f);
  auto get = [&] { return q; };
  auto set = [&](const glm::quat& v) { q = v; };
  m.RotateTo(get, set, {0.f, 0.f, 90.f}, 1.f).SetEase(Ease::Linear);
  Frames(m, 60);
  // Halfway to 90 degrees is 45, which sends +X to equal parts of X and Y.
  ExpectNear(Rotated(q, {1.f, 0.f, 0.f}), {std::sqrt(0.5f), std::sqrt(0.5f), 0.f});
  Frames(m, 60);
  const glm::quat end = tween::EulerToQuat({0.f, 0.f, 90.f});
  EXPECT_EQ(q, end);
}

TEST(TweenRotation, RotateBySpinsPastThreeSixtyInTheLocalFrame) {
  TweenManager m;
  const glm::quat start = tween::EulerToQuat({90.f, 0.f, 0.f});  // nose tipped; local Z is now world -Y
  glm::quat q = start;
  float turned = 0.f;
  glm::vec3 last = Rotated(q, {1.f, 0.f, 0.f});
  m.RotateBy([&] { return q; }, [&](const glm::quat& v) { q = v; }, {0.f, 0.f, 720.f}, 1.f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] {
        const glm::vec3 now = Rotated(q, {1.f, 0.f, 0.f});
        // Rounding can push the dot product of two unit vectors just past 1, where acos returns
        // NaN, hence the clamp. A frame turns 720 / 120 = 6 degrees, far below the 180 beyond
        // which acos would report the shorter way round. +X is at right angles to the spin axis,
        // so this angle is the whole turn.
        turned += glm::degrees(std::acos(std::clamp(glm::dot(now, last), -1.f, 1.f)));
        last = now;
      });
  Frames(m, 30);
  // A quarter of 720 is 180 about local Z: +X points to -X; the spin axis stays world -Y.
  ExpectNear(Rotated(q, {1.f, 0.f, 0.f}), {-1.f, 0.f, 0.f});
  ExpectNear(Rotated(q, {0.f, 0.f, 1.f}), Rotated(start, {0.f, 0.f, 1.f}));
  Frames(m, 90);
  EXPECT_NEAR(turned, 720.f, 0.5f);  // a quaternion slerp would have turned 0
  // Two full turns must give back the very same quaternion, not its negated twin, which stands for
  // the same rotation but would fail this comparison.
  EXPECT_EQ(q, start);
}

TEST(TweenRotation, EndlessIncrementalSpinStaysPreciseAfterAMillionTurns) {
  TweenManager m;
  glm::quat q(1.f, 0.f, 0.f, 0.f);
  m.RotateBy([&] { return q; }, [&](const glm::quat& v) { q = v; }, {0.f, 0.f, 360.f}, 1.f)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  m.Update(0.f, 0.f);
  // The quarter second still fits in a float at this size, but the total angle of 360000090
  // degrees does not, as floats there are 32 apart. Whole turns therefore have to be kept apart
  // from the fraction; the quarter left over takes +X to +Y.
  m.Update(1000000.25f, 0.f);
  ExpectNear(Rotated(q, {1.f, 0.f, 0.f}), {0.f, 1.f, 0.f});
}

// --- killing and liveness ----------------------------------------------------------------------

TEST(TweenKill, KillAllByTargetLeavesOthersAlone) {
  TweenManager m;
  int planeA = 0, planeB = 0;
  float a1 = 0.f, a2 = 0.f, b = 0.f;
  TweenVar(m, a1, 1.f, 1.f).SetTarget(&planeA);
  TweenVar(m, a2, 1.f, 2.f).SetTarget(&planeA);
  TweenVar(m, b, 1.f, 1.f).SetTarget(&planeB);
  Frames(m, 10);
  EXPECT_TRUE(m.IsTweening(&planeA));
  EXPECT_EQ(m.KillAll(&planeA, true), 2);
  EXPECT_EQ(a1, 1.f);
  EXPECT_EQ(a2, 1.f);
  EXPECT_FALSE(m.IsTweening(&planeA));
  EXPECT_TRUE(m.IsTweening(&planeB));
  // A null target matches nothing and is not a wildcard; the call without arguments below is the
  // one that kills everything.
  EXPECT_EQ(m.KillAll(nullptr), 0);
  EXPECT_EQ(m.Count(), 1);
  EXPECT_EQ(m.KillAll(), 1);
  EXPECT_EQ(m.Count(), 0);
}

TEST(TweenKill, KillById) {
  TweenManager m;
  float x = 0.f, y = 0.f;
  TweenVar(m, x, 1.f, 1.f).SetId("shake");
  Tween other = TweenVar(m, y, 1.f, 1.f).SetId("fade");
  EXPECT_EQ(m.KillById("shake"), 1);
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(other.Id(), "fade");
}

// Five tweens in creation order; the callbacks of some kill or create others mid-update.
struct Crowd : ::testing::Test {
  TweenManager m;
  float v[5] = {};
  int updates[5] = {};
  Tween t[5];
  void SetUp() override {
    // The index is captured by value, since i is gone when the callbacks run. A test that sets its
    // own OnUpdate replaces this counter and must count by itself if it needs to.
    for (int i = 0; i < 5; ++i) t[i] = TweenVar(m, v[i], 1.f, 1.f).OnUpdate([this, i] { ++updates[i]; });
  }
};

TEST_F(Crowd, KillingAndCreatingFromACallbackSkipsNobody) {
  int created = 0;
  float extra = 0.f;
  t[1].OnUpdate([&] {
    ++updates[1];
    // t[2] comes later in the same update, so it must be skipped even though it was alive when the
    // update began.
    t[2].Kill();
    t[1].Kill();  // itself, while running
    TweenVar(m, extra, 1.f, 1.f).OnUpdate([&] { ++created; });
  });
  Frames(m, 1);
  EXPECT_EQ(updates[0], 1);
  EXPECT_EQ(updates[1], 1);
  EXPECT_EQ(updates[2], 0);
  EXPECT_EQ(updates[3], 1);
  EXPECT_EQ(updates[4], 1);
  EXPECT_EQ(created, 0);  // first runs next frame
  Frames(m, 1);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(updates[3], 2);
  // Five, less the two killed, plus the one created in the callback.
  EXPECT_EQ(m.Count(), 4);
}

TEST_F(Crowd, KillAllOfItsOwnTargetFromItsUpdate) {
  int plane = 0;
  for (int i : {1, 2, 3}) t[i].SetTarget(&plane);
  int killed = -1;
  t[2].OnUpdate([&] { killed = m.KillAll(&plane); });
  Frames(m, 1);
  // The count includes t[2] itself, whose callback is still running, and t[1], which has already
  // been updated in this frame. t[3] had not had its turn yet and must not get one.
  EXPECT_EQ(killed, 3);
  EXPECT_EQ(updates[1], 1);
  EXPECT_EQ(updates[3], 0);
  EXPECT_EQ(updates[4], 1);
  Frames(m, 1);
  EXPECT_EQ(updates[0], 2);
  EXPECT_EQ(updates[4], 2);
  EXPECT_EQ(m.Count(), 2);
}

TEST_F(Crowd, OnCompleteMayKillRestartOrReplaceItself) {
  int replaced = 0;
  // Replacing the running callback with a bigger closure must not disturb the one still running.
  auto big = std::make_shared<std::string>("keep me");
  t[0].OnComplete([&, big] {
    t[0].OnComplete([&, big] { ++replaced; });
    t[0].Kill();
    // Reads the capture after the callback has been replaced and its tween killed; if either had
    // destroyed the running closure, big would be gone by now.
    EXPECT_EQ(*big, "keep me");
  });
  // Auto-kill is off so that the tween survives its own completion and can be restarted from
  // there.
  t[1].SetAutoKill(false).OnComplete([&] { t[1].Restart(); });
  t[2].OnComplete([&] { m.KillAll(); });
  // All five end on frame 120 and complete in creation order, so t[1] has already restarted when
  // t[2] kills everything.
  Frames(m, 120);
  EXPECT_FALSE(t[0].IsActive());
  EXPECT_EQ(replaced, 0);
  EXPECT_FALSE(t[1].IsActive());  // KillAll from t[2] in the same frame
  EXPECT_EQ(m.Count(), 0);
}

TEST(TweenKill, CompleteFromOnUpdateDoesNotRecurse) {
  TweenManager m;
  float x = 0.f;
  int completes = 0;
  Tween t;
  // Complete itself fires OnUpdate, so this callback can be entered again while Complete is
  // working; the nested call must not complete the tween a second time. The handle is declared
  // first because the callback captures it by reference.
  t = TweenVar(m, x, 1.f, 1.f).OnUpdate([&] { t.Complete(); }).OnComplete([&] { ++completes; });
  Frames(m, 1);
  EXPECT_EQ(x, 1.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST(TweenLink, DeadLinkStopsAllWritesAndCallbacks) {
  struct Case {
    const char* name;
    float delay;
    bool completeAfterDeath;  // Complete would jump to the end: a write
  };
  const Case cases[] = {
      {"while running", 0.f, false}, {"during the delay", 1.f, false}, {"then Complete", 0.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenManager m;
    auto plane = std::make_unique<float>(0.f);
    float* raw = plane.get();
    int writes = 0, callbacks = 0;
    Tween t = m.To<float>([&] { return *raw; }, [&](const float& v) { *raw = v; ++writes; }, 1.f, 1.f)
                  .SetDelay(c.delay)
                  .SetLink([&] { return plane != nullptr; })
                  .OnComplete([&] { ++callbacks; })
                  .OnKill([&] { ++callbacks; });
    Frames(m, 30);
    const int writesBefore = writes;
    // One write per frame while running, and none during the 1 s delay, which 30 frames do not use
    // up.
    EXPECT_EQ(writesBefore, c.delay > 0.f ? 0 : 30);
    plane.reset();
    raw = nullptr;  // would crash on any later access
    if (c.completeAfterDeath) t.Complete();
    Frames(m, 200);
    EXPECT_EQ(writes, writesBefore);
    // A dead link ends the tween silently: even OnKill is withheld, as it might touch the object
    // that is gone.
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(m.Count(), 0);
  }
}

// --- handles -----------------------------------------------------------------------------------

TEST(TweenHandles, DeadHandlesAreInertEvenWhenTheSlotIsReused) {
  TweenManager m;
  float x = 0.f, y = 0.f;
  Tween dead = TweenVar(m, x, 1.f, 0.1f);
  Frames(m, 20);
  ASSERT_FALSE(dead.IsActive());

  Tween live = TweenVar(m, y, 1.f, 1.f);  // likely takes the freed slot
  // If the old handle reached the new tween, it would be paused with a 3 s delay and y would not
  // pass 0.5 below.
  dead.SetEase(Ease::InBack).SetDelay(3.f).Pause().Restart();
  dead.Complete();
  dead.Kill();
  EXPECT_FALSE(dead.IsActive());
  EXPECT_FALSE(dead.IsPlaying());
  EXPECT_EQ(dead.Elapsed(), 0.f);
  EXPECT_EQ(dead.Target(), nullptr);
  EXPECT_TRUE(live.IsPlaying());
  Frames(m, 60);
  EXPECT_GT(y, 0.5f);
  EXPECT_NE(dead, live);

  // A default-made handle never referred to a tween, and must accept the same chained calls
  // without effect.
  Tween none;
  none.SetEase(Ease::Linear).Play().Kill();
  EXPECT_FALSE(none.IsActive());
}

TEST(TweenHandles, ManyShortTweensRecycleStorage) {
  TweenManager m;
  float x = 0.f;
  int completes = 0;
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 100; ++i) TweenVar(m, x, 1.f, 0.01f).OnComplete([&] { ++completes; });
    // A duration of 0.01 s is 1.2 frames, so each batch finishes on its second frame and is gone
    // before the next round creates 100 more.
    Frames(m, 3);
  }
  EXPECT_EQ(completes, 5000);
  EXPECT_EQ(m.Count(), 0);
}

}  // namespace
}  // namespace engine
