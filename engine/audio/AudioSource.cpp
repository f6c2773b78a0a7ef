/*
 * Keeps the voice ids of one main clip and a list of one-shots, and forwards settings and
 * transport calls for them to the world's AudioSystem. The system is looked up by the first play
 * that gets that far; until then the other calls just store settings or do nothing. Voices end on
 * their own inside AudioSystem, so a stored id may be stale, which its methods tolerate.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"

namespace engine {

// The pointer is cached once found; while there is none, each play looks again. The warning flag
// is static, so it is shared by all sources and logs once per process.
AudioSystem* AudioSource::System() {
  if (!playback_.system) {
    playback_.system = GetWorld().GetSubsystem<AudioSystem>();
    static bool warned = false;
    if (!playback_.system && !warned) {
      warned = true;
      Log::Warning("AudioSource: the world has no AudioSystem, sounds are off");
    }
  }
  return playback_.system;
}

// AudioSystem erases a finished voice, so an id that is neither playing nor paused is over.
// Testing only for playing would lose paused shots, which could then not be resumed.
void AudioSource::PruneShots() {
  if (!playback_.system) return;
  std::erase_if(playback_.shots, [this](const OneShot& s) {
    return !playback_.system->IsPlaying(s.voice) && !playback_.system->IsPaused(s.voice);
  });
}

// Setting the same clip again leaves it playing. A new clip does not start by itself.
void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  if (playback_.main && playback_.system) playback_.system->Stop(playback_.main);
  playback_.main = 0;
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume;
  if (!playback_.system) return;
  playback_.system->SetGain(playback_.main, volume_);
  // Each shot keeps its own scale: volume 0.5 with scale 0.8 gives 0.4.
  for (const OneShot& s : playback_.shots) playback_.system->SetGain(s.voice, volume_ * s.volumeScale);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch;
  if (!playback_.system) return;
  playback_.system->SetPitch(playback_.main, pitch_);
  for (const OneShot& s : playback_.shots) playback_.system->SetPitch(s.voice, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (playback_.system) playback_.system->SetLoop(playback_.main, loop_);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled() || !clip_) return;
  AudioSystem* sys = System();
  if (!sys) return;
  // Stopping first keeps the old voice from playing on with no id left to control it.
  sys->Stop(playback_.main);
  playback_.main = sys->Start({clip_, volume_, pitch_, loop_, group_});
}

void AudioSource::Stop() {
  if (!playback_.system) return;
  playback_.system->Stop(playback_.main);
  playback_.main = 0;
  for (const OneShot& s : playback_.shots) playback_.system->Stop(s.voice);
  playback_.shots.clear();
}

void AudioSource::Pause() {
  if (!playback_.system) return;
  playback_.system->SetPaused(playback_.main, true);
  for (const OneShot& s : playback_.shots) playback_.system->SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
  if (!playback_.system) return;
  playback_.system->SetPaused(playback_.main, false);
  for (const OneShot& s : playback_.shots) playback_.system->SetPaused(s.voice, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!IsActiveAndEnabled() || !clip) return;
  AudioSystem* sys = System();
  if (!sys) return;
  // Clears out finished shots before adding one, so the list does not grow with each shot ever
  // fired.
  PruneShots();
  if (VoiceId v = sys->Start({clip, volume_ * volumeScale, pitch_, false, group_}))
    playback_.shots.push_back({v, volumeScale});
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* sys = playback_.system;
  if (!sys) return false;
  if (sys->IsPlaying(playback_.main)) return true;
  for (const OneShot& s : playback_.shots)
    if (sys->IsPlaying(s.voice)) return true;
  return false;
}

// Looks at the main clip only; paused one-shots do not count.
bool AudioSource::IsPaused() const {
  const AudioSystem* sys = playback_.system;
  return sys && sys->IsPaused(playback_.main);
}

float AudioSource::Time() const { return playback_.system ? playback_.system->PlaybackTime(playback_.main) : 0.f; }

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
