/*
 * Drives the sound manager through a World whose AudioSystem has its output Off, and reads the
 * result back from that system. A SoundHandle returned by Play carries the voice number, which
 * lets a test compare what it asked of the manager with the pitch, gain and voice count below it.
 * Time passes through world.Step, so clip ends and scene loads are checked after a step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/feedback/FeedbackSoundManager.h"

using namespace engine;

namespace {

// The sample count is truncated: 0.05 s gives 1102 samples. The constant value 100 is enough,
// since the tests look at length and gain, not content.
AudioClipPtr Tone(float seconds) {
  return AudioClip::FromPcm("tone", 22050, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 100));
}

class FeedbackSoundManagerTest : public testing::Test {
 protected:
  // The manager takes the audio system by reference, so the audio system has to be added first.
  void SetUp() override {
    AudioSettings silent;
    silent.output = AudioSettings::Output::Off;
    audio = &world.AddSubsystem<AudioSystem>(silent);
    sounds = &world.AddSubsystem<FeedbackSoundManager>(*audio);
    level = world.AddScene("level", [](Scene&) {});
    world.LoadSceneNow(level);
  }
  World world;
  AudioSystem* audio = nullptr;
  FeedbackSoundManager* sounds = nullptr;
  int level = 0;
};

}  // namespace

TEST_F(FeedbackSoundManagerTest, PlayingSoundsTakePitchEveryFrameAndStop) {
  SoundOptions engine;
  engine.loop = true;
  const SoundHandle drone = sounds->Play(Tone(1), engine);
  ASSERT_TRUE(drone);
  // Gives pitches 1, 1.1, 1.2 and 0.8, so both directions are covered.
  for (float climb : {0.f, 0.5f, 1.f, -1.f}) {
    sounds->SetPitch(drone, 1 + 0.2f * climb);
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(audio->Pitch(drone.voice), 1 + 0.2f * climb);
  }
  EXPECT_TRUE(sounds->IsPlaying(drone));
  sounds->Stop(drone);
  EXPECT_FALSE(sounds->IsPlaying(drone));
  EXPECT_EQ(audio->VoiceCount(), 0u);
  sounds->Stop(drone);  // twice is fine
  // A handle that has stopped must still be accepted here, and a null clip must yield a handle
  // that tests false.
  sounds->SetPitch(drone, 2);
  EXPECT_FALSE(sounds->Play(nullptr));
}

TEST_F(FeedbackSoundManagerTest, OneShotsEndByThemselves) {
  const SoundHandle shot = sounds->Play(Tone(0.05f));
  world.Step(0.03f);
  EXPECT_TRUE(sounds->IsPlaying(shot));
  // 0.06 s have now passed, more than the clip's 0.05 s.
  world.Step(0.03f);
  EXPECT_FALSE(sounds->IsPlaying(shot));
  EXPECT_EQ(sounds->PlayingCount(), 0u);
}

TEST_F(FeedbackSoundManagerTest, MusicAndEffectVolumesScaleTheirOwnSoundsOnly) {
  SoundOptions music;
  music.group = AudioGroup::Music;
  music.loop = true;
  music.volume = 0.8f;
  const SoundHandle track = sounds->Play(Tone(1), music);
  const SoundHandle click = sounds->Play(Tone(1));
  sounds->SetMusicVolume(0.5f);
  // 0.8 of the sound times 0.5 of the music group.
  EXPECT_FLOAT_EQ(audio->Gain(track.voice), 0.4f);  // already playing: follows at once
  EXPECT_FLOAT_EQ(audio->Gain(click.voice), 1.f);
  sounds->SetSfxVolume(2 * 0.5f);  // settings store a third of the slider; the manager gets twice that
  // The effect volume is 1 at this point, so the gain of 0.25 comes from the sound's own volume
  // alone.
  sounds->SetVolume(click, 0.25f);
  EXPECT_FLOAT_EQ(audio->Gain(click.voice), 0.25f);
  const SoundHandle later = sounds->Play(Tone(1), music);
  EXPECT_FLOAT_EQ(audio->Gain(later.voice), 0.4f);
  EXPECT_FLOAT_EQ(sounds->MusicVolume(), 0.5f);
}

TEST_F(FeedbackSoundManagerTest, SceneLoadStopsAllButPersistentSounds) {
  SoundOptions looping;
  looping.loop = true;
  const SoundHandle engineSound = sounds->Play(Tone(1), looping);
  SoundOptions keep = looping;
  keep.persistent = true;
  const SoundHandle music = sounds->Play(Tone(1), keep);
  // Reloading the same scene counts as a load too; the step after it lets the request take effect
  // before the checks.
  world.LoadScene(level);
  world.Step(0.01f);
  EXPECT_FALSE(sounds->IsPlaying(engineSound));
  EXPECT_TRUE(sounds->IsPlaying(music));
  sounds->StopAll();
  EXPECT_EQ(audio->VoiceCount(), 0u);
}
