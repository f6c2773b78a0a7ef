/*
 * Runs the program under test as a child process and hands its exit code and captured text back to
 * a scenario. The preference helpers go through the same launch, so every seeded value is one
 * complete run of the program, finished before the helper returns.
 */
#include "RunBinary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

RunOutput RunPropwash(const std::vector<std::string>& args) {
  std::string dir = MakeTempDir("run");
  // Output goes to files and not through pipes, so the parent can simply wait and read afterwards;
  // a child that prints a lot never blocks on a full pipe buffer.
  std::string outPath = dir + "/out", errPath = dir + "/err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> all{PROPWASH_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, which must not change until the spawn is done.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  RunOutput r;
  if (posix_spawn(&pid, PROPWASH_BIN, &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal is reported the way a shell does it: signal 11 gives 139. If the spawn
    // fails, exitCode keeps its initial -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  std::filesystem::remove_all(dir);
  return r;
}

std::string MakeTempDir(const std::string& tag) {
  std::string templ = (std::filesystem::temp_directory_path() / ("propwash-" + tag + "-XXXXXX")).string();
  // mkdtemp replaces the X characters in place, so it needs the writable buffer.
  char* d = mkdtemp(templ.data());
  return d ? std::string(d) : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream s(text);
  // A closing newline adds no extra entry: "a\n\nb\n" gives "a", "" and "b".
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

void SetPref(const std::string& dataDir, const std::string& key, int value) {
  RunOutput r = RunPropwash({"prefs", "set", key, std::to_string(value), "--int", "--data-dir", dataDir});
  EXPECT_EQ(r.exitCode, 0) << key << ": " << r.err;
}

void SetPrefText(const std::string& dataDir, const std::string& key, const std::string& value) {
  RunOutput r = RunPropwash({"prefs", "set", key, value, "--text", "--data-dir", dataDir});
  EXPECT_EQ(r.exitCode, 0) << key << ": " << r.err;
}

void SeedCalendarClaimedLongAgo(const std::string& dataDir) {
  SetPref(dataDir, "reward_claimed_1", 1);
  SetPrefText(dataDir, "sign_up_time", "2026-12-01T10:00:00.0000000+00:00");
}
