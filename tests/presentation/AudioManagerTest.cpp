/*
 * Checks which sound plays on which source, how often and how loud, with audio output switched off
 * while playing voices can still be counted. The fixture gives an AudioManager three sources and
 * small tables of music and effects; tests play by name and read the sources, the voice count and
 * the effect's own counter. Time moves by stepping the world, which is what ends an effect's wait.
 * A last test looks at the tables the game's content builds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "content/AudioContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "presentation/AudioManager.h"
#include "tests/support/LevelFixture.h"

namespace {
using namespace engine;

// Makes a clip of constant samples at 8000 Hz, so its length is exact: 2 seconds are 16000
// samples.
AudioClipPtr Tone(const char* name, float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 8000), 0.1f);
  return AudioClip::FromFloat(name, 8000, s);
}

// With limit false the cap of 0 does not hold an effect back: Click plays that way, while Never
// has limit true and stays silent.
SFX Effect(const std::string& name, std::vector<AudioClipPtr> clips, bool limit = false, int cap = 0, float wait = 0) {
  SFX s;
  s.audioClipName = name;
  s.audioClip = std::move(clips);
  s.limitCount = limit;
  s.countLimit = cap;
  s.waitingTime = wait;
  return s;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    AudioSettings off;
    off.output = AudioSettings::Output::Off;
    audio = &world.AddSubsystem<AudioSystem>(off);
    world.CreateEmptyScene("level");
    fixture::AddSceneRegistry(world);
    SceneObject* o = world.CreateObject("audio");
    // Inactive while the sources and tables are filled in, so that the component's start-up code
    // runs on the finished set.
    o->SetActive(false);
    manager = o->AddComponent<AudioManager>();
    music = world.CreateObject("music", o)->AddComponent<AudioSource>();
    ui = world.CreateObject("ui", o)->AddComponent<AudioSource>();
    game = world.CreateObject("game", o)->AddComponent<AudioSource>();
    manager->musicAudioSource = music;
    manager->sfxAudioSource = ui;
    manager->gameSfxAudioSource = game;
    Music battle;
    battle.audioClipName = "Battle";
    battle.audioClips = Tone("battle", 4);
    battle.pitch = 0.9f;
    battle.loop = true;
    Music calm;
    calm.audioClipName = "Calm";
    calm.audioClips = Tone("calm", 4);
    calm.loop = false;
    manager->musicSounds = {battle, calm};
    // Tests reach these by position: 0 is free, 1 allows two plays per half second, 2 allows none.
    manager->sfxSounds = {Effect("Click", {Tone("click-a", 2), Tone("click-b", 2)}),
                          Effect("Boom", {Tone("boom", 2)}, true, 2, 0.5f),
                          Effect("Never", {Tone("never", 2)}, true, 0, 0.5f)};
    o->SetActive(true);
  }
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }

  fixture::Progress progress;
  World world;
  AudioSystem* audio = nullptr;
  AudioManager* manager = nullptr;
  AudioSource *music = nullptr, *ui = nullptr, *game = nullptr;
};

TEST_F(AudioManagerTest, RegistersInTheSceneAndBecomesTheInstance) {
  Frames(1);
  EXPECT_EQ(AudioManager::Instance(), manager);
  AudioManager* found = nullptr;
  EXPECT_TRUE(ServiceLocator::ForSceneOf(*manager)->TryGet<AudioManager>(found));
  EXPECT_EQ(found, manager);
}

TEST_F(AudioManagerTest, ClickPlaysOneVariantOnTheInterfaceSource) {
  manager->PlaySFX("Click", 1);
  EXPECT_EQ(audio->VoiceCount(), 1u);
  EXPECT_TRUE(ui->IsPlaying());
  EXPECT_FALSE(game->IsPlaying());
  // The pick is random, so either variant is right.
  const AudioClipPtr clip = manager->GetRandomSfxClip(manager->sfxSounds[0]);
  EXPECT_TRUE(clip == manager->sfxSounds[0].audioClip[0] || clip == manager->sfxSounds[0].audioClip[1]);
}

TEST_F(AudioManagerTest, CappedEffectPlaysTwiceInAFrameAndAgainAfterTheWait) {
  // Five calls in one frame meet a cap of two, so three are dropped.
  for (int i = 0; i < 5; ++i) manager->PlaySFX("Boom", 1);
  EXPECT_EQ(audio->VoiceCount(), 2u);
  EXPECT_EQ(manager->sfxSounds[1].currentCount, 2);
  Frames(9);  // 0.45 s: still in flight
  manager->PlaySFX("Boom", 1);
  EXPECT_EQ(audio->VoiceCount(), 2u);
  Frames(2);  // past 0.5 s
  EXPECT_EQ(manager->sfxSounds[1].currentCount, 0);
  // At 0.55 s both plays have left the count, though their 2 s clips still sound; the new one
  // makes the third voice.
  manager->PlaySFX("Boom", 1);
  EXPECT_EQ(audio->VoiceCount(), 3u);
}

TEST_F(AudioManagerTest, CapIsSharedByInterfaceAndLevelEffectsAndWaitsInGameTime) {
  manager->PlaySFX("Boom", 1);
  manager->PlayInGameSFX("Boom", 1);
  manager->PlayInGameSFX("Boom", 1);
  EXPECT_EQ(audio->VoiceCount(), 2u);
  EXPECT_TRUE(game->IsPlaying());
  world.GetTime().timeScale = 0;  // paused: the in-flight plays keep counting
  // Twenty frames are one second of real time, twice the wait, yet game time stands still and the
  // count stays at 2.
  Frames(20);
  EXPECT_EQ(manager->sfxSounds[1].currentCount, 2);
  world.GetTime().timeScale = 1;
  Frames(11);
  EXPECT_EQ(manager->sfxSounds[1].currentCount, 0);
}

TEST_F(AudioManagerTest, CapOfZeroNeverPlays) {
  manager->PlaySFX("Never", 1);
  EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST_F(AudioManagerTest, UnknownNamesLogTheNameAndPlayNothing) {
  LogCapture log;
  manager->PlaySFX("Whistle", 1);
  manager->PlayInGameSFX("Whistle", 1);
  manager->PlayMusic("Jazz");
  manager->SetMusicPitch("Jazz", 2);
  EXPECT_EQ(audio->VoiceCount(), 0u);
  // Two effect lines come first, then two music lines, so index 2 is the PlayMusic call.
  ASSERT_EQ(log.Count(LogLevel::Error), 4u);
  EXPECT_EQ(log.Lines()[0].text, "Whistle Sfx not found");
  EXPECT_EQ(log.Lines()[2].text, "Jazz Music not found");
  EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioManagerTest, MusicTakesTheTracksPitchAndLoopAndReplacesThePlayingOne) {
  manager->PlayMusic("Battle");
  EXPECT_EQ(music->Clip(), manager->musicSounds[0].audioClips);
  EXPECT_FLOAT_EQ(music->Pitch(), 0.9f);
  EXPECT_TRUE(music->Loop());
  EXPECT_TRUE(music->IsPlaying());
  // Setting the pitch also switches to the named track: Calm brings its own loop flag, the given
  // 1.3 takes the place of its stored pitch, and Battle's voice ends so that one is left.
  manager->SetMusicPitch("Calm", 1.3f);
  EXPECT_EQ(music->Clip(), manager->musicSounds[1].audioClips);
  EXPECT_FLOAT_EQ(music->Pitch(), 1.3f);
  EXPECT_FALSE(music->Loop());
  EXPECT_EQ(audio->VoiceCount(), 1u);
}

TEST_F(AudioManagerTest, PlaybackTimeIsTheVariantsLength) {
  EXPECT_FLOAT_EQ(manager->GetPlayBackTime("Boom"), 2.f);
  LogCapture log;
  EXPECT_EQ(manager->GetPlayBackTime("Whistle"), 0.f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Whistle Sfx not found"));
}

TEST_F(AudioManagerTest, LevelEffectsFollowTheInterfaceEffectsWhenToggled) {
  struct Case {
    float uiVolume;
    bool toggle;
    float expected;
  };
  for (const Case& c : {Case{0, true, 0}, Case{0.7f, true, 1}, Case{0.7f, false, 0}, Case{0, false, 0}}) {
    manager->SetSoundVolume(c.uiVolume);
    // Half volume matches neither outcome, so the check proves that the toggle wrote the volume.
    // On gives full volume and not the interface's 0.7, and an interface volume of 0 keeps it
    // silent.
    game->SetVolume(0.5f);
    manager->ToggleInGameAudioSourceVolume(c.toggle);
    EXPECT_FLOAT_EQ(game->Volume(), c.expected) << "ui " << c.uiVolume << " toggle " << c.toggle;
  }
  manager->SetMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
}

TEST(AudioContentTest, LevelTablesHaveTheGamesSoundsAndStartTheMusic) {
  fixture::Progress progress;
  World world;
  AudioSettings off;
  off.output = AudioSettings::Output::Off;
  world.AddSubsystem<AudioSystem>(off);
  Scene& scene = world.CreateEmptyScene("level");
  fixture::AddSceneRegistry(world);
  AudioManager* audio = AddAudio(world, scene, "Battle");
  for (const char* name : {"Click", "Coin", "Gun", "Cannon", "Hit", "Explosion", "BombDrop", "MissileLaunch", "Win", "Lose"}) {
    bool found = false;
    // An entry without clips does not count as found.
    for (const SFX& s : audio->sfxSounds) found = found || (s.audioClipName == name && !s.audioClip.empty());
    EXPECT_TRUE(found) << name;
  }
  // Capture begins after the tables are built, so it covers errors logged during the first frame.
  LogCapture log;
  world.Step(0.02f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  ASSERT_TRUE(audio->musicAudioSource);
  EXPECT_TRUE(audio->musicAudioSource->IsPlaying());
  EXPECT_TRUE(audio->musicAudioSource->Loop());
  // Stored volumes default to 0.5; the sources play them at the sound manager's scale of two.
  EXPECT_FLOAT_EQ(audio->musicAudioSource->Volume(), 1.f);
  EXPECT_FLOAT_EQ(audio->gameSfxAudioSource->Volume(), 1.f);
}
}  // namespace
