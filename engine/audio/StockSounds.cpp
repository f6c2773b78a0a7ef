/*
 * Builds clips from oscillators, seeded noise and filters, then looks them up, writes them out and
 * caches them. A recipe layers its parts in a float buffer, shapes the sum, and passes it to
 * Finish, which sets the peak and makes the clip. Looping recipes also pass through BlockDc, whose
 * filter is run so that the loop point stays continuous. The table kStock binds names to recipes,
 * and lookup, export and the in-memory fallback of the loader go through it. Noise seeds are
 * constants, so a recipe gives the same samples on each call.
 */
#include "engine/audio/StockSounds.h"

#include <map>

#include "engine/core/SafeFile.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
using namespace synth;

double T(size_t i) { return static_cast<double>(i) / kSampleRate; }

// Normalizing comes last because clipping, fading and filtering change the peak. It works on the
// by-value copy, so the caller's buffer is left alone unless it was moved in.
AudioClipPtr Finish(const char* name, Buffer b, float peak) {
  Normalize(b, peak);
  return AudioClip::FromFloat(name, kSampleRate, b);
}

// Saturates sample by sample with no memory, so a seamless loop stays seamless. Quiet parts gain
// most: with drive 2.5 an input of 0.1 becomes about 0.25, while 1 stays 1.
void Clip(Buffer& b, float drive) {
  for (float& s : b) s = SoftClip(s, drive);
}

// Runs a stateful filter over a loop twice and keeps the second pass, so the filter's state at the
// start equals its state at the end and the loop has no seam.
template <class F>
Buffer FilterLoop(const Buffer& in, F f) {
  Buffer out(in.size());
  // Both passes must use the same f, because the state left by the first is what the second starts
  // from. This hides the seam only if the filter settles within one loop length.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < in.size(); ++i) {
      const float y = f(in[i]);
      if (pass == 1) out[i] = y;
    }
  return out;
}

// Removes the small offset that mixing many notes leaves, keeping the loop seamless.
Buffer BlockDc(const Buffer& b) {
  // The 20 Hz cutoff lies under the lowest bass note of the music loops, MIDI 29 at about 43.7 Hz.
  OnePole dc;
  return FilterLoop(b, [&](float x) { return dc.High(x, 20); });
}

// ---- percussion shared by the music loops

Buffer Kick(uint32_t seed) {
  Buffer b(Frames(0.3));
  // The oscillator accumulates phase, so a gliding pitch stays continuous. Computing sin(hz * t)
  // with a changing hz would sweep at the wrong rate.
  Osc o(Wave::Sine);
  Noise n(seed);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    // Pitch drops from 115 Hz towards 45 Hz and is near 71 Hz after 30 ms. The noise term dies
    // within a few milliseconds and only adds the click of the beater.
    b[i] = static_cast<float>(o.Next(45 + 70 * std::exp(-t / 0.03)) * std::exp(-t / 0.09) +
                              0.2 * n.Next() * std::exp(-t / 0.002));
  }
  FadeOut(b, 0.02);
  return b;
}

// Band-passed noise makes the rattle and decays half as fast as the 190 Hz triangle body, so the
// noise is what rings on.
Buffer Snare(uint32_t seed) {
  Buffer b(Frames(0.25));
  Osc o(Wave::Triangle);
  Noise n(seed);
  Biquad bp;
  bp.Set(Biquad::Kind::BandPass, 2200, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    b[i] = static_cast<float>(2.2 * bp.Process(n.Next()) * std::exp(-t / 0.06) +
                              0.5 * o.Next(190) * std::exp(-t / 0.03));
  }
  FadeOut(b, 0.02);
  return b;
}

Buffer Hat(uint32_t seed) {
  Buffer b(Frames(0.06));
  Noise n(seed);
  OnePole lp;
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(lp.High(n.Next(), 7000) * std::exp(-T(i) / 0.015));
  FadeOut(b, 0.01);
  return b;
}

// Fills in a synth note and renders it. A lowPass of 0 leaves the filter out, and a huge decay
// such as 1e9 holds the level flat.
Buffer Tone(int midi, double length, Wave wave, double decay, double lowPass, double attack = 0.005,
            double vibratoHz = 0, double vibratoDepth = 0) {
  Note n;
  n.hz = NoteHz(midi);
  n.length = length;
  n.wave = wave;
  n.decay = decay;
  n.lowPassHz = lowPass;
  n.attack = attack;
  // Capping the release at a quarter of the length keeps short notes from being all fade: a 0.08 s
  // note releases over 0.02 s, not 0.03 s.
  n.release = std::min(0.03, length / 4);
  n.vibratoHz = vibratoHz;
  n.vibratoDepth = vibratoDepth;
  return Render(n);
}

