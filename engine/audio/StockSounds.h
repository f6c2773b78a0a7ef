#pragma once
// The game's built-in sounds, synthesised by our own code: no recorded samples ship with it.
// They are written to assets/audio/<name>.wav by the propwash_sounds tool during the build and,
// when a file is missing, generated again at start (LoadStockSound).
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

struct StockSound {
  const char* name;  // also the file name without ".wav"
  bool loop;         // made to repeat without a seam
  AudioClipPtr (*make)();
};

// engine_drone, gun_burst, cannon, explosion, bomb_whistle, missile_launch, hit, coin, click,
// win_stinger, lose_stinger, music_menu, music_battle.
std::span<const StockSound> StockSounds();

// Synthesises one by name; null and an error line for an unknown name.
AudioClipPtr MakeStockSound(std::string_view name);

// Writes every stock sound into `dir` (created if missing). Existing files are kept unless `overwrite`.
// Returns how many files were written, or -1 when the folder cannot be written.
int WriteStockSounds(const std::string& dir, bool overwrite);

// The file dir/<name>.wav when it reads back; otherwise the sound is synthesised and, if possible,
// saved there for the next start.
AudioClipPtr LoadStockSound(const std::string& dir, std::string_view name);

}  // namespace engine
