#pragma once
// Folders the application reads from and writes to, set once at start-up.
#include <filesystem>

namespace engine::Paths {
// Authored data (the read-only "streaming assets" folder).
const std::filesystem::path& Assets();
void SetAssets(std::filesystem::path p);
// The synthesised stock sounds, made at build time (never written by the game). Empty when there
// is no such folder: the sounds are then synthesised in memory.
const std::filesystem::path& Sounds();
void SetSounds(std::filesystem::path p);
// $PROPWASH_SOUNDS, else the build tree's folder compiled in, else share/propwash/audio beside the
// installed binary's folder, else empty.
std::filesystem::path DefaultSoundsDir();
// Per-user writable folder: the preference store and any log file.
const std::filesystem::path& Data();
void SetData(std::filesystem::path p);
// $XDG_DATA_HOME/propwash, else ~/.local/share/propwash.
std::filesystem::path DefaultDataDir();
// Assets folder from $PROPWASH_ASSETS, else share/propwash/assets beside an installed binary, else
// the source tree's folder compiled in, else ./assets.
std::filesystem::path DefaultAssetsDir();
// Joins `relative` under `root`; empty when it is absolute or climbs out with "..".
std::filesystem::path ResolveInside(const std::filesystem::path& root, const std::string& relative);
}  // namespace engine::Paths
