/*
 * Generates and shapes raw sample buffers: oscillators, noise, filters, mixing, fades and a simple
 * note renderer. Oscillators, noise and filters carry state from sample to sample, so each sound
 * needs its own instances, called once per sample in order. Render shows the usual chain:
 * oscillator, optional low-pass, then envelope.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

// Rounds to the nearest frame; negative times give 0.
size_t Frames(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate + 0.5); }

// Equal temperament from A4: note 69 is 440 Hz, 81 is 880 Hz and 60 about 261.6 Hz.
double NoteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

float Noise::Next() {
  // xorshift32: cheap, and the same on every platform.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The divisor is half the largest 32-bit value, so the result spans -1 to 1. The state must
  // never be zero, because the shifts would keep it there.
  return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

namespace {
// Softens a step at the phase wrap; t in [0, 1), dt = phase increment.
double PolyBlep(double t, double dt) {
  // The correction climbs from 0 to 1 just before the wrap and from -1 back to 0 just after,
  // cancelling a jump of 2. With dt of 0 neither branch is taken, so nothing divides by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

Osc::Osc(Wave wave, double phase) : wave_(wave), phase_(phase - std::floor(phase)) {
  // Start the triangle's integrator where a settled triangle would be, so it has no offset to lose.
  tri_ = static_cast<float>(phase_ < 0.5 ? -1 + 4 * phase_ : 3 - 4 * phase_);
}

float Osc::Next(double hz) {
  // An advance of at most half a cycle means one subtraction at the end is enough to wrap the
  // phase.
  const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
  double v = 0;
  switch (wave_) {
    case Wave::Sine:
      v = std::sin(kTwoPi * phase_);
      break;
    case Wave::Saw:
      v = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
      break;
    case Wave::Square:
    case Wave::Triangle: {
      // The square has two edges per cycle: a rise at phase 0 and a fall at 0.5, which is why the
      // second correction uses a shifted phase and the opposite sign.
      double sq = phase_ < 0.5 ? 1.0 : -1.0;
      sq += PolyBlep(phase_, dt);
      sq -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
      if (wave_ == Wave::Square) {
        v = sq;
      } else {
        // Leaky integration of the square gives a band-limited triangle.
        tri_ = static_cast<float>(dt * 4.0 * sq + (1.0 - dt) * tri_);
        v = tri_;
      }
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(v);
}

float OnePole::Low(float x, double cutoffHz) {
  const double a = 1.0 - std::exp(-kTwoPi * std::max(1.0, cutoffHz) / kSampleRate);
  z_ += static_cast<float>(a * (x - z_));
  return z_;
}

// Replaces only the coefficients and leaves the sample history, so it can be called while a sound
// runs. The clamp keeps the frequency below half the sample rate; q must be above zero.
void Biquad::Set(Kind kind, double hz, double q) {
  hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
  const double w = kTwoPi * hz / kSampleRate;
  const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
  double b0, b1, b2;
  switch (kind) {
    case Kind::LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      break;
    case Kind::HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      break;
    default:
      b0 = alpha, b1 = 0, b2 = -alpha;
      break;
  }
  const double a0 = 1 + alpha;
  b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
  a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
  return static_cast<float>(y);
}

// Dividing by tanh(drive) maps 1 to 1. Drive must not be zero.
float SoftClip(float x, float drive) { return std::tanh(drive * x) / std::tanh(drive); }

void MixInto(Buffer& dst, const Buffer& src, size_t at, float gain, bool wrap) {
  if (dst.empty()) return;
  for (size_t i = 0; i < src.size(); ++i) {
    size_t j = at + i;
    if (j >= dst.size()) {
      if (!wrap) break;
      // The modulo also handles a source longer than the whole loop.
      j %= dst.size();
    }
    dst[j] += gain * src[i];
  }
}

float Peak(const Buffer& b) {
  float p = 0;
  for (float s : b) p = std::max(p, std::fabs(s));
  return p;
}

void Normalize(Buffer& b, float peak) {
  const float p = Peak(b);
  // A silent buffer is left alone, avoiding a division by zero.
  if (p <= 0) return;
  for (float& s : b) s *= peak / p;
}

void FadeIn(Buffer& b, double seconds) {
  const size_t n = std::min(b.size(), Frames(seconds));
  for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void FadeOut(Buffer& b, double seconds) {
  const size_t n = std::min(b.size(), Frames(seconds));
  // Counts back from the end, so the last sample becomes exactly 0.
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

Buffer Render(const Note& n) {
  Buffer out(Frames(n.length));
  Osc osc(n.wave);
  OnePole lp;
  const double releaseStart = std::max(0.0, n.length - n.release);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // An attack of 0 goes straight to the decay branch, so it never divides by zero. The decay is
    // a time constant: the level is about 0.37 one decay after the attack ends.
    double env = t < n.attack ? t / n.attack : std::exp(-(t - n.attack) / n.decay);
    if (t > releaseStart) env *= std::max(0.0, (n.length - t) / n.release);
    const double hz = n.hz * (1.0 + n.vibratoDepth * std::sin(kTwoPi * n.vibratoHz * t));
    float s = osc.Next(hz);
    if (n.lowPassHz > 0) s = lp.Low(s, n.lowPassHz);
    out[i] = static_cast<float>(env) * s;
  }
  return out;
}

}  // namespace engine::synth
