/*
 * Drives an AudioSource on an object in a small World and checks what comes out at both ends: the
 * source's own state, and the voices and gains of the AudioSystem behind it. The fixture builds
 * world, subsystem, scene, object and source in that order, and time is moved on by stepping the
 * world in simulated frames, not by waiting. The last test leaves the audio system out to show
 * that a source then does nothing but stay silent.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using audiotest::Tone;

namespace {

class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    audio = &world.AddSubsystem<AudioSystem>();
    world.CreateEmptyScene("test");
    object = world.CreateObject("speaker");
    source = object->AddComponent<AudioSource>();
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest count of 10 ms frames: 0.15 s gives about 15.5, cut to 15.
    // Without it, a product just under a whole number would lose a frame.
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) world.Step(0.01f);
  }
  World world;
  AudioSystem* audio = nullptr;
  SceneObject* object = nullptr;
  AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, PlaysItsClipToTheEndOrLoops) {
  source->SetClip(Tone(0.3f));
  EXPECT_FLOAT_EQ(source->ClipLength(), 0.3f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  Run(0.2f);
  EXPECT_TRUE(source->IsPlaying());
  // The tolerance is one 10 ms frame plus rounding.
  EXPECT_NEAR(source->Time(), 0.2f, 0.011f);
  // 0.2 + 0.15 = 0.35 s, past the clip's end at 0.3 s.
  Run(0.15f);
  EXPECT_FALSE(source->IsPlaying());

  source->SetLoop(true);
  source->Play();
  Run(1);
  EXPECT_TRUE(source->IsPlaying());
  source->Play();  // restarts
  EXPECT_FLOAT_EQ(source->Time(), 0);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, SettingsReachThePlayingVoice) {
  source->SetClip(Tone(1));
  source->SetGroup(AudioGroup::Music);
  source->SetVolume(0.5f);
  source->Play();
  source->PlayOneShot(Tone(1, "shot"), 0.5f);
  audio->SetGroupVolume(AudioGroup::Music, 0.5f);
  // Pitch and group volume are changed after both voices have started, so the checks below fail if
  // settings are read at the start alone.
  source->SetPitch(2);
  Run(0.3f);
  EXPECT_NEAR(source->Time(), 0.6f, 0.021f);  // pitch 2 runs the clip twice as fast
  EXPECT_EQ(audio->VoiceCount(), 2u);
  // Both voices are Music at 0.5 group volume: 0.5 × 0.5 and 0.5 × 0.5 × 0.5.
  std::vector<float> gains;
  // The test does not know the ids of the two voices, so it probes the low numbers, where a new
  // system's first voices are expected.
  for (VoiceId id = 1; id < 10; ++id)
    if (audio->IsPlaying(id)) gains.push_back(audio->Gain(id));
  std::sort(gains.begin(), gains.end());
  ASSERT_EQ(gains.size(), 2u);
  EXPECT_FLOAT_EQ(gains[0], 0.125f);
  EXPECT_FLOAT_EQ(gains[1], 0.25f);

  source->SetClip(Tone(1, "other"));  // a new clip stops the old one
  EXPECT_FLOAT_EQ(source->Time(), 0);
  // The voice left is the one-shot: at pitch 2 it has played 0.6 s of its 1 s, and a change of
  // clip does not touch it.
  EXPECT_EQ(audio->VoiceCount(), 1u);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
  auto shot = Tone(0.2f, "shot");
  source->PlayOneShot(shot);  // no clip of its own needed
  source->PlayOneShot(shot, 0.5f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(audio->VoiceCount(), 2u);
  Run(0.25f);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio->VoiceCount(), 0u);

  source->PlayOneShot(shot);
  source->Stop();  // stops one-shots too
  EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PauseKeepsThePlace) {
  source->SetClip(Tone(1));
  source->Play();
  Run(0.2f);
  source->Pause();
  EXPECT_TRUE(source->IsPaused());
  EXPECT_FALSE(source->IsPlaying());
  Run(0.5f);
  source->UnPause();
  EXPECT_NEAR(source->Time(), 0.2f, 0.011f);
  Run(0.5f);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndDisabledSourcesStaySilent) {
  source->SetClip(Tone(1));
  source->Play();
  source->PlayOneShot(Tone(1));
  object->SetActive(false);
  EXPECT_EQ(audio->VoiceCount(), 0u);
  source->Play();
  source->PlayOneShot(Tone(1));
  EXPECT_EQ(audio->VoiceCount(), 0u);

  object->SetActive(true);
  // The object is active again here, so the component's own switch is what keeps Play from
  // starting a voice.
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());

  // Set while the source is off, because it takes effect at the moment of enabling.
  source->playOnEnable = true;
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
  world.Destroy(object);
  // Destroy waits for the end of the frame, so the voice goes with this step.
  world.Step(0.01f);
  EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, CloneCopiesSettingsButNotPlayback) {
  source->SetClip(Tone(1));
  source->SetVolume(0.3f);
  source->SetLoop(true);
  source->Play();
  SceneObject* copy = world.Instantiate(*object);
  auto* other = copy->GetComponent<AudioSource>();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->IsPlaying());
  EXPECT_EQ(other->Clip(), source->Clip());
  EXPECT_FLOAT_EQ(other->Volume(), 0.3f);
  other->Play();
  source->Stop();
  EXPECT_TRUE(other->IsPlaying());  // stopping the original leaves the clone's voice alone
}

TEST(AudioSourceNoSystemTest, WithoutAnAudioSystemNothingPlays) {
  LogCapture log;
  World world;
  world.CreateEmptyScene("test");
  auto* source = world.CreateObject("speaker")->AddComponent<AudioSource>();
  source->SetClip(Tone(1));
  source->Play();
  source->Play();
  source->PlayOneShot(Tone(1));
  EXPECT_FALSE(source->IsPlaying());
  // Three attempts to play may warn once at most; no warning at all passes too.
  EXPECT_LE(log.Count(LogLevel::Warning), 1u);
}
