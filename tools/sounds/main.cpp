// Writes the game's synthesised stock sounds as .wav files.
//   propwash_sounds [--overwrite] [--list] DIR
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/audio/StockSounds.h"

int main(int argc, char** argv) {
  bool overwrite = false, list = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--overwrite") == 0) {
      overwrite = true;
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (argv[i][0] != '-' && dir.empty()) {
      dir = argv[i];
    } else {
      // Reached by an unknown option and also by a second directory, since `dir` is then already
      // filled.
      std::fprintf(stderr, "usage: %s [--overwrite] [--list] DIR\n", argv[0]);
      return 2;
    }
  }
  // With --list alone the names are printed and the run succeeds; with a directory as well, the
  // files are written after the listing.
  if (list) {
    for (const engine::StockSound& s : engine::StockSounds()) std::printf("%s%s\n", s.name, s.loop ? " (loop)" : "");
    if (dir.empty()) return 0;
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: %s [--overwrite] [--list] DIR\n", argv[0]);
    return 2;
  }
  const int written = engine::WriteStockSounds(dir, overwrite);
  // A negative result exits with 1, apart from the 2 used for bad arguments; zero files written
  // still counts as success.
  if (written < 0) return 1;
  std::printf("propwash_sounds: %d file(s) written to %s\n", written, dir.c_str());
  return 0;
}
