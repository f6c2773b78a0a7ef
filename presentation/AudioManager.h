#pragma once
// The game's own sound player: music and effects looked up by name in two tables set in the scene,
// with an optional cap on how many copies of one effect may overlap.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class Music {
 public:
  std::string audioClipName;
  engine::AudioClipPtr audioClips;
  float pitch = 1;
  bool loop = true;

  const std::string& AudioClipName() const { return audioClipName; }
  const engine::AudioClipPtr& AudioClip() const { return audioClips; }
  float Pitch() const { return pitch; }
  bool Loop() const { return loop; }
};

class SFX {
 public:
  std::string audioClipName;
  std::vector<engine::AudioClipPtr> audioClip;  // variants, one picked at random per play
  bool limitCount = false;
  int countLimit = 0;
  float waitingTime = 0;  // game seconds a capped play counts as in flight
  int currentCount = 0;

  const std::string& AudioClipName() const { return audioClipName; }
  const std::vector<engine::AudioClipPtr>& AudioClips() const { return audioClip; }
  bool LimitCount() const { return limitCount; }
  int CountLimit() const { return countLimit; }
  float WaitingTime() const { return waitingTime; }
};

class AudioManager : public engine::Behaviour<AudioManager> {
 public:
  engine::Ref<engine::AudioSource> musicAudioSource;
  std::vector<Music> musicSounds;
  engine::Ref<engine::AudioSource> sfxAudioSource;
  std::vector<SFX> sfxSounds;
  engine::Ref<engine::AudioSource> gameSfxAudioSource;

  // The AudioManager created last (null once it is gone).
  static AudioManager* Instance() { return instance_.Get(); }

  void PlayMusic(const std::string& musicName);
  void SetMusicPitch(const std::string& musicName, float pitch);
  void PlaySFX(const std::string& sfxName, float volume);
  void PlayInGameSFX(const std::string& sfxName, float volume);
  engine::AudioClipPtr GetRandomSfxClip(const SFX& sfx) const;
  // Length of a random variant; 0 for a name that is not in the table.
  float GetPlayBackTime(const std::string& audioClipName);
  void SetMusicVolume(float volume);
  void SetSoundVolume(float volume);
  void ToggleInGameAudioSourceVolume(bool toggle);

  void OnCreate() override;
  static void ResetStatics() { instance_.Reset(); }

 private:
  const Music* FindMusic(const std::string& name) const;
  SFX* FindSfx(const std::string& name);
  void StartMusic(const Music& music, float pitch);
  void PlayOn(engine::AudioSource* source, const std::string& sfxName, float volume);

  static engine::Ref<AudioManager> instance_;
};