// ---- effects

AudioClipPtr EngineDrone() {
  // Every frequency is a whole number of cycles in the 2 s loop, so it repeats without a seam.
  const double length = 2.0;
  const size_t count = Frames(length);
  Noise nz(7);
  Buffer noise(count);
  for (float& s : noise) s = nz.Next();
  Biquad lpNoise;
  lpNoise.Set(Biquad::Kind::LowPass, 320, 0.7);
  // The raw noise may loop as it is, since its samples are unrelated, but a filter started from
  // rest would make the first samples differ from what follows the last ones.
  noise = FilterLoop(noise, [&](float x) { return lpNoise.Process(x); });
  Buffer b(count);
  for (size_t i = 0; i < count; ++i) {
    const double t = T(i);
    double x = 0;
    // Over 2 s the 40 Hz series completes 80 cycles and the 40.5 Hz series below 81, so their
    // fundamentals beat exactly once per loop. Any new frequency here must be a multiple of 0.5
    // Hz. The phase offset per harmonic keeps the partials from peaking together.
    for (int h = 1; h <= 14; ++h) x += std::sin(kTwoPi * h * 40.0 * t + 0.7 * h) / h * (h % 2 ? 1.0 : 0.6);
    for (int h = 1; h <= 6; ++h) x += 0.5 * std::sin(kTwoPi * h * 40.5 * t) / h;  // slow beating
    // Swings the level between 0.65 and 1 twenty times a second, 40 whole cycles per loop.
    const double blades = 1.0 - 0.35 * (0.5 + 0.5 * std::cos(kTwoPi * 20.0 * t));
    b[i] = static_cast<float>(blades * (0.45 * x + 2.5 * noise[i]));
  }
  // Clipping adds upper harmonics, so the low-pass has to come after it to take the edge off.
  Clip(b, 1.8f);
  Biquad lp;
  lp.Set(Biquad::Kind::LowPass, 1400, 0.7);
  b = FilterLoop(b, [&](float x) { return lp.Process(x); });
  return Finish("engine_drone", BlockDc(b), 0.7f);
}

AudioClipPtr GunBurst() {
  Buffer b(Frames(0.45));
  // Shots start 90 ms apart but last 120 ms, so neighbours overlap by 30 ms. The last runs from
  // 0.27 to 0.39 s and fits the 0.45 s buffer.
  for (int k = 0; k < 4; ++k) {
    Buffer shot(Frames(0.12));
    // A separate seed and a band centre rising from 1700 to 2150 Hz keep the four shots from
    // sounding like one sample repeated.
    Noise nz(11 + k);
    Biquad bp;
    bp.Set(Biquad::Kind::BandPass, 1700 + 150 * k, 0.8);
    Osc thump(Wave::Sine);
    for (size_t i = 0; i < shot.size(); ++i) {
      const double t = T(i);
      const float n = nz.Next();
      shot[i] = static_cast<float>(0.6 * n * std::exp(-t / 0.004) + 2.5 * bp.Process(n) * std::exp(-t / 0.025) +
                                   0.9 * thump.Next(55 + 150 * std::exp(-t / 0.03)) * std::exp(-t / 0.035));
    }
    FadeOut(shot, 0.01);
    MixInto(b, shot, Frames(0.09 * k), k == 0 ? 1.f : 0.9f);
  }
  Clip(b, 2.f);
  FadeOut(b, 0.01);
  return Finish("gun_burst", std::move(b), 0.9f);
}

AudioClipPtr Cannon() {
  Buffer b(Frames(1.0));
  Noise nz(21);
  Osc boom(Wave::Sine);
  Biquad lp;
  lp.Set(Biquad::Kind::LowPass, 900, 0.7);
  OnePole hp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    const float n = nz.Next();
    // The boom falls from 95 towards 35 Hz and outlasts the other layers: its decay constant is
    // 220 ms, against 10 ms for the high-passed crack and 150 ms for the low-passed body.
    const double boomS = boom.Next(35 + 60 * std::exp(-t / 0.08)) * std::min(1.0, t / 0.004) * std::exp(-t / 0.22);
    b[i] = static_cast<float>(1.2 * boomS + 0.5 * hp.High(n, 2000) * std::exp(-t / 0.01) +
                              1.5 * lp.Process(n) * std::exp(-t / 0.15));
  }
  Clip(b, 2.5f);
  FadeOut(b, 0.05);
  return Finish("cannon", std::move(b), 0.92f);
}

