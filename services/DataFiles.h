#pragma once
// Files the platform stand-ins keep in the data folder, over the engine's safe writes: never
// written or read through a symlink (a planted link must not make the game write or read somewhere
// else), and a whole-file record replaced atomically, so a crash mid-write leaves the old one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace datafiles {
// Appends `line` and a line break in one write. False with the reason in `error`.
bool AppendLine(const std::filesystem::path& file, std::string_view line, std::string& error);
// Writes a temporary file beside `file`, flushes it to disk and renames it over `file` (a symlink
// there is replaced, not followed).
bool Replace(const std::filesystem::path& file, std::string_view content, std::string& error);
// The whole file; none when it is missing, a symlink or unreadable (`error` says which, empty
// when it is simply missing).
std::optional<std::string> Read(const std::filesystem::path& file, std::string& error);
}  // namespace datafiles
