#pragma once
// The game's built-in sounds, synthesised by our own code: no recorded samples ship with it.
// The propwash_sounds tool writes them as <name>.wav into the build tree during the build; the game
// reads those files and synthesises any that are missing in memory (it never writes them).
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

// The file dir/<name>.wav when it reads back; otherwise the sound is synthesised in memory. Clips are
// shared: each sound is read or made once per run.
AudioClipPtr LoadStockSound(const std::string& dir, std::string_view name);

}  // namespace engine