AudioClipPtr Explosion() {
  Buffer b(Frames(2.4));
  Noise nz(31), rumbleNoise(32), crackleNoise(33);
  Biquad lp, rumbleLp, crackleLp;
  rumbleLp.Set(Biquad::Kind::LowPass, 120, 0.7);
  crackleLp.Set(Biquad::Kind::LowPass, 2500, 0.7);
  float crackle = 0, crackleSign = 1;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    // The cutoff sinks from 3650 towards 150 Hz so the blast darkens as it fades. Coefficients are
    // refreshed every 64 samples to save the trigonometry; Set keeps the filter's history, so the
    // sound runs on across each change.
    if (i % 64 == 0) lp.Set(Biquad::Kind::LowPass, 150 + 3500 * std::exp(-t / 0.25), 0.7);
    const float n = nz.Next();
    const double body = lp.Process(n) * std::min(1.0, t / 0.006) * std::exp(-t / 0.55);
    const double rumble = rumbleLp.Process(rumbleNoise.Next()) * std::min(1.0, t / 0.03) * std::exp(-t / 0.9);
    // Sparse pops of debris, thinning out as the blast dies.
    if ((crackleNoise.Next() + 1) * 0.5 < 0.0015 * std::exp(-t / 0.4)) {
      // A pop restarts the crackle envelope at full level. The sign flips each time because the
      // noise it multiplies is made non-negative, and pops of one sign would push the signal to
      // one side.
      crackle = 1;
      crackleSign = -crackleSign;
    }
    // Halves the envelope about every 138 samples.
    crackle *= 0.995f;
    b[i] = static_cast<float>(1.4 * body + 3.0 * rumble + 0.8 * n * std::exp(-t / 0.012) +
                              0.6 * crackleLp.Process(crackle * crackleSign * std::fabs(n)));
  }
  Clip(b, 2.2f);
  FadeOut(b, 0.2);
  return Finish("explosion", std::move(b), 0.92f);
}

AudioClipPtr BombWhistle() {
  const double length = 1.8;
  Buffer b(Frames(length));
  Osc o(Wave::Sine), o2(Wave::Sine);
  Noise nz(41);
  Biquad bp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i), u = t / length;
    // The fall is geometric, so equal times cover equal musical intervals: halfway through, the
    // pitch is about 975 Hz rather than the arithmetic middle of 1200. The sine factor adds a 1.2
    // percent wobble at 6 Hz.
    const double hz = 1900 * std::pow(500.0 / 1900.0, u) * (1 + 0.012 * std::sin(kTwoPi * 6 * t));
    // The narrow band follows the whistle's pitch, so the noise sounds like air around the tone
    // and not like a separate hiss.
    if (i % 64 == 0) bp.Set(Biquad::Kind::BandPass, hz, 8);
    const double amp = std::min(1.0, t / 0.2) * (0.6 + 0.4 * u);
    b[i] = static_cast<float>(amp * (o.Next(hz) + 0.12 * o2.Next(2 * hz) + 0.25 * bp.Process(nz.Next())));
  }
  FadeOut(b, 0.08);
  return Finish("bomb_whistle", std::move(b), 0.8f);
}

AudioClipPtr MissileLaunch() {
  Buffer b(Frames(1.5));
  Noise nz(51);
  Biquad bp;
  OnePole lp;
  Osc whine(Wave::Saw), pop(Wave::Sine);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    if (i % 64 == 0) bp.Set(Biquad::Kind::BandPass, 400 + 2200 * (1 - std::exp(-t / 0.4)), 0.9);
    const float n = nz.Next();
    // Rises in 40 ms, holds until 0.5 s, then decays. Both branches equal 1 at 0.5 s, so there is
    // no step; by 0.95 s the level is about 0.37.
    const double env = std::min(1.0, t / 0.04) * (t < 0.5 ? 1.0 : std::exp(-(t - 0.5) / 0.45));
    const double roar = 2.0 * bp.Process(n) * env + 0.8 * lp.Low(n, 250) * env;
    const double popS = pop.Next(40 + 90 * std::exp(-t / 0.05)) * std::exp(-t / 0.06);
    const double whineS = 0.08 * whine.Next(300 + 600 * (1 - std::exp(-t / 0.5))) * env;
    b[i] = static_cast<float>(roar + popS + 0.7 * n * std::exp(-t / 0.006) + whineS);
  }
  Clip(b, 1.8f);
  FadeOut(b, 0.1);
  return Finish("missile_launch", std::move(b), 0.9f);
}

