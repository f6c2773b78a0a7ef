/*
 * Plays music and effects by name from two tables, through separate sources for music, interface
 * sounds and in-game sounds. Both effect calls meet in PlayOn, which finds the record, applies its
 * limit on plays, picks a random clip and starts it. Unknown names are logged as errors and play
 * nothing.
 */
#include "presentation/AudioManager.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "foundation/ServiceLocator.h"

engine::Ref<AudioManager> AudioManager::instance_;

namespace {
// Registers the reset of the statics during static initialisation; the comma expression only gives
// the constant a value.
const bool kResetAtStart = (engine::World::AddStartupHook(&AudioManager::ResetStatics), true);
}

void AudioManager::OnCreate() {
  ServiceLocator::ForSceneOf(*this)->Register<AudioManager>(this);
  // The manager created last becomes the shared instance.
  instance_ = this;
}

const Music* AudioManager::FindMusic(const std::string& name) const {
  for (const Music& m : musicSounds)
    if (m.audioClipName == name) return &m;
  return nullptr;
}

// Not const, unlike the music lookup, because PlayOn changes the play count in the record it gets.
// With duplicate names the first record wins.
SFX* AudioManager::FindSfx(const std::string& name) {
  for (SFX& s : sfxSounds)
    if (s.audioClipName == name) return &s;
  return nullptr;
}

void AudioManager::StartMusic(const Music& music, float pitch) {
  engine::AudioSource* source = musicAudioSource.Get();
  if (!source) return;
  source->SetClip(music.audioClips);
  source->SetPitch(pitch);
  source->SetLoop(music.loop);
  source->Play();
}

void AudioManager::PlayMusic(const std::string& musicName) {
  const Music* m = FindMusic(musicName);
  if (!m) {
    engine::Log::Error(musicName + " Music not found");
    return;
  }
  StartMusic(*m, m->pitch);
}

void AudioManager::SetMusicPitch(const std::string& musicName, float pitch) {
  const Music* m = FindMusic(musicName);
  if (!m) {
    engine::Log::Error(musicName + " Music not found");
    return;
  }
  // Starts the track again at the new pitch instead of bending the one that is playing.
  StartMusic(*m, pitch);
}

engine::AudioClipPtr AudioManager::GetRandomSfxClip(const SFX& sfx) const {
  if (sfx.audioClip.empty()) return nullptr;
  return sfx.audioClip[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sfx.audioClip.size())))];
}

float AudioManager::GetPlayBackTime(const std::string& audioClipName) {
  const SFX* s = FindSfx(audioClipName);
  if (!s) {
    engine::Log::Error(audioClipName + " Sfx not found");
    return 0;
  }
  // The length of one randomly picked clip, or 0 when the record has none.
  engine::AudioClipPtr clip = GetRandomSfxClip(*s);
  return clip ? clip->Length() : 0.f;
}

void AudioManager::PlayOn(engine::AudioSource* source, const std::string& sfxName, float volume) {
  SFX* s = FindSfx(sfxName);
  if (!s) {
    engine::Log::Error(sfxName + " Sfx not found");
    return;
  }
  if (s->limitCount) {
    // A slot is freed by waitingTime, not by the end of the clip. With a limit of 2 and a wait of
    // 0.5 seconds, plays at 0 and 0.1 fill both slots, and a third at 0.3 is dropped without a log
    // entry. A limit of 0 mutes the effect.
    if (s->currentCount >= s->countLimit) return;
    ++s->currentCount;
    if (s->countLimit > 0) {
      // The record is found again by position: the table may not be resized while the scene runs.
      const size_t index = static_cast<size_t>(s - sfxSounds.data());
      engine::Ref<AudioManager> self(this);
      GetWorld()
          .Tweens()
          .DelayedCall(s->waitingTime,
                       [self, index] {
                         AudioManager* m = self.Get();
                         // Checked again because the call runs later, when the manager may be
                         // gone; the count never drops below zero.
                         if (m && index < m->sfxSounds.size() && m->sfxSounds[index].currentCount > 0)
                           --m->sfxSounds[index].currentCount;
                       })
          .SetLink([self] { return static_cast<bool>(self); });
    }
  }
  if (source) source->PlayOneShot(GetRandomSfxClip(*s), volume);
  // Sounds are silent in a headless run: the trace shows which effects played.
  if (engine::EventTrace::Active())
    engine::EventTrace::Emit(source == gameSfxAudioSource.Get() ? "AudioManager.PlayInGameSFX" : "AudioManager.PlaySFX",
                             {engine::EventTrace::Format(sfxName)}, "");
}

void AudioManager::PlaySFX(const std::string& sfxName, float volume) { PlayOn(sfxAudioSource.Get(), sfxName, volume); }

void AudioManager::PlayInGameSFX(const std::string& sfxName, float volume) {
  PlayOn(gameSfxAudioSource.Get(), sfxName, volume);
}

void AudioManager::SetMusicVolume(float volume) {
  if (engine::AudioSource* s = musicAudioSource.Get()) s->SetVolume(volume);
}

// Sets only the interface source; the in-game source has its own switch below.
void AudioManager::SetSoundVolume(float volume) {
  if (engine::AudioSource* s = sfxAudioSource.Get()) s->SetVolume(volume);
}

void AudioManager::ToggleInGameAudioSourceVolume(bool toggle) {
  engine::AudioSource* game = gameSfxAudioSource.Get();
  if (!game) return;
  const engine::AudioSource* ui = sfxAudioSource.Get();
  // In-game sound is either full or silent. It also stays silent while the interface source is
  // missing or at volume 0, so muted effects are not switched back on here.
  game->SetVolume(toggle && ui && ui->Volume() != 0.f ? 1.f : 0.f);
}
