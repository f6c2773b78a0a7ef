/*
 * Plays lists of feedback steps on a scene object and checks when each one runs and what it leaves
 * behind. The fixture builds a world with silent audio, a sound manager and one owner carrying the
 * player; tests add steps, call Play and advance the world with Run. Note steps write to a shared
 * list of marks, from which the tests read order and times. A step's delay counts from the moment
 * the sequence reached it, and only waits, blocking steps and delays push later ones back. Steps
 * without a target of their own act on the owner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/feedback/FeedbackPlayer.h"

using namespace engine;

namespace {

// With the output off, the tests do not depend on a sound device.
AudioSettings Silent() {
  AudioSettings s;
  s.output = AudioSettings::Output::Off;
  return s;
}

// Builds a clip of constant samples; 0.1 seconds gives 2205 of them.
AudioClipPtr Tone(float seconds) {
  return AudioClip::FromPcm("tone", 22050, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 100));
}

struct Mark {
  std::string what;
  // The player's own clock when the step ran, not the world's.
  float at;
};

class FeedbackPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Audio comes first because the sound manager is built with a reference to it.
    audio = &world.AddSubsystem<AudioSystem>(Silent());
    sounds = &world.AddSubsystem<FeedbackSoundManager>(*audio);
    world.CreateEmptyScene("test");
    owner = world.CreateObject("owner");
    player = owner->AddComponent<FeedbackPlayer>();
  }
  // The hooks are global and may hold lambdas that captured a test's locals, so they are emptied
  // after every test.
  void TearDown() override { GetFeedbackHooks() = {}; }

  // A step that notes the player's clock when it runs.
  FeedbackStep Note(const std::string& what, float delay = 0) {
    // The name is captured by value because the step runs long after this call. The clock is read
    // from the fixture's player, whichever player owns the step.
    return FeedbackStep::Invoke([this, what] { marks.push_back({what, player->Elapsed()}); }).After(delay);
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const Mark& m : marks) out.push_back(m.what);
    return out;
  }
  // Returns the first mark with that name, or -1 if the step never ran, which no expected time
  // comes near.
  float At(const std::string& what) const {
    for (const Mark& m : marks)
      if (m.what == what) return m.at;
    return -1;
  }
  void Run(float seconds, float dt = 0.01f) {
    // Rounds to the nearest frame count: a quotient a hair under 30 would lose a frame if it were
    // cut off.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) world.Step(dt);
  }

  World world;
  AudioSystem* audio = nullptr;
  FeedbackSoundManager* sounds = nullptr;
  SceneObject* owner = nullptr;
  FeedbackPlayer* player = nullptr;
  std::vector<Mark> marks;
};

void ExpectVec(const Vec3& got, const Vec3& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

TEST_F(FeedbackPlayerTest, PlaysStepsInOrderWithTheirDelays) {
  player->initialDelay = 0.1f;
  player->AddStep(Note("a"));
  player->AddStep(Note("b", 0.2f));
  player->AddStep(Note("c"));                           // same moment as b, after it
  // The sequence reaches this at 0.3, so the wait lasts from 0.35 to 0.65.
  player->AddStep(FeedbackStep::WaitFor(0.3f).After(0.05f));
  player->AddStep(Note("d", 0.1f));                     // counted from the end of the wait
  // Starts with d at 0.75 and holds the sequence to 0.95. Without Blocking, e would run at 0.75 as
  // well.
  player->AddStep(FeedbackStep::MoveBy({0, 1, 0}, 0.2f).Blocking());
  player->AddStep(Note("e"));
  // If the delay of a disabled step still counted, the player would be waiting until almost 6
  // seconds and the last check would fail.
  FeedbackStep skipped = Note("skipped", 5);
  skipped.enabled = false;
  player->AddStep(skipped);

  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  // The initial delay keeps even the first step, which has no delay of its own, from running
  // inside Play.
  EXPECT_TRUE(marks.empty());
  Run(2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // Each step runs on the first frame at or after its time (frames are 0.01 s).
  const float frame = 0.0101f;
  EXPECT_NEAR(At("a"), 0.1f, frame);
  EXPECT_NEAR(At("b"), 0.3f, frame);
  EXPECT_NEAR(At("c"), 0.3f, frame);
  EXPECT_NEAR(At("d"), 0.75f, frame);  // 0.3 + 0.05 + 0.3 wait + 0.1
  EXPECT_NEAR(At("e"), 0.95f, frame);  // after the 0.2 s blocking move
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(FeedbackPlayerTest, StepsDueAtOnceRunInsidePlayAndCompletionIsAnnounced) {
  int completed = 0;
  player->OnComplete.Add([&] { ++completed; });
  player->AddStep(Note("a"));
  player->AddStep(Note("b"));
  // The world is never stepped in this test: the steps, the completion event and the return to
  // idle all happen before Play returns.
  player->Play();
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(player->IsPlaying());  // nothing left to wait for
  EXPECT_EQ(completed, 1);
  player->Play();
  EXPECT_EQ(marks.size(), 4u);
  EXPECT_EQ(completed, 2);
}

TEST_F(FeedbackPlayerTest, AnIdlePlayerLeavesTheFrameUntilPlayedAgain) {
  player->AddStep(Note("a", 0.2f));
  Run(0.1f);
  EXPECT_TRUE(player->FrameCallsPaused());
  // A player that has nothing to do costs no update call, so the list is empty before the first
  // Play.
  EXPECT_EQ(world.UpdateListSize(), 0u);
  // The second round shows that a player which paused itself after finishing can be woken again,
  // with its clock back at zero.
  for (int round = 0; round < 2; ++round) {
    marks.clear();
    const double start = world.GetTime().time;
    player->Play();
    EXPECT_FALSE(player->FrameCallsPaused());
    Run(0.5f);
    ASSERT_EQ(Order(), (std::vector<std::string>{"a"})) << round;
    EXPECT_NEAR(At("a"), 0.2f, 0.0101f);
    EXPECT_NEAR(world.GetTime().time - start, 0.5, 1e-6);
    EXPECT_TRUE(player->FrameCallsPaused()) << round;
  }
}

TEST_F(FeedbackPlayerTest, StopCancelsTheRest) {
  int completed = 0;
  player->OnComplete.Add([&] { ++completed; });
  player->AddStep(Note("a"));
  // Not blocking, so it runs beside the notes: 10 units in one second puts it at 6 when Stop comes
  // at 0.6. One frame moves it 0.1, hence the tolerance.
  player->AddStep(FeedbackStep::MoveTo({0, 0, 10}, 1));
  player->AddStep(Note("b", 0.5f));
  player->AddStep(Note("c", 0.5f));
  player->Play();
  Run(0.6f);
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  const float z = owner->GetTransform().LocalPosition().z;
  EXPECT_NEAR(z, 6, 0.11f);  // the move halts where it was
  // Runs past the time c was due, one second after Play, to show that it was dropped and not just
  // delayed.
  Run(2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FLOAT_EQ(owner->GetTransform().LocalPosition().z, z);
  // Stopping is not completing, so listeners hear nothing.
  EXPECT_EQ(completed, 0);
}

TEST_F(FeedbackPlayerTest, PlayWhilePlayingStartsOver) {
  player->AddStep(Note("a"));
  player->AddStep(Note("b", 0.5f));
  player->Play();
  Run(0.3f);
  // The restart at 0.3 runs a again and moves b from 0.5 to 0.8. At 0.6 b is still due; by 0.9 it
  // has run.
  player->Play();
  Run(0.3f);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "a"}));  // b was pushed back by the restart
  Run(0.3f);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(FeedbackPlayerTest, TimeModeDecidesWhichClockRuns) {
  player->AddStep(Note("scaled", 0.2f));
  auto* real = owner->AddComponent<FeedbackPlayer>();
  real->unscaledTime = true;
  // Does not use Note, which would read the clock of the other player.
  real->AddStep(FeedbackStep::Invoke([this] { marks.push_back({"real", 0}); }).After(0.2f));
  world.GetTime().timeScale = 0;
  player->Play();
  real->Play();
  Run(0.5f);
  EXPECT_EQ(Order(), (std::vector<std::string>{"real"}));
  world.GetTime().timeScale = 1;
  // The scaled player kept its place during the pause and now needs 0.2 of these 0.3 seconds.
  Run(0.3f);
  EXPECT_EQ(Order(), (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(FeedbackPlayerTest, TransformStepsLandExactlyOnTheirTargets) {
  SceneObject* parent = world.CreateObject("parent");
  parent->GetTransform().SetPosition({0, 10, 0});
  SceneObject* icon = world.CreateObject("icon", parent);
  SceneObject* goal = world.CreateObject("goal");
  goal->GetTransform().SetPosition({0, 4, 7});

  player->AddStep(FeedbackStep::MoveToObject(goal, 0.25f, FeedbackEase::OutCubic).On(icon));
  // Starts at 0.3, after the first move ended at 0.25, so it adds to the goal position and not to
  // a point on the way.
  player->AddStep(FeedbackStep::MoveBy({0, 0, 1}, 0.1f).On(icon).After(0.3f));
  player->AddStep(FeedbackStep::RotateTo({0, 0, 90}, 0.2f, FeedbackEase::InOutSine));
  player->AddStep(FeedbackStep::ScaleTo({2, 2, 2}, 0.2f).From({0, 0, 0}));
  player->Play();
  // Just short of half of the 0.25 seconds, so a linear move would still be below the middle.
  Run(0.12f);
  const Vec3 mid = icon->GetTransform().Position();
  EXPECT_GT(mid.z, 0.5f * 7);  // OutCubic is past half way at half time
  EXPECT_LT(mid.z, 7);
  // At 0.32 the scale step is only 0.02 seconds into its 0.2, so it must still be small; without
  // From it would have started at 1.
  Run(0.2f);  // the last two steps started at 0.3 s, the scale from zero
  EXPECT_LT(owner->GetTransform().LocalScale().x, 0.5f);
  Run(1);
  // Moved in the parent's space to the goal's world position, then 1 further along z.
  ExpectVec(icon->GetTransform().Position(), {0, 4, 8});
  // The parent sits at height 10, so world height 4 is local height -6.
  ExpectVec(icon->GetTransform().LocalPosition(), {0, -6, 8});
  EXPECT_NEAR(math::Angle(owner->GetTransform().LocalRotation(), math::Euler(0, 0, 90)), 0, 0.01f);
  ExpectVec(owner->GetTransform().LocalScale(), {2, 2, 2});
}

TEST_F(FeedbackPlayerTest, PunchReturnsToTheRestScaleEvenWhenRetriggered) {
  owner->GetTransform().SetLocalScale({2, 2, 2});
  player->AddStep(FeedbackStep::PunchScale({0.5f, 0.5f, 0}, 0.3f, 3));
  player->Initialization();
  player->Play();
  Run(0.05f);
  EXPECT_GT(owner->GetTransform().LocalScale().x, 2.1f);
  player->Play();  // a second hit mid-punch must not make the swollen scale the new rest
  Run(0.1f);
  player->Play();
  // Longer than the 0.3 seconds of a punch, so the last one has ended. If each Play took the
  // current scale as its rest, the result would lie above 2.
  Run(0.5f);
  ExpectVec(owner->GetTransform().LocalScale(), {2, 2, 2});
  player->Play();
  Run(0.05f);
  player->Stop();  // stopping a punch snaps back as well
  ExpectVec(owner->GetTransform().LocalScale(), {2, 2, 2});
}

TEST_F(FeedbackPlayerTest, StepTargetsCanBeRedirectedByIndex) {
  SceneObject* a = world.CreateObject("a");
  SceneObject* b = world.CreateObject("b");
  SceneObject* slot = world.CreateObject("slot");
  slot->GetTransform().SetPosition({0, 3, 0});
  player->AddStep(FeedbackStep::SetActiveTo(false).On(a));
  player->AddStep(FeedbackStep::Reparent(nullptr, false));
  // A zero duration lands inside Play, which is why the positions below can be checked without a
  // frame.
  player->AddStep(FeedbackStep::MoveTo({0, 0, 5}, 0));

  // Indexes follow the order of AddStep, starting at 0. The test gives each step a target other
  // than the one it was built with.
  ASSERT_TRUE(player->SetStepTarget(0, b));
  ASSERT_TRUE(player->SetStepTarget(1, a));
  ASSERT_TRUE(player->SetStepNewParent(1, slot));
  ASSERT_TRUE(player->SetStepTarget(2, b));
  player->Play();
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(a->Parent(), slot);
  ExpectVec(a->GetTransform().Position(), {0, 3, 0});  // worldPositionStays = false
  // The first step has already made b inactive, and the move still reaches it.
  ExpectVec(b->GetTransform().LocalPosition(), {0, 0, 5});
  // The move was built without a target and would have fallen to the owner; after the redirect the
  // owner stays put.
  ExpectVec(owner->GetTransform().LocalPosition(), {0, 0, 0});

  LogCapture log;
  // Three steps make 2 the last valid index. Each of these two calls logs one error and reports
  // failure through its result.
  EXPECT_FALSE(player->SetStepTarget(3, a));
  EXPECT_EQ(player->Step(7), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(FeedbackPlayerTest, DestroyedTargetsAreSkipped) {
  SceneObject* gone = world.CreateObject("gone");
  player->AddStep(FeedbackStep::MoveBy({1, 0, 0}, 0.5f).On(gone));
  player->AddStep(FeedbackStep::SetActiveTo(false).On(gone).After(0.2f));
  player->AddStep(Note("after", 0.1f));
  player->Play();
  Run(0.1f);
  // The move is half-run in the sequence of frames and the deactivation, due at 0.2, has not
  // started, so this covers a target lost both during a step and before one.
  world.Destroy(gone);
  Run(1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"after"}));
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(FeedbackPlayerTest, DeactivatingItsOwnObjectOrStoppingFromAStepEndsThePlay) {
  player->AddStep(Note("a"));
  player->AddStep(FeedbackStep::SetActiveTo(false));
  player->AddStep(Note("never"));
  player->Play();
  // The second step switches off the object the player sits on, which ends the play before the
  // third step is reached.
  EXPECT_FALSE(owner->ActiveSelf());
  EXPECT_FALSE(player->IsPlaying());

  owner->SetActive(true);
  // The marks are kept, so the check below still expects the a from the first play and nothing
  // after it.
  player->steps.clear();
  player->AddStep(FeedbackStep::Invoke([this] { player->Stop(); }));
  player->AddStep(Note("never either"));
  player->Play();
  Run(0.1f);
  EXPECT_EQ(Order(), (std::vector<std::string>{"a"}));

  owner->SetActive(false);
  player->Play();  // an inactive player does nothing
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(FeedbackPlayerTest, SoundStepsPlayThroughTheManagerAndStopWithThePlayer) {
  player->AddStep(FeedbackStep::PlaySound(Tone(0.1f)));
  SoundOptions loop;
  loop.loop = true;
  loop.volume = 0.5f;
  player->AddStep(FeedbackStep::PlaySound(Tone(0.1f), loop).After(0.05f));
  player->Play();
  // Only the one-shot has started; the loop follows at 0.05.
  EXPECT_EQ(sounds->PlayingCount(), 1u);
  Run(0.2f);
  EXPECT_FALSE(player->IsPlaying());  // sounds do not hold the sequence
  EXPECT_EQ(sounds->PlayingCount(), 1u);  // the one-shot ended, the loop goes on
  // The sequence is already over, yet Stop still has to end the loop it started, or that would
  // play on forever.
  player->Stop();
  EXPECT_EQ(sounds->PlayingCount(), 0u);
  EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST_F(FeedbackPlayerTest, HookedStepsReachTheirModules) {
  std::vector<std::string> calls;
  FeedbackHooks& hooks = GetFeedbackHooks();
  hooks.cameraShake = [&](float intensity, float duration) {
    // Three characters are enough: 7.5 is written as 7.500000 and cut to 7.5.
    calls.push_back("shake " + std::to_string(intensity).substr(0, 3) + " " + std::to_string(duration).substr(0, 3));
  };
  hooks.particles = [&](SceneObject& o, bool play) { calls.push_back(o.Name() + (play ? " play" : " stop")); };
  hooks.setText = [&](SceneObject& o, const std::string& text) { calls.push_back(o.Name() + " says " + text); };
  SceneObject* fx = world.CreateObject("fx");
  player->AddStep(FeedbackStep::Shake(7.5f, 0.5f));
  player->AddStep(FeedbackStep::PlayParticles().On(fx));
  player->AddStep(FeedbackStep::SetTextTo("+10"));
  player->Play();
  // The play has already finished here, so Stop also cleans up after completed steps.
  player->Stop();  // particles it started are stopped
  EXPECT_EQ(calls, (std::vector<std::string>{"shake 7.5 0.5", "fx play", "owner says +10", "fx stop"}));

  // Drops the lambdas so that the same three steps now find no hook.
  GetFeedbackHooks() = {};
  LogCapture log;
  player->Play();
  player->Play();
  // Two plays run six steps without a hook, but each missing hook is reported once.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);  // one line per missing hook, not per step
}

TEST_F(FeedbackPlayerTest, CustomActionsRunUntilDoneOrHalted) {
  struct Counter : FeedbackAction {
    // A pointer, so that every copy made by Instance writes to the one list in the test.
    std::vector<std::string>* log;
    float left;
    Counter(std::vector<std::string>* l, float seconds) : log(l), left(seconds) {}
    // Each play gets its own copy with the full time left. Sharing one object would let the second
    // play begin with the time already used up.
    std::unique_ptr<FeedbackAction> Instance() const override { return std::make_unique<Counter>(*this); }
    void Begin(SceneObject* t) override { log->push_back("begin " + t->Name()); }
    // Returns true while there is more to do; the first false ends the action and lets the
    // sequence finish.
    bool Tick(float dt) override {
      left -= dt;
      return left > 0;
    }
    void Halt() override { log->push_back("halt"); }
  };
  std::vector<std::string> log;
  player->AddStep(FeedbackStep::Run(std::make_shared<Counter>(&log, 0.2f)));
  player->Play();
  Run(0.1f);
  EXPECT_TRUE(player->IsPlaying());  // held by the running action
  Run(0.15f);
  EXPECT_FALSE(player->IsPlaying());
  player->Play();
  player->Stop();
  // The first play ran out by itself and logs no halt; only the second, cut short by Stop, does.
  EXPECT_EQ(log, (std::vector<std::string>{"begin owner", "begin owner", "halt"}));
}

TEST_F(FeedbackPlayerTest, ClonedPlayersDriveTheirOwnTree) {
  SceneObject* icon = world.CreateObject("icon", owner);
  player->AddStep(FeedbackStep::MoveTo({0, 2, 0}, 0.1f).On(icon));
  player->Play();
  // Copied in the middle of a play: the copy takes over the steps but not the running state.
  SceneObject* copy = world.Instantiate(*owner);
  auto* other = copy->GetComponent<FeedbackPlayer>();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->IsPlaying());
  EXPECT_EQ(other->steps.size(), 1u);
  player->Stop();
  // Puts the source objects back at zero, so any movement found later comes from the copy's play.
  owner->GetTransform().SetLocalPosition({0, 0, 0});
  icon->GetTransform().SetLocalPosition({0, 0, 0});
  other->Play();
  Run(0.2f);
  SceneObject* copiedIcon = copy->FindChild("icon");
  ASSERT_NE(copiedIcon, nullptr);
  // The step was aimed at the first icon. In the copy it must point to the copied icon, or the
  // wrong tree would move.
  ExpectVec(copiedIcon->GetTransform().LocalPosition(), {0, 2, 0});
  ExpectVec(icon->GetTransform().LocalPosition(), {0, 0, 0});
}

TEST(FeedbackEaseTest, CurvesStartAndEndInPlace) {
  // Relies on the curves being numbered from 0 without gaps up to OutBack; one added after it
  // would not be covered until the bound is changed.
  for (int e = 0; e <= static_cast<int>(FeedbackEase::OutBack); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(ApplyEase(static_cast<FeedbackEase>(e), 0), 0, 1e-6f);
    EXPECT_NEAR(ApplyEase(static_cast<FeedbackEase>(e), 1), 1, 1e-6f);
  }
  EXPECT_GT(ApplyEase(FeedbackEase::OutBack, 0.8f), 1);  // overshoots before settling
  EXPECT_LT(ApplyEase(FeedbackEase::InQuad, 0.5f), 0.5f);
  EXPECT_GT(ApplyEase(FeedbackEase::OutQuad, 0.5f), 0.5f);
  // This curve is symmetric, so half the time gives half the way.
  EXPECT_NEAR(ApplyEase(FeedbackEase::InOutSine, 0.5f), 0.5f, 1e-6f);
}