AudioClipPtr Hit() {
  struct Partial {
    double hz, gain, decay;
  };
  // Inharmonic partials make it ring like struck metal.
  const std::array<Partial, 5> partials{{{523, 1.0, 0.05}, {1187, 0.6, 0.035}, {1843, 0.45, 0.025},
                                         {2630, 0.3, 0.018}, {3510, 0.2, 0.012}}};
  Buffer b(Frames(0.2));
  Noise nz(61);
  OnePole hp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    double s = 0.6 * hp.High(nz.Next(), 3000) * std::exp(-t / 0.003);
    // Higher partials have shorter decays, so the clang starts bright and ends on the 523 Hz tone.
    for (const Partial& p : partials) s += p.gain * std::sin(kTwoPi * p.hz * t) * std::exp(-t / p.decay);
    b[i] = static_cast<float>(s);
  }
  FadeOut(b, 0.02);
  return Finish("hit", std::move(b), 0.85f);
}

AudioClipPtr Coin() {
  Buffer b(Frames(0.45));
  // The first note holds its level and releases at 0.08 s, just where the second, five semitones
  // higher, begins. The second then fills the buffer to its end at 0.45 s.
  MixInto(b, Tone(83, 0.08, Wave::Square, 1e9, 6000, 0.002), 0);
  MixInto(b, Tone(88, 0.37, Wave::Square, 0.12, 6000, 0.002), Frames(0.08));
  FadeOut(b, 0.02);
  return Finish("coin", std::move(b), 0.7f);
}

AudioClipPtr Click() {
  Buffer b(Frames(0.05));
  Noise nz(71);
  OnePole hp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = T(i);
    b[i] = static_cast<float>(std::sin(kTwoPi * 2400 * t) * std::exp(-t / 0.005) +
                              0.5 * hp.High(nz.Next(), 4000) * std::exp(-t / 0.0015));
  }
  FadeOut(b, 0.005);
  return Finish("click", std::move(b), 0.7f);
}

AudioClipPtr WinStinger() {
  Buffer b(Frames(2.4));
  const int lead[] = {72, 76, 79};
  // Three rising notes start 0.14 s apart and overlap by 20 ms. The top note, the chord and the
  // boom all land on the next step, 0.42 s, so those offsets must move together.
  for (int k = 0; k < 3; ++k) MixInto(b, Tone(lead[k], 0.16, Wave::Square, 0.2, 3500), Frames(0.14 * k), 0.5f);
  MixInto(b, Tone(84, 1.6, Wave::Square, 0.9, 3500, 0.005, 5.5, 0.006), Frames(0.42), 0.5f);
  for (int midi : {60, 64, 67}) MixInto(b, Tone(midi, 1.9, Wave::Saw, 1.2, 1200, 0.05), Frames(0.42), 0.25f);
  Buffer boom(Frames(0.6));
  Osc o(Wave::Sine);
  for (size_t i = 0; i < boom.size(); ++i)
    boom[i] = static_cast<float>(o.Next(55 + 55 * std::exp(-T(i) / 0.1)) * std::exp(-T(i) / 0.2));
  FadeOut(boom, 0.05);
  MixInto(b, boom, Frames(0.42), 0.6f);
  FadeOut(b, 0.1);
  return Finish("win_stinger", std::move(b), 0.85f);
}

AudioClipPtr LoseStinger() {
  Buffer b(Frames(2.6));
  const int notes[] = {67, 66, 65};
  // Steps down by semitones, each note doubled by a sine an octave lower. The last pair starts at
  // 1.65 s, the fourth step of 0.55 s, and ends with the buffer at 2.6 s.
  for (int k = 0; k < 3; ++k) {
    MixInto(b, Tone(notes[k], 0.5, Wave::Saw, 0.6, 900, 0.03), Frames(0.55 * k), 0.5f);
    MixInto(b, Tone(notes[k] - 12, 0.5, Wave::Sine, 0.6, 0, 0.03), Frames(0.55 * k), 0.3f);
  }
  MixInto(b, Tone(64, 0.95, Wave::Saw, 0.8, 900, 0.03, 5, 0.01), Frames(1.65), 0.5f);
  MixInto(b, Tone(52, 0.95, Wave::Sine, 0.8, 0, 0.03), Frames(1.65), 0.3f);
  FadeOut(b, 0.1);
  return Finish("lose_stinger", std::move(b), 0.8f);
}

