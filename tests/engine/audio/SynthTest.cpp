/*
 * Checks the synthesis building blocks on small buffers whose results can be worked out by hand or
 * measured: mixing with and without wrap, oscillator frequency, note envelope, normalising and
 * note numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"

using namespace engine::synth;

TEST(SynthTest, WrappedMixContinuesAtTheStart) {
  Buffer loop(10, 0.f);
  const Buffer note = {1, 2, 3, 4};
  // The note starts at frame 8 of 10, so its first two samples land on 8 and 9 and the other two
  // wrap to 0 and 1, all halved.
  MixInto(loop, note, 8, 0.5f, true);
  EXPECT_FLOAT_EQ(loop[8], 0.5f);
  EXPECT_FLOAT_EQ(loop[9], 1.f);
  EXPECT_FLOAT_EQ(loop[0], 1.5f);
  EXPECT_FLOAT_EQ(loop[1], 2.f);
  Buffer cut(10, 0.f);
  MixInto(cut, note, 8);
  EXPECT_FLOAT_EQ(cut[0], 0.f);
}

TEST(SynthTest, OscillatorsHitTheirFrequency) {
  for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square}) {
    SCOPED_TRACE(static_cast<int>(w));
    Osc osc(w, 0.1);  // off the wrap point, so crossings are not doubled at the start
    Buffer b(kSampleRate);
    for (float& s : b) s = osc.Next(220);
    // Skip the triangle's settling time, then count upward zero crossings over the rest.
    int up = 0;
    for (size_t i = kSampleRate / 10 + 1; i < b.size(); ++i) up += b[i - 1] < 0 && b[i] >= 0;
    // Counting starts after 0.1 s, which leaves 0.9 s: 220 × 0.9 = 198 crossings.
    EXPECT_NEAR(up, 220 * 0.9, 2);
    EXPECT_LE(Peak(b), 1.1f);
  }
}

TEST(SynthTest, NoteEnvelopeAndNormalize) {
  Note n;
  n.hz = 440;
  n.length = 0.2;
  n.decay = 0.05;
  Buffer b = Render(n);
  EXPECT_EQ(b.size(), Frames(0.2));
  EXPECT_NEAR(b.back(), 0.f, 1e-3f);  // released to silence
  EXPECT_GT(Peak(Buffer(b.begin(), b.begin() + Frames(0.02))), 5 * Peak(Buffer(b.end() - Frames(0.05), b.end())));
  Normalize(b, 0.5f);
  EXPECT_FLOAT_EQ(Peak(b), 0.5f);
  Buffer silent(100, 0.f);
  // Silence has a peak of 0, so there is no finite factor to scale it by; it must stay silent.
  Normalize(silent, 1);
  EXPECT_FLOAT_EQ(Peak(silent), 0.f);
  EXPECT_NEAR(NoteHz(69), 440, 1e-9);
  // Twelve semitones up is one octave, which doubles the frequency.
  EXPECT_NEAR(NoteHz(81), 880, 1e-9);
}
