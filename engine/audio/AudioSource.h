#pragma once
// A component that plays one clip (music, a looping engine) and any number of fire-and-forget
// one-shots over it. Not positional. Disabling the component stops everything it plays; a clone copies
// the settings but never the playback.
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Behaviour<AudioSource> {
 public:
  bool playOnEnable = false;

  // Changing the clip stops the one that is playing.
  void SetClip(AudioClipPtr clip);
  const AudioClipPtr& Clip() const { return clip_; }
  // Applies at once to the clip and the one-shots that are playing.
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  // Takes effect from the next play.
  void SetGroup(AudioGroup group) { group_ = group; }
  AudioGroup Group() const { return group_; }

  // Starts the clip from its beginning (a clip already playing restarts). Ignored while the component
  // is disabled or its object inactive.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once on top of whatever plays, at volume × volumeScale.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);

  // The clip or any one-shot is audible.
  bool IsPlaying() const;
  bool IsPaused() const;
  float ClipLength() const { return clip_ ? clip_->Length() : 0.f; }
  // Seconds into the clip (0 when it is not playing).
  float Time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };
  // Voices belong to this component only; a copy starts silent.
  struct Playback {
    VoiceId main = 0;
    std::vector<OneShot> shots;
    AudioSystem* system = nullptr;
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
  };

  AudioSystem* System();
  void PruneShots();

  AudioClipPtr clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  AudioGroup group_ = AudioGroup::Sfx;
  Playback playback_;
};

}  // namespace engine