// ---- music loops: every note is mixed with wrap-around, so tails ringing past the end sound at the
// start and the loop has no seam.

struct MelodyNote {
  // Start counted in beats from the beginning of its bar, not of the loop.
  double beat;
  int midi;
  double beats;
};

AudioClipPtr MusicMenu() {
  const double beat = 0.5;  // 120 bpm, four bars of 4/4
  Buffer b(Frames(16 * beat));
  const std::array<std::array<int, 3>, 4> chords{{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
  const std::array<std::array<MelodyNote, 3>, 4> melody{{{{{0, 76, 1.5}, {1.5, 79, 0.5}, {2, 76, 2}}},
                                                          {{{0, 72, 1.5}, {1.5, 76, 0.5}, {2, 74, 2}}},
                                                          {{{0, 72, 1}, {1, 69, 1}, {2, 72, 2}}},
                                                          {{{0, 74, 1.5}, {1.5, 71, 0.5}, {2, 67, 2}}}}};
  const int arp[] = {0, 1, 2, 1, 0, 1, 2, 1};
  // Each drum hit takes the next seed, so no two hits in the loop share the same noise.
  uint32_t seed = 100;
  for (size_t bar = 0; bar < 4; ++bar) {
    // Start of the bar in seconds; the offsets below are beats and are scaled by beat before being
    // added.
    const double at = bar * 4 * beat;
    const auto& c = chords[bar];
    for (double q : {0.0, 2.0}) MixInto(b, Tone(c[0] - 24, 0.9, Wave::Triangle, 0.5, 0), Frames(at + q * beat), 0.55f, true);
    for (int e = 0; e < 8; ++e)
      MixInto(b, Tone(c[arp[e]] + 12, 0.24, Wave::Square, 0.12, 2200), Frames(at + e * beat / 2), 0.12f, true);
    for (int midi : c) MixInto(b, Tone(midi, 4 * beat, Wave::Saw, 3, 900, 0.3), Frames(at), 0.06f, true);
    for (const MelodyNote& m : melody[bar])
      MixInto(b, Tone(m.midi, m.beats * beat, Wave::Triangle, 0.8, 0, 0.01, 5, 0.004), Frames(at + m.beat * beat), 0.35f,
              true);
    for (double q : {0.0, 2.0}) MixInto(b, Kick(seed++), Frames(at + q * beat), 0.5f, true);
    for (int e = 0; e < 4; ++e) MixInto(b, Hat(seed++), Frames(at + (e + 0.5) * beat), 0.08f, true);
  }
  Clip(b, 1.2f);
  return Finish("music_menu", BlockDc(b), 0.7f);
}

AudioClipPtr MusicBattle() {
  const double beat = 0.4;  // 150 bpm, four bars of 4/4
  Buffer b(Frames(16 * beat));
  const std::array<int, 4> roots{{62, 58, 60, 57}};
  const std::array<std::array<MelodyNote, 5>, 4> melody{{{{{0, 74, 1}, {1, 77, 0.5}, {1.5, 76, 0.5}, {2, 74, 1}, {3, 69, 1}}},
                                                          {{{0, 70, 1.5}, {1.5, 74, 0.5}, {2, 77, 1}, {3, 74, 1}, {3.5, 72, 0.5}}},
                                                          {{{0, 72, 1}, {1, 76, 0.5}, {1.5, 79, 0.5}, {2, 76, 1}, {3, 72, 1}}},
                                                          {{{0, 73, 2}, {2, 76, 1}, {3, 69, 0.5}, {3.5, 73, 0.5}, {3.75, 76, 0.25}}}}};
  uint32_t seed = 200;
  for (size_t bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * beat;
    for (int e = 0; e < 8; ++e) {
      // The bass alternates between the root two octaves down and the octave above it: 38, 50, 38
      // and so on in the first bar.
      const int midi = roots[bar] - 24 + (e % 2 ? 12 : 0);
      MixInto(b, Tone(midi, 0.18, Wave::Saw, 0.15, 500), Frames(at + e * beat / 2), 0.35f, true);
    }
    for (const MelodyNote& m : melody[bar])
      MixInto(b, Tone(m.midi, m.beats * beat, Wave::Saw, 0.9, 1800, 0.02, 6, 0.005), Frames(at + m.beat * beat), 0.2f,
              true);
    for (int q = 0; q < 4; ++q) MixInto(b, Kick(seed++), Frames(at + q * beat), 0.55f, true);
    for (int q : {1, 3}) MixInto(b, Snare(seed++), Frames(at + q * beat), 0.35f, true);
    // The last roll hit starts at 6.3 s and lasts 0.25 s in a 6.4 s loop, so its final 0.15 s is
    // mixed into the start.
    if (bar == 3)  // a roll into the repeat
      for (int s = 1; s < 4; ++s) MixInto(b, Snare(seed++), Frames(at + (3 + s / 4.0) * beat), 0.25f, true);
    for (int e = 0; e < 8; ++e) MixInto(b, Hat(seed++), Frames(at + e * beat / 2), 0.06f, true);
  }
  Clip(b, 1.3f);
  return Finish("music_battle", BlockDc(b), 0.7f);
}

// The loop flag must be true only for recipes built to wrap. Each name is repeated in the recipe's
// Finish call and both must agree. Keep the array size equal to the number of rows: a spare
// element would hold a null name that the lookup compares against.
const std::array<StockSound, 13> kStock{{
    {"engine_drone", true, EngineDrone},
    {"gun_burst", false, GunBurst},
    {"cannon", false, Cannon},
    {"explosion", false, Explosion},
    {"bomb_whistle", false, BombWhistle},
    {"missile_launch", false, MissileLaunch},
    {"hit", false, Hit},
    {"coin", false, Coin},
    {"click", false, Click},
    {"win_stinger", false, WinStinger},
    {"lose_stinger", false, LoseStinger},
    {"music_menu", true, MusicMenu},
    {"music_battle", true, MusicBattle},
}};

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error)) return true;
  Log::Error(error);
  return false;
}

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const StockSound> StockSounds() { return kStock; }

