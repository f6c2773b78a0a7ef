#pragma once
// Writing files so that a crash or power cut never leaves half a file, and never through a link
// someone placed where our file goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `bytes`: a temporary file in the same folder, synced, renamed over the
// target, then the folder synced. A symlink at `path` is replaced, never written through. False
// with `error` set (nothing changed) on failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Appends one line (a newline is added) in a single write and syncs it; refuses to follow a
// symlink at `path`. For logs that only grow.
bool AppendLineDurably(const std::filesystem::path& path, std::string_view line, std::string& error);

}  // namespace engine
