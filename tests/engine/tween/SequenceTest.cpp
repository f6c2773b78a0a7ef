/*
 * Exercises sequences, timelines that own child tweens and callbacks, by stepping a TweenManager
 * and checking the animated floats and event order at chosen times. Most checks count frames: 120
 * of them make one second, so a position in seconds follows from the number of frames run so far.
 * The cases cover layout, loops, nesting, ownership of the children, killing during an update and
 * replay. Callbacks and setters capture locals by reference, so those locals must outlive the
 * updates that use them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestUtil.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using tweentest::kDt;
using tweentest::Log;
using tweentest::Frames;
using tweentest::TweenVar;

struct SequenceTest : ::testing::Test {
  TweenManager m;
  float x = 0.f, y = 0.f, z = 0.f;
  // Linear easing makes each expected value a plain fraction of the elapsed time; with the
  // manager's own default the halfway checks would not read 0.5.
  void SetUp() override { m.SetDefaultEase(Ease::Linear); }
};

// Join starts y together with `a`, Append puts c after `a`, and Insert uses an absolute time. That
// gives a at 0 to 1 s, y at 0 to 0.5 s, z at 0.25 to 0.75 s and c at 1 to 2 s, hence a total of 2
// s.
TEST_F(SequenceTest, AppendJoinInsertLayOutTheTimeline) {
  int cReads = 0;
  Tween a = TweenVar(m, x, 1.f, 1.f);
  Tween c = m.To<float>([&] { ++cReads; return x; }, [&](const float& v) { x = v; }, 3.f, 1.f);
  Sequence s = m.CreateSequence()
                   .Append(a)
                   .Join(TweenVar(m, y, 1.f, 0.5f))
                   .Append(c)
                   .Insert(0.25f, TweenVar(m, z, 1.f, 0.5f));
  EXPECT_FLOAT_EQ(s.Duration(), 2.f);
  EXPECT_EQ(m.Count(), 1);  // the children belong to the sequence

  Frames(m, 60);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_EQ(y, 1.f);
  // At 0.5 s, z is 0.25 s into its 0.5 s run, so it is half done.
  EXPECT_NEAR(z, 0.5f, 1e-4f);
  // The getter of c must not run early: x is still moving, and a start value captured now would be
  // wrong.
  EXPECT_EQ(cReads, 0);

  Frames(m, 120);
  EXPECT_EQ(cReads, 1);         // read when the timeline reached it, after `a` had finished
  EXPECT_NEAR(x, 2.f, 1e-4f);  // half way from 1 to 3
  EXPECT_EQ(z, 1.f);

  Frames(m, 60);
  EXPECT_EQ(x, 3.f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(c.IsActive());
  EXPECT_EQ(m.Count(), 0);
}

// PrependInterval moves what is already there, so the tween runs from 0.5 to 1.5 s. The trailing
// interval then stretches the timeline to 2 s, and the callback sits exactly at that end.
TEST_F(SequenceTest, IntervalsShiftAndExtendTheTimeline) {
  int calls = 0;
  Sequence s = m.CreateSequence()
                   .Append(TweenVar(m, x, 1.f, 1.f))
                   .PrependInterval(0.5f)
                   .AppendInterval(0.5f)
                   .AppendCallback([&] { ++calls; });
  EXPECT_FLOAT_EQ(s.Duration(), 2.f);
  Frames(m, 59);
  EXPECT_EQ(x, 0.f);
  Frames(m, 61);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  Frames(m, 119);
  EXPECT_EQ(x, 1.f);
  // Frame 239 is one step short of 2 s, which shows that a callback at the very end is neither
  // early nor lost.
  EXPECT_EQ(calls, 0);
  Frames(m, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EventsComeInTimelineOrderWhateverTheFrameSize) {
  // With a step of 5 s the whole 2 s timeline falls inside the first update, yet the events must
  // come in the same order as with small steps. Items sharing a time, such as cb0 and the start of
  // A, keep the order in which they were added.
  for (float dt : {kDt, 5.f}) {
    SCOPED_TRACE("dt " + std::to_string(dt));
    TweenManager mm;
    Log log;
    float v = 0.f;
    mm.CreateSequence()
        .InsertCallback(0.f, log.Add("cb0"))
        .Append(TweenVar(mm, v, 1.f, 1.f).OnStart(log.Add("A start")).OnComplete(log.Add("A done")))
        .AppendCallback(log.Add("cb1"))
        .Append(TweenVar(mm, v, 2.f, 1.f).OnStart(log.Add("B start")).OnComplete(log.Add("B done")))
        .InsertCallback(0.5f, log.Add("mid"))
        .OnStart(log.Add("seq start"))
        .OnComplete(log.Add("seq done"))
        .OnKill(log.Add("seq kill"));
    Frames(mm, 300, dt);
    EXPECT_THAT(log.events, ElementsAre("seq start", "cb0", "A start", "mid", "A done", "cb1", "B start", "B done",
                                        "seq done", "seq kill"));
    EXPECT_EQ(v, 2.f);
  }
}

// Each leg lasts 1 s. At 1.25 s, Restart is 0.25 s into its second leg, inside the empty half, so
// v must be back at 0. Yoyo is at timeline position 0.75 on its way back, where v is 0.5.
TEST_F(SequenceTest, LoopsRewindOrRetraceTheChildren) {
  // Half a second of nothing, then v: 0 -> 1 over the second half.
  struct Case {
    const char* name;
    LoopType type;
    float atOneAndQuarter;
    float atEnd;
    int midCalls;  // callback at 0.5 s
  };
  const Case cases[] = {
      {"restart", LoopType::Restart, 0.f, 1.f, 2},  // rewound, not left at its end
      {"yoyo", LoopType::Yoyo, 0.5f, 0.f, 2},       // the backward leg passes 0.5 again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenManager mm;
    mm.SetDefaultEase(Ease::Linear);
    float v = 0.f;
    int mid = 0, steps = 0;
    Sequence s = mm.CreateSequence()
                     .AppendInterval(0.5f)
                     .Append(TweenVar(mm, v, 1.f, 0.5f))
                     .InsertCallback(0.5f, [&] { ++mid; })
                     .SetLoops(2, c.type)
                     .OnStepComplete([&] { ++steps; });
    Frames(mm, 150);
    EXPECT_NEAR(v, c.atOneAndQuarter, 1e-4f);
    Frames(mm, 90);
    EXPECT_EQ(v, c.atEnd);
    EXPECT_EQ(mid, c.midCalls);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, EndlessYoyoKeepsGoing) {
  Sequence s = m.CreateSequence().Append(TweenVar(m, x, 1.f, 1.f)).SetLoops(-1, LoopType::Yoyo);
  Frames(m, 1230);  // 10.25 s: an even leg, forward
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(x, 0.25f, 1e-3f);
  Frames(m, 120);
  // At 11.25 s the leg is odd and runs backward, so a quarter of the way along it x is 1 - 0.25.
  EXPECT_NEAR(x, 0.75f, 1e-3f);
}

// Update takes the game step first and the real step second. The first sequence follows the game
// clock, and SetUpdate(true) puts the second on the real one.
TEST_F(SequenceTest, OwnEaseDelayAndClockApplyToTheTimeline) {
  m.CreateSequence().Append(TweenVar(m, x, 1.f, 1.f)).SetEase(Ease::OutQuad);
  m.CreateSequence().Append(TweenVar(m, y, 1.f, 1.f)).SetDelay(0.5f).SetUpdate(true);
  for (int i = 0; i < 59; ++i) m.Update(0.f, kDt);
  EXPECT_EQ(x, 0.f);  // game clock stopped
  EXPECT_EQ(y, 0.f);  // still in its delay
  for (int i = 0; i < 60; ++i) m.Update(kDt, kDt);
  EXPECT_NEAR(x, 0.75f, 1e-4f);  // a linear child on an OutQuad timeline
  // y has seen 119 real frames, and its delay used up 0.5 s of them.
  EXPECT_NEAR(y, 119.f / 120.f - 0.5f, 1e-4f);
}

// The inner sequence covers 1 to 3 s of a 3 s parent. After 2.5 s it is 1.5 s in, so x is halfway
// from 1 to 2. After 4.5 s the parent has come back to 1.5 s, which is 0.5 s into the inner one,
// so x is 0.5.
TEST_F(SequenceTest, NestedSequenceInAYoyoParent) {
  Sequence inner = m.CreateSequence().Append(TweenVar(m, x, 1.f, 1.f)).Append(TweenVar(m, x, 2.f, 1.f));
  m.CreateSequence().Append(TweenVar(m, y, 1.f, 1.f)).Append(inner).SetLoops(2, LoopType::Yoyo);
  Frames(m, 300);
  EXPECT_NEAR(x, 1.5f, 1e-4f);
  EXPECT_EQ(y, 1.f);
  Frames(m, 60);
  EXPECT_EQ(x, 2.f);
  Frames(m, 180);  // 4.5 s: on the way back, 1.5 s from the start
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_EQ(y, 1.f);
  Frames(m, 180);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(y, 0.f);
  EXPECT_EQ(m.Count(), 0);
}

// Once appended, a child ignores Pause, Kill and Complete on its own handle, since the parent
// decides its time. Killing the parent ends the child too and fires its OnKill, leaving x where it
// was.
TEST_F(SequenceTest, ChildrenAreDrivenOnlyByTheSequence) {
  int childKills = 0;
  Tween child = TweenVar(m, x, 1.f, 1.f).SetLoops(-1).OnKill([&] { ++childKills; });
  Sequence s = m.CreateSequence().Append(child);
  EXPECT_FLOAT_EQ(s.Duration(), 1.f);  // an endless child plays once
  child.Pause();
  child.Kill();
  child.Complete();
  EXPECT_TRUE(child.IsActive());
  Frames(m, 60);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_TRUE(child.IsPlaying());
  s.Kill();
  EXPECT_FALSE(child.IsActive());
  EXPECT_EQ(childKills, 1);
  Frames(m, 60);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
}

// Two refusals are checked: a sequence that has started takes no more items, and a tween that has
// started cannot be adopted. A refused tween is not lost but goes on running by itself, which is
// why y and z still reach 1.
TEST_F(SequenceTest, NothingCanBeAddedOnceItRuns) {
  Tween running = TweenVar(m, y, 1.f, 1.f);
  Sequence s = m.CreateSequence().Append(TweenVar(m, x, 1.f, 1.f));
  Frames(m, 1);
  Tween late = TweenVar(m, z, 1.f, 1.f);
  s.Append(late).AppendInterval(5.f).AppendCallback([] {});
  Sequence other = m.CreateSequence().Append(running);  // already started on its own
  EXPECT_FLOAT_EQ(s.Duration(), 1.f);
  EXPECT_FLOAT_EQ(other.Duration(), 0.f);
  EXPECT_EQ(m.Count(), 4);  // late and running stay top-level
  Frames(m, 120);
  EXPECT_EQ(z, 1.f);
  EXPECT_EQ(y, 1.f);
}

// A sequence with zero length must still report completion and leave the manager, rather than stay
// in it for good.
TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
  int done = 0;
  m.CreateSequence().OnComplete([&] { ++done; });
  Frames(m, 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(m.Count(), 0);
}

TEST_F(SequenceTest, KillingTheSequenceFromAChildCallbackStopsTheRest) {
  int bStarts = 0, seqCompletes = 0;
  // Declared before `a` because the callback captures s by reference; it is assigned below, before
  // any update can run the callback.
  Sequence s;
  Tween a = TweenVar(m, x, 1.f, 0.5f).OnComplete([&] { s.Kill(); });
  s = m.CreateSequence()
          .Append(a)
          .Append(TweenVar(m, y, 1.f, 0.5f).OnStart([&] { ++bStarts; }))
          .OnComplete([&] { ++seqCompletes; });
  m.Update(5.f, 5.f);  // both children fall inside one frame
  EXPECT_EQ(x, 1.f);
  // The kill takes effect in the middle of the update: y is never written, although its time span
  // lies within the same 5 s step.
  EXPECT_EQ(y, 0.f);
  EXPECT_EQ(bStarts, 0);
  EXPECT_EQ(seqCompletes, 0);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(m.Count(), 0);
}

// Unlike Kill on a child's handle, KillAll by target does reach into a sequence, and it removes
// just the matching child. The linked child drops out when its link returns false. Neither loss
// stops the sequence, so y still plays and the sequence completes once.
TEST_F(SequenceTest, ChildWithKilledTargetOrDeadLinkIsDroppedAndTheRestPlays) {
  int plane = 0;
  auto wreck = std::make_unique<float>(0.f);
  float* raw = wreck.get();
  int seqCompletes = 0;
  m.CreateSequence()
      .Append(TweenVar(m, x, 1.f, 1.f).SetTarget(&plane))
      .Join(m.To<float>([&] { return *raw; }, [&](const float& v) { *raw = v; }, 1.f, 1.f)
                .SetLink([&] { return wreck != nullptr; }))
      .Append(TweenVar(m, y, 1.f, 1.f))
      .OnComplete([&] { ++seqCompletes; });
  Frames(m, 30);
  EXPECT_EQ(m.KillAll(&plane), 1);
  EXPECT_FALSE(m.IsTweening(&plane));
  wreck.reset();
  // Any later read or write through the linked child would now dereference null, so the link has
  // to be consulted before the getter or setter.
  raw = nullptr;
  const float xAtKill = x;
  Frames(m, 210);
  EXPECT_EQ(x, xAtKill);
  EXPECT_EQ(y, 1.f);
  EXPECT_EQ(seqCompletes, 1);
}

TEST_F(SequenceTest, KillAllWithCompleteFinishesTheSequence) {
  int target = 0;
  m.CreateSequence().Append(TweenVar(m, x, 1.f, 1.f)).Append(TweenVar(m, y, 1.f, 1.f)).SetTarget(&target);
  Frames(m, 10);
  // The sequence counts as one, without its children. Completing it also brings y to its end,
  // though only 10 frames have run and the second child has not started.
  EXPECT_EQ(m.KillAll(&target, true), 1);
  EXPECT_EQ(x, 1.f);
  EXPECT_EQ(y, 1.f);
  EXPECT_EQ(m.Count(), 0);
}

TEST_F(SequenceTest, RestartReplaysFromTheCapturedStarts) {
  x = 2.f;
  int starts = 0;
  Sequence s = m.CreateSequence()
                   .Append(TweenVar(m, x, 4.f, 1.f))
                   .SetAutoKill(false)
                   .OnStart([&] { ++starts; });
  // 150 frames run past the 1 s end; without SetAutoKill(false) the sequence would be gone and
  // Restart would do nothing.
  Frames(m, 150);
  EXPECT_TRUE(s.IsComplete());
  s.Restart();
  // x stood at 4 just before, so this 2 comes from the start captured on the first run, not from
  // reading x again.
  EXPECT_EQ(x, 2.f);
  Frames(m, 60);
  EXPECT_NEAR(x, 3.f, 1e-4f);
  EXPECT_EQ(starts, 2);
  s.Rewind();
  EXPECT_EQ(x, 2.f);
  Frames(m, 60);
  // Rewind also pauses, so further frames leave x alone.
  EXPECT_EQ(x, 2.f);
}

}  // namespace
}  // namespace engine
