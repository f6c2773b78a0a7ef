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
