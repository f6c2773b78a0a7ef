#pragma once
// Strict JSON for every file the game reads: duplicate fields and nesting deeper than any real
// file needs are refused with one line, and a deep value is never copied (the stack stays small
// whatever the input).
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// File order is kept so that the first problem reported is the first one in the file.
using JsonDoc = nlohmann::ordered_json;

// Deeper than this is refused; the deepest real file (a level's cell launchers) needs 5.
constexpr std::size_t kMaxJsonDepth = 64;

// False with `error` set to "<field path>: <what is wrong>" (or "not valid JSON: …").
bool ParseStrictJson(std::string_view text, JsonDoc& out, std::string& error);
