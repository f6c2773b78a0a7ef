#pragma once
// Small offline synthesis kit the stock sounds are made with: oscillators, noise, filters and a
// mono float buffer that notes are mixed into. Deterministic: the same calls give the same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::synth {

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<float>;

size_t Frames(double seconds);
double NoteHz(int midiNote);  // 69 = A4 = 440 Hz

// White noise in [-1, 1] from a fixed seed.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
  float Next();

 private:
  uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square };

// Band-limited oscillator (polyBLEP edges), frequency changeable per sample.
class Osc {
 public:
  explicit Osc(Wave wave, double phase = 0);
  float Next(double hz);

 private:
  Wave wave_;
  double phase_;  // [0, 1)
  float tri_ = 0;
};

// One-pole low-pass; the high-pass is the input minus the low-pass.
class OnePole {
 public:
  float Low(float x, double cutoffHz);
  float High(float x, double cutoffHz) { return x - Low(x, cutoffHz); }

 private:
  float z_ = 0;
};

// RBJ biquad, coefficients recomputed when asked (cutoff sweeps).
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  void Set(Kind kind, double hz, double q);
  float Process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

float SoftClip(float x, float drive);  // tanh(drive·x) / tanh(drive)

// Adds `src` into `dst` at frame `at`; with `wrap` the part past the end continues at the start
// (music loops keep their tails that way).
void MixInto(Buffer& dst, const Buffer& src, size_t at, float gain = 1, bool wrap = false);
// Scales to the given peak; a silent buffer stays silent.
void Normalize(Buffer& b, float peak);
void FadeIn(Buffer& b, double seconds);
void FadeOut(Buffer& b, double seconds);
float Peak(const Buffer& b);

// A pitched note with an attack and an exponential decay (time constant `decay` seconds),
// optionally with vibrato, cut off smoothly at `length`.
struct Note {
  double hz = 440;
  double length = 0.5;
  Wave wave = Wave::Sine;
  double attack = 0.005;
  double decay = 1e9;  // no decay
  double release = 0.02;
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the frequency
  double lowPassHz = 0;     // 0: no filter
};
Buffer Render(const Note& n);

}  // namespace engine::synth
