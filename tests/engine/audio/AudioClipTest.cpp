/*
 * Checks how AudioClip turns WAV, Ogg and raw PCM input into interleaved 16-bit samples and writes
 * them back as WAV. WavBuilder assembles small files in memory, so a case can vary a single format
 * detail or leave out a chunk. Input that cannot be used must give an empty result and one logged
 * error, which LogCapture counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A RIFF/WAVE file from its parts, so each case states only what differs.
struct WavBuilder {
  // Holds everything after the WAVE tag, in the order of the calls, so a case can also place
  // chunks in an unusual order.
  std::vector<uint8_t> chunks;
  void U16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(v & 0xff), b.push_back(v >> 8); }
  void U32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // The size field counts only the body, not the pad byte. A 3-byte body is stored as 4 + 4 + 3 +
  // 1 = 12 bytes with a size of 3, and a reader that skips just 3 would miss the next tag.
  WavBuilder& Chunk(const char* tag, const std::vector<uint8_t>& body) {
    chunks.insert(chunks.end(), tag, tag + 4);
    U32(chunks, static_cast<uint32_t>(body.size()));
    chunks.insert(chunks.end(), body.begin(), body.end());
    if (body.size() & 1) chunks.push_back(0);
    return *this;
  }
  // The plain form is 16 bytes. The extensible form puts 0xFFFE in the format field and adds a
  // 22-byte extension: 2 for the valid bits, 4 for the channel mask and 16 for the sub-format
  // GUID, which holds the real code.
  WavBuilder& Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false) {
    std::vector<uint8_t> b;
    U16(b, extensible ? 0xFFFE : format);
    U16(b, channels);
    U32(b, rate);
    U32(b, rate * channels * bits / 8);
    U16(b, static_cast<uint16_t>(channels * bits / 8));
    U16(b, bits);
    if (extensible) {
      U16(b, 22);
      U16(b, bits);
      U32(b, 0);
      U16(b, format);  // first two bytes of the sub-format GUID carry the format code
      for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    return Chunk("fmt ", b);
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size covers the WAVE tag and the chunks, but not the 8 bytes of the RIFF tag and
    // the size itself.
    const uint32_t size = static_cast<uint32_t>(chunks.size() + 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
  }
};

std::vector<uint8_t> FloatBytes(std::initializer_list<float> v) {
  std::vector<uint8_t> b;
  for (float f : v) {
    uint32_t u;
    // Copying the bits gives the float's raw pattern, which is then written low byte first as WAV
    // requires.
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  return b;
}

// Samples are interleaved, so each one is compared with the one a whole frame earlier: for channel
// 1 of 2, index 3 with 1, then 5 with 3. Zero counts as positive, and fewer than two frames give
// 0.
int ZeroCrossings(const std::vector<int16_t>& s, int channels, int channel) {
  int n = 0;
  for (size_t i = channel + channels; i < s.size(); i += channels) n += (s[i - channels] < 0) != (s[i] < 0);
  return n;
}

}  // namespace

TEST(AudioClipTest, WavEncodeDecodeRoundTrip) {
  // Six stereo samples make 3 frames. Both 16-bit extremes are included, to show that the round
  // trip neither clips nor rescales.
  auto clip = AudioClip::FromPcm("pair", 32000, 2, {0, 1, -1, 32767, -32768, 1234});
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->FrameCount(), 3u);
  EXPECT_FLOAT_EQ(clip->Length(), 3.f / 32000.f);
  auto back = AudioClip::DecodeWav("back", clip->EncodeWav());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->SampleRate(), 32000);
  EXPECT_EQ(back->Channels(), 2);
  EXPECT_EQ(back->Samples(), clip->Samples());
  EXPECT_NE(back->Id(), clip->Id());
}

TEST(AudioClipTest, WavSampleFormatsConvertTo16Bit) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int channels;
    std::vector<int16_t> want;
  };
  // 8-bit samples are centred on 0x80, so 0xFF becomes 127 * 256 and 0x00 becomes -32768. For 24
  // bits the lowest byte is dropped, turning 0x123411 into 0x1234. Floats are scaled by 32767 and
  // rounded, so 0.5 gives 16384, while 2.0 is held at 32767.
  const std::vector<Case> cases = {
      {"8-bit unsigned", WavBuilder().Fmt(1, 1, 8000, 8).Chunk("data", {0x80, 0xFF, 0x00}).Bytes(), 1, {0, 127 << 8, -32768}},
      {"24-bit keeps the top bits", WavBuilder().Fmt(1, 1, 8000, 24).Chunk("data", {0x11, 0x34, 0x12, 0x00, 0x00, 0x80}).Bytes(), 1,
       {0x1234, -32768}},
      {"32-bit float, clipped", WavBuilder().Fmt(3, 1, 8000, 32).Chunk("data", FloatBytes({0.5f, -1.f, 2.f})).Bytes(), 1,
       {16384, -32767, 32767}},
      {"extensible 16-bit stereo", WavBuilder().Fmt(1, 2, 8000, 16, true).Chunk("data", {0x01, 0x00, 0xFF, 0xFF}).Bytes(), 2,
       {1, -1}},
      // An odd-sized chunk before the data is padded to an even size.
      {"padded odd chunk first", WavBuilder().Chunk("LIST", {1, 2, 3}).Fmt(1, 1, 8000, 16).Chunk("data", {0x10, 0x00}).Bytes(), 1,
       {16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::DecodeWav(c.name, c.file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->SampleRate(), 8000);
    EXPECT_EQ(clip->Samples(), c.want);
  }
}

TEST(AudioClipTest, BadInputIsRejectedWithOneErrorLine) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // The first three files are broken in structure; the last three are well formed but use a
  // channel count, bit depth or format code that the decoder does not take.
  const std::vector<Case> cases = {
      {"not riff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no data chunk", WavBuilder().Fmt(1, 1, 8000, 16).Bytes()},
      {"no fmt chunk", WavBuilder().Chunk("data", {0, 0}).Bytes()},
      {"three channels", WavBuilder().Fmt(1, 3, 8000, 16).Chunk("data", {0, 0, 0, 0, 0, 0}).Bytes()},
      {"12-bit", WavBuilder().Fmt(1, 1, 8000, 12).Chunk("data", {0, 0}).Bytes()},
      {"a-law", WavBuilder().Fmt(6, 1, 8000, 8).Chunk("data", {0}).Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case keeps the expected count at exactly one.
    LogCapture log;
    EXPECT_FALSE(AudioClip::DecodeWav(c.name, c.file));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  LogCapture log;
  EXPECT_FALSE(AudioClip::DecodeOgg("junk", std::vector<uint8_t>{'O', 'g', 'g', 'S', 1, 2, 3}));
  // Three samples cannot be split into whole stereo frames.
  EXPECT_FALSE(AudioClip::FromPcm("odd stereo", 8000, 2, {1, 2, 3}));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(AudioClipTest, OggFixtureDecodesBothChannelsInOrder) {
  // Left 441 Hz, right 1102.5 Hz, 0.25 s at 22050 Hz (scripts/make_test_ogg.py).
  auto clip = AudioClip::Load("tests/engine/audio/data/tones.ogg");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "tones");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->SampleRate(), 22050);
  EXPECT_NEAR(clip->Length(), 0.25f, 0.01f);
  // Two zero crossings per cycle.
  EXPECT_NEAR(ZeroCrossings(clip->Samples(), 2, 0), 2 * 441 * 0.25, 6);
  // The right channel should cross zero about 551 times and the left about 220, so swapped
  // channels would fail both checks despite the tolerance of 6.
  EXPECT_NEAR(ZeroCrossings(clip->Samples(), 2, 1), 2 * 1102.5 * 0.25, 6);
}

TEST(AudioClipTest, LoadTellsFormatsByContentAndReportsMissingFiles) {
  const std::string dir = testing::TempDir();
  auto clip = AudioClip::FromPcm("x", 11025, 1, {5, -5, 7});
  // A .ogg name holding WAV data still loads: the content decides.
  const std::string path = dir + "/misnamed.ogg";
  ASSERT_TRUE(clip->SaveWav(path));
  auto back = AudioClip::Load(path);
  ASSERT_TRUE(back);
  // The clip is named after the file, without its directory and extension.
  EXPECT_EQ(back->Name(), "misnamed");
  EXPECT_EQ(back->Samples(), clip->Samples());
  std::filesystem::remove(path);

  LogCapture log;
  EXPECT_FALSE(AudioClip::Load(dir + "/nothing-here.wav"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // Saving does not create the missing directory; it returns false and adds the second error to
  // the same capture.
  EXPECT_FALSE(clip->SaveWav(dir + "/no-such-dir/x.wav"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}
