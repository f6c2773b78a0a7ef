// The real binary with a broken translation table, and the debug panels' command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunBinary.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LocalizationScenarioTest, BrokenTableStopsWithOneLineNamingFileAndLine) {
  struct Case {
    const char* what;
    std::string from, to;  // one replacement in the shipped table
    std::string mentions;
  } cases[] = {
      {"empty cell", "PAUSED,PAUSA,", "PAUSED,,", "expected a text for Español"},
      {"ragged row", "NO THANKS,NO^ GRACIAS", "NO THANKS,NO, GRACIAS", "cells"},
      {"dropped placeholder", "Враг уничтожен: {perc}%", "Враг уничтожен: %", "placeholders {perc}"},
  };
  for (const auto& c : cases) {
    std::string assets = MakeTempDir("assets");
    std::filesystem::copy(std::string(PROPWASH_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string file = assets + "/localization.csv";
    std::string table = ReadAll(file);
    const size_t at = table.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    const size_t line = 1 + static_cast<size_t>(std::count(table.begin(), table.begin() + at, '\n'));
    table.replace(at, c.from.size(), c.to);
    std::ofstream(file, std::ios::binary) << table;
    std::string dir = MakeTempDir("badtable");
    RunOutput r = RunPropwash({"--headless", "--frames", "5", "--assets", assets, "--data-dir", dir});
    EXPECT_EQ(r.exitCode, 3) << c.what;
    auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("localization.csv:" + std::to_string(line) + ": "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
    std::filesystem::remove_all(assets);
    std::filesystem::remove_all(dir);
  }
}

TEST(LocalizationScenarioTest, DebugPanelOptionOnlyInDebugBuilds) {
  std::string dir = MakeTempDir("debugpanel");
  RunOutput r = RunPropwash({"--headless", "--scene", "2", "--frames", "10", "--debug-panel", "--data-dir", dir});
  if (PROPWASH_DEBUG_PANELS) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
  } else {
    EXPECT_EQ(r.exitCode, 2);
    auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("--debug-panel"), std::string::npos) << lines[0];
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
