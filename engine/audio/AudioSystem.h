#pragma once
// Sound output for a world. Owns the OpenAL device and context and every playing voice (one clip being
// played). Voices keep their own play clock, advanced by the world's real frame time, so whether a
// sound is still playing reads the same with a sound card, with OpenAL's null driver or with no device
// at all: without a device the game runs silently and only one warning line says so.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {

// Each voice belongs to a group with its own master volume (the settings screen's sliders).
enum class AudioGroup { Music, Sfx };

// 0 never names a voice.
using VoiceId = uint64_t;

struct VoiceParams {
  AudioClipPtr clip;
  float gain = 1;   // before the group and master volumes
  float pitch = 1;  // playback rate; also scales how fast the voice's clock runs
  bool loop = false;
  AudioGroup group = AudioGroup::Sfx;
};

struct AudioSettings {
  enum class Output {
    Auto,  // open a device unless SDL_AUDIODRIVER=dummy asks for silence (and OpenAL has no driver list)
    Off,   // never open one: the app passes this for --headless runs
  };
  Output output = Output::Auto;
  std::string deviceName;     // empty: the system's default output
  int maxDeviceSources = 64;  // voices beyond this run silently
};

class AudioSystem : public Subsystem {
 public:
  explicit AudioSystem(AudioSettings settings = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool HasDevice() const { return device_ != nullptr; }
  std::string DeviceName() const;

  // Starts a voice; returns 0 for a missing or empty clip.
  VoiceId Start(const VoiceParams& params);
  void Stop(VoiceId id);
  void StopAll();
  void SetPaused(VoiceId id, bool paused);
  void SetGain(VoiceId id, float gain);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  // True from Start until the clip ends (never for a loop) or Stop; false while paused.
  bool IsPlaying(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // Seconds into the clip.
  float PlaybackTime(VoiceId id) const;
  float Pitch(VoiceId id) const;
  // Gain after the group and master volumes (0 for no voice).
  float Gain(VoiceId id) const;

  void SetGroupVolume(AudioGroup group, float volume);
  float GroupVolume(AudioGroup group) const;
  void SetMasterVolume(float volume);
  float MasterVolume() const { return master_; }

  // Moves every voice's clock on by `realSeconds`; the world does it at the start of each frame.
  void Advance(float realSeconds);
  void FrameBegin(World& world) override;

  size_t VoiceCount() const { return voices_.size(); }
  // Device sources that OpenAL itself reports as playing (diagnostics and tests).
  size_t DeviceSourcesPlaying() const;
  // The gain OpenAL holds for the voice's source; -1 when the voice has none.
  float DeviceGain(VoiceId id) const;
  // Clips currently uploaded to the device.
  size_t DeviceBufferCount() const;

  // Pitch is kept in this range; OpenAL cannot play backwards.
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 4.f;

 private:
  struct Voice {
    VoiceParams params;
    double time = 0;
    bool paused = false;
    unsigned source = 0;  // OpenAL source name, 0 when the voice runs silently
  };
  struct Device;

  void OpenDevice();
  float EffectiveGain(const Voice& v) const;
  void ApplyGain(const Voice& v);
  void Release(Voice& v);
  void WarnOnce(const std::string& text);

  AudioSettings settings_;
  std::unique_ptr<Device> device_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  float groupVolume_[2] = {1, 1};
  float master_ = 1;
  bool warned_ = false;
};

}  // namespace engine
