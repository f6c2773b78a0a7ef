/*
 * Tests AudioSystem directly through its voice ids. The parameterised tests run once with OpenAL's
 * null device and once with output off, and expect the same voice clocks, gains and pitches from
 * both; just the numbers read from the device may differ. Advance moves the voice clocks by
 * simulated time, and a log capture catches unexpected messages. The remaining tests build their
 * own system to cover a device name that does not exist, the dummy SDL driver, and a World that
 * advances the voices in its frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using audiotest::Tone;

namespace {

// Sets or clears environment variables for one scope.
class EnvScope {
 public:
  // Saves the old value before changing it, so that the destructor can put it back. A null value
  // clears the variable.
  void Set(const char* name, const char* value) {
    Remember(name);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // A variable that did not exist before is removed again, not left behind as an empty string.
  ~EnvScope() {
    for (auto& [name, old] : saved_)
      if (old)
        setenv(name.c_str(), old->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

 private:
  void Remember(const char* name) {
    const char* v = std::getenv(name);
    // The value is copied because a later setenv may invalidate the pointer from getenv. An empty
    // optional keeps "was not set" apart from "was set to an empty string".
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

AudioSettings WithOutput(AudioSettings::Output output) {
  AudioSettings s;
  s.output = output;
  return s;
}

// The same behaviour is expected with OpenAL's null driver and with no device at all.
class AudioSystemTest : public testing::TestWithParam<AudioSettings::Output> {
 protected:
  AudioSystemTest() : audio(WithOutput(GetParam())) {}
  bool WithDevice() const { return GetParam() == AudioSettings::Output::Auto; }
  LogCapture log;  // constructed first: catches anything the device opening says
  AudioSystem audio;
};

// Gives the two runs readable endings in the test list in place of 0 and 1. GoogleTest accepts
// letters, digits and underscores here.
std::string OutputName(const testing::TestParamInfo<AudioSettings::Output>& info) {
  return info.param == AudioSettings::Output::Auto ? "NullDevice" : "NoDevice";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Outputs, AudioSystemTest,
                         testing::Values(AudioSettings::Output::Auto, AudioSettings::Output::Off), OutputName);

TEST_P(AudioSystemTest, PlaysAndStopsWithoutError) {
  // With Auto this relies on the null driver that AudioTestSupport.h selects when ALSOFT_DRIVERS
  // is not set already.
  ASSERT_EQ(audio.HasDevice(), WithDevice());
  auto clip = Tone(2);  // long enough that OpenAL's own playback is still going when we look
  const VoiceId a = audio.Start({clip});
  const VoiceId b = audio.Start({clip});
  ASSERT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio.IsPlaying(a));
  EXPECT_EQ(audio.DeviceSourcesPlaying(), WithDevice() ? 2u : 0u);

  // One simulated second passes at once, while the device's own playback has hardly begun; that is
  // why the clip must be long.
  audio.Advance(1);
  EXPECT_NEAR(audio.PlaybackTime(a), 1, 1e-5f);
  audio.Stop(a);
  EXPECT_FALSE(audio.IsPlaying(a));
  EXPECT_TRUE(audio.IsPlaying(b));
  EXPECT_EQ(audio.DeviceSourcesPlaying(), WithDevice() ? 1u : 0u);

  // The other one ends by itself at the clip's end.
  audio.Advance(0.9f);
  // b stands at 1.9 s of 2 s; the next 0.2 s carries it past the end.
  EXPECT_TRUE(audio.IsPlaying(b));
  audio.Advance(0.2f);
  EXPECT_FALSE(audio.IsPlaying(b));
  EXPECT_EQ(audio.VoiceCount(), 0u);
  EXPECT_EQ(audio.DeviceSourcesPlaying(), 0u);

  audio.Stop(b);  // stopping what already ended is harmless
  audio.Stop(12345);
  // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_P(AudioSystemTest, LoopsPausesAndPitchDriveTheClock) {
  auto clip = Tone(0.5f);  // 0.5 s of real time is far more than this test takes
  // The braces give clip, gain, pitch, loop and group in that order; what is left out takes its
  // default.
  const VoiceId loop = audio.Start({clip, 1, 1, true});
  const VoiceId fast = audio.Start({clip, 1, 2});
  const VoiceId paused = audio.Start({clip});
  audio.SetPaused(paused, true);
  EXPECT_FALSE(audio.IsPlaying(paused));
  EXPECT_TRUE(audio.IsPaused(paused));

  audio.Advance(0.3f);
  EXPECT_FALSE(audio.IsPlaying(fast));  // double speed: 0.5 s of clip in 0.25 s
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_FLOAT_EQ(audio.PlaybackTime(paused), 0);

  audio.Advance(0.3f);
  EXPECT_TRUE(audio.IsPlaying(loop));
  // 0.3 + 0.3 = 0.6 s, less one clip length of 0.5 s, leaves 0.1 s.
  EXPECT_NEAR(audio.PlaybackTime(loop), 0.1f, 1e-5f);  // wrapped round
  audio.SetLoop(loop, false);
  // From 0.1 s this reaches 0.51 s, just past the end, where the voice now stops instead of
  // wrapping.
  audio.Advance(0.41f);
  EXPECT_FALSE(audio.IsPlaying(loop));

  audio.SetPaused(paused, false);
  audio.Advance(0.25f);
  EXPECT_TRUE(audio.IsPlaying(paused));
  EXPECT_NEAR(audio.PlaybackTime(paused), 0.25f, 1e-5f);
  EXPECT_EQ(audio.DeviceSourcesPlaying(), WithDevice() ? 1u : 0u);
}

TEST_P(AudioSystemTest, GroupAndMasterVolumesReachPlayingVoices) {
  auto clip = Tone(1);
  const VoiceId music = audio.Start({clip, 0.8f, 1, true, AudioGroup::Music});
  const VoiceId sfx = audio.Start({clip, 0.5f});
  audio.SetGroupVolume(AudioGroup::Music, 0.5f);
  // A voice's gain is its own volume times group times master: 0.8 × 0.5 × 1 = 0.4.
  EXPECT_FLOAT_EQ(audio.Gain(music), 0.4f);
  EXPECT_FLOAT_EQ(audio.Gain(sfx), 0.5f);
  audio.SetMasterVolume(0.5f);
  audio.SetGain(sfx, 1);
  EXPECT_FLOAT_EQ(audio.Gain(music), 0.2f);
  // Still 0.5, but now from a volume of 1 halved by the master, where it was 0.5 at full master
  // before.
  EXPECT_FLOAT_EQ(audio.Gain(sfx), 0.5f);
  if (WithDevice()) {
    EXPECT_FLOAT_EQ(audio.DeviceGain(music), 0.2f);
    EXPECT_FLOAT_EQ(audio.DeviceGain(sfx), 0.5f);
  } else {
    // Without a device the answer is -1, which cannot be mistaken for a real gain.
    EXPECT_FLOAT_EQ(audio.DeviceGain(music), -1);
  }
  audio.SetGroupVolume(AudioGroup::Sfx, -3);  // nonsense volumes mean silence
  EXPECT_FLOAT_EQ(audio.Gain(sfx), 0);
}

TEST_P(AudioSystemTest, PitchIsKeptPlayableAndMissingClipsDoNotStart) {
  auto clip = Tone(1);
  const VoiceId v = audio.Start({clip, 1, 0});
  // A pitch of 0 would hold the clip at its start for good, so it is raised to the smallest
  // allowed value.
  EXPECT_FLOAT_EQ(audio.Pitch(v), AudioSystem::kMinPitch);
  audio.SetPitch(v, 100);
  EXPECT_FLOAT_EQ(audio.Pitch(v), AudioSystem::kMaxPitch);
  audio.SetPitch(v, 1.2f);
  EXPECT_FLOAT_EQ(audio.Pitch(v), 1.2f);
  // Id 0 means that no voice was started. A null clip and a clip without samples both end this
  // way, and neither is logged.
  EXPECT_EQ(audio.Start({nullptr}), 0u);
  EXPECT_EQ(audio.Start({AudioClip::FromPcm("empty", 22050, 1, {})}), 0u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_P(AudioSystemTest, DeviceBuffersAreSharedPerClipAndFreedWithIt) {
  auto clip = Tone(0.1f);
  audio.Start({clip});
  audio.Start({clip});
  EXPECT_EQ(audio.DeviceBufferCount(), WithDevice() ? 1u : 0u);
  // Gives up the test's own hold on the clip, so that its device buffer can be freed once the
  // voices are done.
  clip.reset();
  // 200 frames of 1/60 s are about 3.3 s, far beyond the 0.1 s clip.
  for (int i = 0; i < 200; ++i) audio.Advance(1.f / 60);
  EXPECT_EQ(audio.VoiceCount(), 0u);
  EXPECT_EQ(audio.DeviceBufferCount(), 0u);
}

TEST(AudioSystemOutputTest, MissingDeviceWarnsOnceAndStaysSilent) {
  LogCapture log;
  AudioSettings settings;
  settings.deviceName = "no such output";
  AudioSystem audio(settings);
  EXPECT_FALSE(audio.HasDevice());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.Lines()[0].text, "Audio: no output device 'no such output', sound is off");

  const VoiceId v = audio.Start({Tone(0.1f), 1, 1, true});
  audio.SetPitch(v, 1.5f);
  audio.Advance(0.5f);
  // Five clip lengths later at normal speed, more at 1.5, the looping voice still counts as
  // playing although nothing is heard.
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Stop(v);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioSystemOutputTest, DummySdlDriverMeansNoDeviceWithoutAWarning) {
  LogCapture log;
  // The optional lets the system be built while the changed environment is in force and examined
  // after it has been restored.
  std::optional<AudioSystem> audio;
  {
    EnvScope env;
    env.Set("SDL_AUDIODRIVER", "dummy");
    // Clears the null driver chosen by the test support, so that SDL_AUDIODRIVER is left to
    // decide.
    env.Set("ALSOFT_DRIVERS", nullptr);
    audio.emplace();
  }
  EXPECT_FALSE(audio->HasDevice());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Audio: output off (SDL_AUDIODRIVER=dummy)"));
}

TEST(AudioSystemOutputTest, WorldFrameAdvancesVoicesOnRealTime) {
  World world;
  auto& audio = world.AddSubsystem<AudioSystem>(WithOutput(AudioSettings::Output::Off));
  world.GetTime().timeScale = 0;  // a paused game still hears its menus
  const VoiceId v = audio.Start({Tone(0.1f)});
  world.Step(0.05f);
  EXPECT_NEAR(audio.PlaybackTime(v), 0.05f, 1e-5f);
  world.Step(0.06f);
  // 0.05 + 0.06 = 0.11 s of unscaled time, past the end of the 0.1 s clip.
  EXPECT_FALSE(audio.IsPlaying(v));
}
