#pragma once
// A broken promise of a loader: report it and stop, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <string>

inline void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "loader promise broken: %s\n", what);
  std::abort();
}

// An error is one non-empty line naming the file.
inline void FuzzCheckErrorLine(const std::string& error, const std::string& file) {
  FuzzCheck(!error.empty(), "refused without an error line");
  FuzzCheck(error.find('\n') == std::string::npos && error.find('\r') == std::string::npos, "error is not one line");
  FuzzCheck(error.rfind(file, 0) == 0, "error does not start with the file name");
}
