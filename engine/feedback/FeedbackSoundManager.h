#pragma once
// The sound manager that feedback players and game code play one-off and looping sounds through.
// Play returns a handle to the playing sound, whose pitch and volume may be changed every frame (engine
// drones follow the climb). Music and effects have their own volume here, on top of the audio system's
// group volumes; the settings screens set these. Sounds not marked persistent stop when the scene they
// were started in unloads.
#include <cstdint>
#include <unordered_map>

#include "engine/audio/AudioSystem.h"

namespace engine {

struct SoundOptions {
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  AudioGroup group = AudioGroup::Sfx;
  bool persistent = false;  // keeps playing across scene loads
};

struct SoundHandle {
  VoiceId voice = 0;
  explicit operator bool() const { return voice != 0; }
  bool operator==(const SoundHandle&) const = default;
};

class FeedbackSoundManager : public Subsystem {
 public:
  // `audio` must be a subsystem of the same world, added before this one.
  explicit FeedbackSoundManager(AudioSystem& audio) : audio_(&audio) {}

  // An empty handle for a missing clip.
  SoundHandle Play(const AudioClipPtr& clip, const SoundOptions& options = {});
  void Stop(SoundHandle sound);
  void StopAll();
  bool IsPlaying(SoundHandle sound) const;
  void SetPitch(SoundHandle sound, float pitch);
  void SetVolume(SoundHandle sound, float volume);

  void SetMusicVolume(float volume);
  float MusicVolume() const { return musicVolume_; }
  void SetSfxVolume(float volume);
  float SfxVolume() const { return sfxVolume_; }

  // Sounds started through this manager that are still playing.
  size_t PlayingCount() const;

  void FrameBegin(World& world) override;
  void SceneUnloading(World& world, Scene& scene) override;

 private:
  struct Entry {
    float volume;
    AudioGroup group;
    bool persistent;
  };
  float GroupFactor(AudioGroup g) const { return g == AudioGroup::Music ? musicVolume_ : sfxVolume_; }
  void Apply(AudioGroup group);

  AudioSystem* audio_;
  std::unordered_map<VoiceId, Entry> sounds_;
  float musicVolume_ = 1;
  float sfxVolume_ = 1;
};

}  // namespace engine
