/*
 * Starts voices on the audio system and keeps an entry for each with its own unscaled volume, so
 * the gain can be recomputed as own volume times group factor when either changes. Stop, SetPitch
 * and SetVolume look the voice up in that map first, so empty or stale handles do nothing. Entries
 * leave through Stop, StopAll, a scene unload, or the frame sweep.
 */
#include "engine/feedback/FeedbackSoundManager.h"

#include <algorithm>

namespace engine {

SoundHandle FeedbackSoundManager::Play(const AudioClipPtr& clip, const SoundOptions& o) {
  const VoiceId v = audio_->Start({clip, o.volume * GroupFactor(o.group), o.pitch, o.loop, o.group});
  // A zero voice is not recorded, and the caller gets an empty handle.
  if (v) sounds_[v] = {o.volume, o.group, o.persistent};
  return {v};
}

void FeedbackSoundManager::Stop(SoundHandle sound) {
  if (sounds_.erase(sound.voice)) audio_->Stop(sound.voice);
}

void FeedbackSoundManager::StopAll() {
  for (auto& [v, e] : sounds_) audio_->Stop(v);
  sounds_.clear();
}

bool FeedbackSoundManager::IsPlaying(SoundHandle sound) const {
  return sounds_.count(sound.voice) && audio_->IsPlaying(sound.voice);
}

void FeedbackSoundManager::SetPitch(SoundHandle sound, float pitch) {
  if (sounds_.count(sound.voice)) audio_->SetPitch(sound.voice, pitch);
}

void FeedbackSoundManager::SetVolume(SoundHandle sound, float volume) {
  auto it = sounds_.find(sound.voice);
  if (it == sounds_.end()) return;
  it->second.volume = volume;
  audio_->SetGain(sound.voice, volume * GroupFactor(it->second.group));
}

void FeedbackSoundManager::Apply(AudioGroup group) {
  for (auto& [v, e] : sounds_)
    if (e.group == group) audio_->SetGain(v, e.volume * GroupFactor(group));
}

void FeedbackSoundManager::SetMusicVolume(float volume) {
  // Clamped from below only: own volume 0.5 with factor 2 gives gain 1.
  musicVolume_ = std::max(0.f, volume);
  Apply(AudioGroup::Music);
}

void FeedbackSoundManager::SetSfxVolume(float volume) {
  sfxVolume_ = std::max(0.f, volume);
  Apply(AudioGroup::Sfx);
}

size_t FeedbackSoundManager::PlayingCount() const {
  return static_cast<size_t>(
      std::count_if(sounds_.begin(), sounds_.end(), [this](const auto& s) { return audio_->IsPlaying(s.first); }));
}

// Paused voices keep their entries, so their handles and volume changes still work.
void FeedbackSoundManager::FrameBegin(World&) {
  // Forget sounds that ended by themselves.
  std::erase_if(sounds_, [this](const auto& s) { return !audio_->IsPlaying(s.first) && !audio_->IsPaused(s.first); });
}

void FeedbackSoundManager::SceneUnloading(World& world, Scene& scene) {
  // No entry records its scene, so unloading any other scene stops every non-persistent sound.
  if (&scene == &world.PersistentScene()) return;
  for (auto it = sounds_.begin(); it != sounds_.end();) {
    if (it->second.persistent) {
      ++it;
      continue;
    }
    audio_->Stop(it->first);
    it = sounds_.erase(it);
  }
}

}  // namespace engine
