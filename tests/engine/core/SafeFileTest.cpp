/*
 * Checks on a real disk that a whole-file write replaces what is there and that a line append adds
 * to it, and how both treat symbolic links. Each test works in its own folder, reads files back
 * byte for byte and looks at the error text after a refusal. The two functions differ on links:
 * the write puts a new file in the link's place, the append refuses.
 */
#include "engine/core/SafeFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
namespace fs = std::filesystem;

// Binary mode keeps line ends as written. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id and test name keep parallel runs apart. It must be created inside a running test,
// because current_test_info is null elsewhere.
struct Dir {
  fs::path path = fs::temp_directory_path() / ("pw_safefile_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Dir() {
    // Clears what an aborted run with the same name may have left, so that Entries starts from
    // zero.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Dir() { fs::remove_all(path); }
  // Counts direct children only; a default-made directory_iterator is the end marker.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path), {})); }
};

TEST(SafeFileTest, AtomicWriteReplacesWholeFilesAndNeverFollowsLinks) {
  Dir d;
  std::string error;
  const fs::path file = d.path / "settings.json";
  ASSERT_TRUE(engine::WriteFileAtomically(file, "first", error)) << error;
  ASSERT_TRUE(engine::WriteFileAtomically(file, "second, longer", error)) << error;
  EXPECT_EQ(Read(file), "second, longer");
  EXPECT_EQ(d.Entries(), 1u) << "no temporary file is left behind";

  // A link planted where our file goes is replaced; what it pointed at is untouched.
  const fs::path victim = d.path / "victim.txt";
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // link is used.
  std::ofstream(victim) << "keep me";
  const fs::path linked = d.path / "schedule.json";
  fs::create_symlink(victim, linked);
  ASSERT_TRUE(engine::WriteFileAtomically(linked, "ours", error)) << error;
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(Read(linked), "ours");
  EXPECT_EQ(Read(victim), "keep me");

  // A folder that does not exist: an error line and nothing made.
  EXPECT_FALSE(engine::WriteFileAtomically(d.path / "missing" / "x.json", "x", error));
  // The message must name the path that failed, not just the reason.
  EXPECT_NE(error.find("missing/x.json"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(d.path / "missing"));
}

TEST(SafeFileTest, AppendAddsLinesAndRefusesLinks) {
  Dir d;
  std::string error;
  const fs::path log = d.path / "analytics.jsonl";
  ASSERT_TRUE(engine::AppendLineDurably(log, R"({"a":1})", error)) << error;
  ASSERT_TRUE(engine::AppendLineDurably(log, R"({"b":2})", error)) << error;
  // The function adds the newline itself, after each line, so the file also ends with one.
  EXPECT_EQ(Read(log), "{\"a\":1}\n{\"b\":2}\n");

  const fs::path victim = d.path / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, d.path / "crash.log");
  EXPECT_FALSE(engine::AppendLineDurably(d.path / "crash.log", "x", error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_EQ(Read(victim), "keep me");
}

}  // namespace
