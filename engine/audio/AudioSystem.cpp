/*
 * Plays clips as voices, each with an id, its parameters and its own clock. Advance moves the
 * clocks every frame and ends finished voices, so timing and IsPlaying work the same without an
 * output device. When a device is open, a voice may also hold an OpenAL source, taken from a pool
 * by Start and returned by Release; a voice that gets none runs on silently. OpenAL calls on
 * sources and buffers need this system's context current, hence the Bind before them.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// The OpenAL objects of one output. Sources are pooled; buffers are cached per clip and dropped once
// nothing holds the clip any more.
struct AudioSystem::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<ALuint> freeSources;
  int createdSources = 0;
  bool sourcesExhausted = false;
  struct Buffer {
    ALuint name = 0;
    std::weak_ptr<const AudioClip> clip;
  };
  // Keyed by clip id rather than address, since an address can be reused after a clip is freed.
  std::unordered_map<uint64_t, Buffer> buffers;
  int framesSincePurge = 0;

  // Deletes the pooled sources only, so voices must have given theirs back by now. Sources go
  // before buffers, as OpenAL refuses to delete a buffer still attached to a source, and the
  // context is released before it is destroyed.
  ~Device() {
    Bind();
    for (ALuint s : freeSources) alDeleteSources(1, &s);
    for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }

  // Several worlds (tests) may each own a device; OpenAL has one current context per process.
  void Bind() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Uploads the samples on first use and returns the cached name afterwards. On failure it returns
  // 0 and caches nothing, so a later start tries again.
  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = buffers.find(clip->Id());
    if (it != buffers.end()) return it->second.name;
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(name, format, clip->Samples().data(), static_cast<ALsizei>(clip->Samples().size() * 2),
                 clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &name);
      return 0;
    }
    // The cache keeps a weak reference and so does not prolong the clip's life; a voice holds the
    // clip itself, which keeps its buffer from being purged during playback.
    buffers[clip->Id()] = {name, clip};
    return name;
  }

  // Reuses a pooled source before creating one. With max 2 and both in use the third request gets
  // 0, and that voice stays silent for its whole life.
  ALuint TakeSource(int max) {
    if (!freeSources.empty()) {
      ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    if (sourcesExhausted || createdSources >= max) return 0;
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
      sourcesExhausted = true;  // the driver's own limit
      return 0;
    }
    ++createdSources;
    return s;
  }

  void GiveBack(ALuint s) {
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);  // so the buffer can be deleted later
    freeSources.push_back(s);
  }

  void PurgeBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.name);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }
};

namespace {
float ClampPitch(float p) {
  if (!std::isfinite(p)) return 1.f;
  return std::clamp(p, AudioSystem::kMinPitch, AudioSystem::kMaxPitch);
}
// There is no upper limit here; infinity and NaN become silence.
float ClampVolume(float v) { return std::isfinite(v) ? std::max(0.f, v) : 0.f; }
int GroupIndex(AudioGroup g) { return g == AudioGroup::Music ? 0 : 1; }
// Counted in Advance calls: about every 2 s at 60 frames per second.
constexpr int kPurgeEveryFrames = 120;
}  // namespace

AudioSystem::AudioSystem(AudioSettings settings) : settings_(std::move(settings)) { OpenDevice(); }

// The order matters: StopAll returns the sources to the pool, where the Device destructor finds
// them for deletion.
AudioSystem::~AudioSystem() {
  StopAll();
  device_.reset();
}

// One flag serves all messages, so after the first warning any later one is dropped, even with a
// different text.
void AudioSystem::WarnOnce(const std::string& text) {
  if (warned_) return;
  warned_ = true;
  Log::Warning(text);
}

// Leaves device_ null on every early return, and the rest of the class takes that as running
// without sound. Device is created only once the context is current, so its destructor never meets
// a half-opened output.
void AudioSystem::OpenDevice() {
  if (settings_.output == AudioSettings::Output::Off) return;
  const char* sdlDriver = std::getenv("SDL_AUDIODRIVER");
  const bool sdlSilent = sdlDriver && (std::string_view(sdlDriver) == "dummy" || std::string_view(sdlDriver) == "disk");
  // With no driver list for OpenAL, trying the default output would only probe sound cards that the
  // environment has said are not there (and flood stderr from ALSA).
  if (sdlSilent && settings_.deviceName.empty() && !std::getenv("ALSOFT_DRIVERS")) {
    Log::Info(std::string("Audio: output off (SDL_AUDIODRIVER=") + sdlDriver + ")");
    return;
  }
  const char* name = settings_.deviceName.empty() ? nullptr : settings_.deviceName.c_str();
  ALCdevice* dev = alcOpenDevice(name);
  if (!dev) {
    WarnOnce("Audio: no output device" + (name ? " '" + settings_.deviceName + "'" : std::string()) +
             ", sound is off");
    return;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    WarnOnce("Audio: cannot create an OpenAL context, sound is off");
    return;
  }
  device_ = std::make_unique<Device>();
  device_->device = dev;
  device_->context = ctx;
  alListener3f(AL_POSITION, 0, 0, 0);
  alListenerf(AL_GAIN, 1.f);
  // Reads and so clears the error flag; an error left from setup would otherwise be blamed on the
  // first buffer.
  alGetError();
}

std::string AudioSystem::DeviceName() const {
  if (!device_) return {};
  const ALCchar* s = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
  return s ? s : "";
}

// Returns 0 only when there is nothing to play. Without a device, buffer or source the voice is
// still registered and timed, so callers see it play and end as usual.
VoiceId AudioSystem::Start(const VoiceParams& params) {
  // Turning away empty clips also keeps the length above zero for the fmod in Advance.
  if (!params.clip || params.clip->FrameCount() == 0) return 0;
  Voice v{params};
  v.params.pitch = ClampPitch(params.pitch);
  v.params.gain = ClampVolume(params.gain);
  if (device_) {
    device_->Bind();
    const ALuint buffer = device_->BufferFor(params.clip);
    const ALuint src = buffer ? device_->TakeSource(settings_.maxDeviceSources) : 0;
    if (src) {
      v.source = src;
      alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
      alSourcei(src, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
      alSourcef(src, AL_PITCH, v.params.pitch);
      // The default maximum gain is 1, which would cut off louder voices; this allows
      // amplification up to 4.
      alSourcef(src, AL_MAX_GAIN, 4.f);
      // Not positional: the game is seen from the side and mixes everything at the listener.
      alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(src, AL_POSITION, 0, 0, 0);
      ApplyGain(v);
      alSourcePlay(src);
      if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%x", static_cast<unsigned>(err));
        WarnOnce(std::string("Audio: OpenAL error ") + code + " starting '" + params.clip->Name() + "'");
      }
    }
  }
  const VoiceId id = nextId_++;
  voices_.emplace(id, std::move(v));
  return id;
}

// Zeroes the source so that a second call cannot put the same one into the pool twice.
void AudioSystem::Release(Voice& v) {
  if (v.source && device_) {
    device_->Bind();
    device_->GiveBack(v.source);
  }
  v.source = 0;
}

void AudioSystem::Stop(VoiceId id) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Release(it->second);
  voices_.erase(it);
}

void AudioSystem::StopAll() {
  for (auto& [id, v] : voices_) Release(v);
  voices_.clear();
}

void AudioSystem::SetPaused(VoiceId id, bool paused) {
  auto it = voices_.find(id);
  // The unchanged case must return early: alSourcePlay on a source already playing would start it
  // again from the beginning.
  if (it == voices_.end() || it->second.paused == paused) return;
  Voice& v = it->second;
  v.paused = paused;
  if (v.source && device_) {
    device_->Bind();
    if (paused)
      alSourcePause(v.source);
    else
      alSourcePlay(v.source);
  }
}

// The three volumes multiply: gain 0.5, group 0.8 and master 0.5 give 0.2.
float AudioSystem::EffectiveGain(const Voice& v) const {
  return v.params.gain * groupVolume_[GroupIndex(v.params.group)] * master_;
}

void AudioSystem::ApplyGain(const Voice& v) {
  if (!v.source || !device_) return;
  device_->Bind();
  alSourcef(v.source, AL_GAIN, EffectiveGain(v));
}

void AudioSystem::SetGain(VoiceId id, float gain) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  it->second.params.gain = ClampVolume(gain);
  ApplyGain(it->second);
}

void AudioSystem::SetPitch(VoiceId id, float pitch) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  v.params.pitch = ClampPitch(pitch);
  if (v.source && device_) {
    device_->Bind();
    alSourcef(v.source, AL_PITCH, v.params.pitch);
  }
}

// Turning the loop off lets the current pass run out, because Advance has kept the time wrapped
// within the clip.
void AudioSystem::SetLoop(VoiceId id, bool loop) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  v.params.loop = loop;
  if (v.source && device_) {
    device_->Bind();
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

// Answers from the voice table, not the driver, so a silent voice counts as playing until its
// clock runs out.
bool AudioSystem::IsPlaying(VoiceId id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && !it->second.paused;
}

bool AudioSystem::IsPaused(VoiceId id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && it->second.paused;
}

float AudioSystem::PlaybackTime(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0.f : static_cast<float>(it->second.time);
}

float AudioSystem::Pitch(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0.f : it->second.params.pitch;
}

float AudioSystem::Gain(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0.f : EffectiveGain(it->second);
}

// Reads the gain back from OpenAL; -1 means the voice is unknown or has no source.
float AudioSystem::DeviceGain(VoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end() || !it->second.source || !device_) return -1.f;
  device_->Bind();
  ALfloat gain = -1.f;
  alGetSourcef(it->second.source, AL_GAIN, &gain);
  return gain;
}

// Stored as well as applied, so voices started later in the group use it too.
void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
  groupVolume_[GroupIndex(group)] = ClampVolume(volume);
  for (auto& [id, v] : voices_)
    if (v.params.group == group) ApplyGain(v);
}

float AudioSystem::GroupVolume(AudioGroup group) const { return groupVolume_[GroupIndex(group)]; }

void AudioSystem::SetMasterVolume(float volume) {
  master_ = ClampVolume(volume);
  for (auto& [id, v] : voices_) ApplyGain(v);
}

// A voice's clock runs at its pitch: 0.5 s at pitch 2 adds 1 s. A looping voice wraps (5 s in a 2
// s clip becomes 1 s), others are removed at the end. Negative time counts as zero.
void AudioSystem::Advance(float realSeconds) {
  const double dt = std::max(0.f, realSeconds);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) v.time += dt * v.params.pitch;
    const double length = v.params.clip->Length();
    if (v.params.loop) {
      if (v.time >= length) v.time = std::fmod(v.time, length);
    } else if (v.time >= length) {
      // The source must be handed back before the erase, which drops the only record of it.
      Release(v);
      it = voices_.erase(it);
      continue;
    }
    ++it;
  }
  if (device_ && ++device_->framesSincePurge >= kPurgeEveryFrames) {
    device_->framesSincePurge = 0;
    device_->Bind();
    device_->PurgeBuffers();
  }
}

// Uses unscaled time, so slowing or stopping the game clock does not stretch the voices.
void AudioSystem::FrameBegin(World& world) { Advance(world.GetTime().unscaledDeltaTime); }

// Asks the driver for each source's real state, so unlike IsPlaying it leaves out silent voices.
size_t AudioSystem::DeviceSourcesPlaying() const {
  if (!device_) return 0;
  device_->Bind();
  size_t n = 0;
  for (const auto& [id, v] : voices_) {
    if (!v.source) continue;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    n += state == AL_PLAYING;
  }
  return n;
}

size_t AudioSystem::DeviceBufferCount() const { return device_ ? device_->buffers.size() : 0; }

}  // namespace engine
