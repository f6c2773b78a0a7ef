#pragma once
// Runs the propwash binary with arguments and collects its exit code and output.
#include <string>
#include <vector>

struct RunOutput {
  int exitCode = -1;
  std::string out;
  std::string err;
};

RunOutput RunPropwash(const std::vector<std::string>& args);
// A fresh, empty directory under the system temp folder.
std::string MakeTempDir(const std::string& tag);
std::vector<std::string> Lines(const std::string& text);
// Seeds one stored value the way a player's edit would: through the binary's own `prefs set`.
// A refused value fails the calling test.
void SetPref(const std::string& dataDir, const std::string& key, int value);
void SetPrefText(const std::string& dataDir, const std::string& key, const std::string& value);
// Day 1 of the calendar claimed on a sign-up long ago: the later days still pop the calendar up,
// but the menu's calendar guidance has nothing to show.
void SeedCalendarClaimedLongAgo(const std::string& dataDir);
