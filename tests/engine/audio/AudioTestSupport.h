#pragma once
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

// The tests expect OpenAL's null driver (ctest sets it too); set before any OpenAL call is made.
inline const bool kNullDriver = [] {
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

// A mono 22050 Hz clip of `seconds`, a quiet sine so a real device would not be unpleasant.
inline engine::AudioClipPtr Tone(float seconds, const char* name = "tone") {
  const int rate = 22050;
  std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(3000 * std::sin(i * 0.1));
  return engine::AudioClip::FromPcm(name, rate, 1, std::move(s));
}

}  // namespace audiotest
