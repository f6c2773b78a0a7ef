/*
 * Turns WAV, Ogg Vorbis or raw samples into 16-bit interleaved clips, and writes clips back as
 * WAV. Load picks a decoder by the first bytes; both decoders and FromFloat end in FromPcm, the
 * one place that checks the layout and constructs the clip. Failures log an error and give null,
 * so callers must test the result. Multi-byte fields are read and written byte by byte, which
 * keeps the code independent of the machine's byte order.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Atomic so that clips made on different threads still get distinct ids; counting starts at 1.
std::atomic<uint64_t> g_nextClipId{1};

// The top byte is cast to unsigned first, because shifting a promoted int into its sign bit is a
// trap for values of 0x80 and above.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Scaling by 32767 keeps the range symmetric: 1 gives 32767 and -1 gives -32767. The clamp does
// not remove NaN, so DecodeWav replaces non-finite samples before calling this.
int16_t FloatToPcm(float v) {
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<int16_t>(std::lround(v * 32767.f));
}

void Complain(const std::string& name, const std::string& why) { Log::Error("Audio clip '" + name + "': " + why); }
// Returning nullptr_t lets a caller log and return a null clip in one statement.
std::nullptr_t Reject(const std::string& name, const std::string& why) {
  Complain(name, why);
  return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)),
      id_(g_nextClipId++) {}

// The channel check must come first: it keeps the modulo below from dividing by zero. The name is
// moved only in the last line, as the rejections still need it.
std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, int sampleRate, int channels,
                                              std::vector<int16_t> samples) {
  if (channels != 1 && channels != 2) return Reject(name, "only mono and stereo are supported");
  if (sampleRate < 1000 || sampleRate > 192000) return Reject(name, "sample rate out of range");
  if (samples.size() % static_cast<size_t>(channels) != 0)
    return Reject(name, "sample count is not a whole number of frames");
  // The constructor is private, so std::make_shared cannot reach it.
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, std::span<const float> mono) {
  std::vector<int16_t> pcm(mono.size());
  std::transform(mono.begin(), mono.end(), pcm.begin(), FloatToPcm);
  return FromPcm(std::move(name), sampleRate, 1, std::move(pcm));
}

// Walks the chunk list, remembering the format fields and where the samples lie, and converts only
// afterwards, so the two chunks may come in either order. Unknown chunks are skipped by their
// stated size.
std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::span<const uint8_t> b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return Reject(name, "not a RIFF/WAVE file");
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + pos;
    size_t size = Le32(chunk + 4);
    size_t body = pos + 8;
    size_t avail = b.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Both the stated size and the bytes really present must cover the 16 bytes read below.
      if (size < 16 || avail < 16) return Reject(name, "short fmt chunk");
      format = Le16(chunk + 8);
      channels = Le16(chunk + 10);
      rate = static_cast<int>(Le32(chunk + 12));
      bits = Le16(chunk + 22);
      // The real format code is the first two bytes of the sub-format field, 24 bytes into the
      // chunk body, hence chunk + 32.
      if (format == 0xFFFE && size >= 40 && avail >= 40) format = Le16(chunk + 32);  // extensible: sub-format
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = std::min(size, avail);  // tolerate a truncated last chunk
    }
    // A chunk of 5 bytes advances by 6. A size past the end of the file ends the loop.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!format) return Reject(name, "no fmt chunk");
  if (!data) return Reject(name, "no data chunk");
  if (channels != 1 && channels != 2) return Reject(name, "only mono and stereo are supported");
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) return Reject(name, "unsupported sample format");

  const size_t bytesPer = static_cast<size_t>(bits / 8);
  // Drops an incomplete last frame: 10 bytes of 16-bit stereo are 5 samples, 5 / 2 * 2 = 4, so two
  // whole frames remain.
  const size_t count = dataSize / bytesPer / static_cast<size_t>(channels) * static_cast<size_t>(channels);
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = data + i * bytesPer;
    if (flt) {
      float f;
      uint32_t u = Le32(s);
      std::memcpy(&f, &u, 4);
      out[i] = FloatToPcm(std::isfinite(f) ? f : 0.f);
    } else if (bits == 8) {
      // Centres on zero before scaling: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      out[i] = static_cast<int16_t>((s[0] - 128) << 8);  // 8-bit WAV is unsigned
    } else {
      // Keep the top 16 bits of a little-endian signed sample.
      out[i] = static_cast<int16_t>(s[bytesPer - 2] | s[bytesPer - 1] << 8);
    }
  }
  return FromPcm(std::move(name), rate, channels, std::move(out));
}

// The decoder allocates the output with malloc, so it is copied into a vector and released with
// free on both paths. Streams with more than two channels decode here but are turned down by
// FromPcm.
std::shared_ptr<AudioClip> AudioClip::DecodeOgg(std::string name, std::span<const uint8_t> bytes) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
  if (frames < 0 || !out) {
    std::free(out);
    return Reject(name, "not a readable Ogg Vorbis stream");
  }
  std::vector<int16_t> pcm(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(out);
  return FromPcm(std::move(name), rate, channels, std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Reject(path, "cannot open file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The clip is named after the bare file: "sfx/shot.wav" gives "shot". Without a slash npos + 1
  // wraps to 0 and the whole path is kept; without a dot nothing is cut off.
  std::string name = path.substr(path.find_last_of('/') + 1);
  name = name.substr(0, name.find_last_of('.'));
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(std::move(name), bytes);
  return DecodeWav(std::move(name), bytes);
}

// The header is 44 bytes: 12 for RIFF/WAVE, 24 for the fmt chunk and 8 for the data chunk's head.
// The helper lambdas advance p, so the order of the calls is the file layout.
std::vector<uint8_t> AudioClip::EncodeWav() const {
  const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
  std::vector<uint8_t> out(44 + dataBytes);
  uint8_t* p = out.data();
  auto tag = [&](const char* t) { std::memcpy(p, t, 4), p += 4; };
  auto u32 = [&](uint32_t v) { Store32(p, v), p += 4; };
  auto u16 = [&](uint16_t v) { Store16(p, v), p += 2; };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the samples.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels_));
  u32(static_cast<uint32_t>(sampleRate_));
  // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  u32(static_cast<uint32_t>(sampleRate_ * channels_ * 2));
  u16(static_cast<uint16_t>(channels_ * 2));
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples_) u16(static_cast<uint16_t>(s));
  return out;
}

bool AudioClip::SaveWav(const std::string& path) const {
  std::vector<uint8_t> bytes = EncodeWav();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends up here, since it leaves the stream in a failed state.
  if (out.good()) return true;
  Complain(name_, "cannot write " + path);
  return false;
}

}  // namespace engine