// Synthesises afresh on each call; LoadStockSound is the one that shares results.
AudioClipPtr MakeStockSound(std::string_view name) {
  for (const StockSound& s : kStock)
    if (name == s.name) return s.make();
  Log::Error("No stock sound named '" + std::string(name) + "'");
  return nullptr;
}

// Stops at the first failure, leaving files already written in place. A second run without
// overwrite returns 0 when all the files exist.
int WriteStockSounds(const std::string& dir, bool overwrite) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("Cannot create " + dir + ": " + ec.message());
    return -1;
  }
  int written = 0;
  for (const StockSound& s : kStock) {
    const std::filesystem::path path = std::filesystem::path(dir) / (std::string(s.name) + ".wav");
    // Checked before make, so a kept file costs no synthesis.
    if (!overwrite && std::filesystem::exists(path)) continue;
    if (!WriteFile(path, s.make()->EncodeWav())) {
      Log::Error("Cannot write " + path.string());
      return -1;
    }
    ++written;
  }
  return written;
}

AudioClipPtr LoadStockSound(const std::string& dir, std::string_view name) {
  // Clips are immutable once made; every template asking for "coin" shares one.
  static std::map<std::string, AudioClipPtr, std::less<>> made;
  // The newline keeps folder and name apart, so "a" with "bc" and "ab" with "c" get different
  // keys.
  const std::string key = dir + "\n" + std::string(name);
  if (auto it = made.find(key); it != made.end()) return it->second;
  AudioClipPtr clip;
  if (!dir.empty()) {
    const std::filesystem::path path = std::filesystem::path(dir) / (std::string(name) + ".wav");
    std::error_code ec;
    // The error_code form does not throw; an unreadable path counts as no file and leads to
    // synthesis.
    if (std::filesystem::is_regular_file(path, ec)) {
      LogCapture quiet;  // a damaged file is made again below, not reported
      clip = AudioClip::Load(path.string());
    }
  }
  // Runs after the log capture has gone out of scope, so the error for an unknown name is still
  // logged.
  if (!clip) clip = MakeStockSound(name);
  // Failures are not cached, so an unknown name is looked up and logged again on each request.
  if (clip) made.emplace(key, clip);
  return clip;
}

}  // namespace engine
