/*
 * Holds the assets, sounds and data folders and works out a default for each. Every folder sits in
 * a function-local static that the getter and setter share, so a reference from a getter sees
 * later changes. Environment variables come first in each default, then folders found on disk or
 * built from the current directory.
 */
#include "engine/core/Paths.h"

#include <cstdlib>

namespace engine::Paths {
namespace {
// The default is computed on the first call, even if that call comes from SetAssets, which then
// overwrites it.
std::filesystem::path& AssetsRef() {
  static std::filesystem::path p = DefaultAssetsDir();
  return p;
}
std::filesystem::path& SoundsRef() {
  static std::filesystem::path p = DefaultSoundsDir();
  return p;
}
std::filesystem::path& DataRef() {
  static std::filesystem::path p = DefaultDataDir();
  return p;
}
}  // namespace

const std::filesystem::path& Assets() { return AssetsRef(); }
void SetAssets(std::filesystem::path p) { AssetsRef() = std::move(p); }
const std::filesystem::path& Data() { return DataRef(); }
const std::filesystem::path& Sounds() { return SoundsRef(); }
void SetSounds(std::filesystem::path p) { SoundsRef() = std::move(p); }

std::filesystem::path DefaultSoundsDir() {
  // A variable that is set but empty counts as unset.
  if (const char* s = std::getenv("PROPWASH_SOUNDS"); s && *s) return s;
#ifdef PROPWASH_BUILD_SOUNDS
  if (std::filesystem::is_directory(PROPWASH_BUILD_SOUNDS)) return PROPWASH_BUILD_SOUNDS;
#endif
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The first parent_path drops the binary's name, the second its folder: /usr/bin/propwash
    // gives /usr/share/propwash/audio.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "propwash" / "audio";
    // With ec passed, a failed lookup reads as false instead of throwing.
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return {};
}
void SetData(std::filesystem::path p) { DataRef() = std::move(p); }

std::filesystem::path DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "propwash";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/propwash";
  return std::filesystem::current_path() / "propwash-data";
}

std::filesystem::path DefaultAssetsDir() {
  if (const char* a = std::getenv("PROPWASH_ASSETS"); a && *a) return a;
  // An installed game (bin/propwash) reads the data installed beside it, from any directory.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "propwash" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
#ifdef PROPWASH_SOURCE_ASSETS
  // Tried after the installed folder, the reverse of the order used for sounds.
  if (std::filesystem::is_directory(PROPWASH_SOURCE_ASSETS)) return PROPWASH_SOURCE_ASSETS;
#endif
  return std::filesystem::current_path() / "assets";
}

std::filesystem::path ResolveInside(const std::filesystem::path& root, const std::string& relative) {
  std::filesystem::path rel(relative);
  // Joining an absolute path with operator/ would discard root, so such input is turned away
  // first.
  if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return {};
  // Any ".." part is refused, even in "a/../b", which would stay under root.
  for (const auto& part : rel)
    if (part == "..") return {};
  return root / rel;
}
}  // namespace engine::Paths
