#pragma once
// Decoded sound: 16-bit PCM, mono or stereo, kept in memory. Clips are shared (std::shared_ptr) between the
// components that play them; the audio system uploads each one to the device once, on first play.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Interleaved samples; `channels` is 1 or 2. Returns null (and logs an error) for a bad layout.
  static std::shared_ptr<AudioClip> FromPcm(std::string name, int sampleRate, int channels,
                                            std::vector<int16_t> samples);
  // Mono float samples in [-1, 1]; values outside are clipped.
  static std::shared_ptr<AudioClip> FromFloat(std::string name, int sampleRate, std::span<const float> mono);

  // RIFF/WAVE: PCM 8/16/24/32-bit, float 32-bit, mono or stereo.
  static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes);
  // Ogg Vorbis, mono or stereo.
  static std::shared_ptr<AudioClip> DecodeOgg(std::string name, std::span<const uint8_t> bytes);
  // Reads a .wav or .ogg file (told apart by content). Logs an error and returns null on failure.
  static std::shared_ptr<AudioClip> Load(const std::string& path);

  // 16-bit PCM WAV file. Returns false (and logs an error) if the file cannot be written.
  bool SaveWav(const std::string& path) const;
  std::vector<uint8_t> EncodeWav() const;

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  const std::vector<int16_t>& Samples() const { return samples_; }
  size_t FrameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
  float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_); }
  // Unique per clip for the life of the process; the device buffer cache is keyed by it.
  uint64_t Id() const { return id_; }

 private:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<int16_t> samples_;
  uint64_t id_;
};

}  // namespace engine
