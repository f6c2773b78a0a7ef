// The store when the file cannot be written, is held by another process, or is only looked at.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/store/PreferenceStore.h"
#include "tests/engine/store/StoreTestUtil.h"

namespace engine {
namespace {

using testing::Lines;
using testing::ReadBytes;
using testing::ScratchDir;
namespace fs = std::filesystem;

// Runs `body` in a forked child as an ordinary user (root ignores permission bits), and gives back
// what it returned: empty means it passed.
std::string AsNormalUser(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) result = "could not drop privileges";
    if (result.empty()) result = body();
    if (!result.empty() && write(fds[1], result.data(), result.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (child ended abnormally)";
  return out;
}

bool AnyAside(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

// A player's store that may no longer be written: the progress stays visible, nothing is set aside,
// one line says changes will not be saved.
TEST(PreferenceStoreAccess, ReadOnlyStoreKeepsProgressVisible) {
  struct Case {
    const char* what;
    void (*lock)(const fs::path& dir, const fs::path& file);
    bool readable;
  } cases[] = {
      {"file 444", [](const fs::path&, const fs::path& f) { chmod(f.c_str(), 0444); }, true},
      {"read-only folder", [](const fs::path& d, const fs::path&) { chmod(d.c_str(), 0555); }, true},
      {"file 444 in a read-only folder",
       [](const fs::path& d, const fs::path& f) {
         chmod(f.c_str(), 0444);
         chmod(d.c_str(), 0555);
       },
       true},
      {"file 000", [](const fs::path&, const fs::path& f) { chmod(f.c_str(), 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    chmod(scratch.path().c_str(), 0777);
    const std::string failure = AsNormalUser([&]() -> std::string {
      const fs::path dir = scratch.path() / "data", file = dir / "prefs.db";
      fs::create_directory(dir);
      {
        auto s = PreferenceStore::Open(file);
        if (!s->IsPersistent()) return "could not make the store";
        s->SetInt("current_level", 14);
        s->SetInt("coin_count", 2350);
      }
      const std::string before = ReadBytes(file);
      c.lock(dir, file);
      Lines lines;
      auto s = PreferenceStore::Open(file, lines.sink());
      std::string bad;
      if (c.readable && (s->GetInt("current_level") != 14 || s->GetInt("coin_count") != 2350))
        bad += "progress not shown; ";
      if (lines.lines.size() != 1) return bad + std::to_string(lines.lines.size()) + " lines";
      const std::string& line = lines.lines[0];
      if (line.find(file.string()) == std::string::npos) bad += "line does not name the file; ";
      if (line.find(c.readable ? "cannot be written" : "cannot be read") == std::string::npos ||
          line.find("changes will not be saved") == std::string::npos)
        bad += "line: " + line + "; ";
      s->SetInt("coin_count", 9999);  // kept for the session only, no complaint
      if (s->GetInt("coin_count") != 9999 || lines.lines.size() != 1) bad += "session change lost; ";
      s.reset();
      chmod(dir.c_str(), 0755);
      chmod(file.c_str(), 0644);
      if (AnyAside(dir)) bad += "store was set aside; ";
      if (ReadBytes(file) != before) bad += "file changed; ";
      if (PreferenceStore::Open(file)->GetInt("coin_count") != 2350) bad += "stored progress changed; ";
      return bad;
    });
    EXPECT_EQ(failure, "");
  }
}

// Another process holds the write lock: a write returns at once (queued), the session keeps the
// value, and it reaches the file once the lock is gone.
TEST(PreferenceStoreAccess, LockedStoreQueuesWritesWithoutWaiting) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  Lines lines;
  auto s = PreferenceStore::Open(file, lines.sink());
  s->HoldWrites(true);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 20; ++frame) {
    s->SetInt("current_level", 3 + frame);
    EXPECT_FALSE(s->Commit());
  }
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 0.5) << "twenty frames' writes must not wait for the lock (it used to be 1 s each)";
  EXPECT_EQ(s->GetInt("current_level"), 22);
  EXPECT_EQ(s->PendingWrites(), 1u);
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_NE(lines.lines[0].find("another process holds it"), std::string::npos) << lines.lines[0];

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  // The next commit after the retry pause saves it.
  bool saved = false;
  for (int i = 0; i < 200 && !saved; ++i) {
    saved = s->Commit();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(saved);
  EXPECT_EQ(PreferenceStore::Open(file)->GetInt("current_level"), 22);

  // Still locked at exit: closing waits a little and saves once the other process lets go.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s->SetInt("coin_count", 400);
  EXPECT_FALSE(s->Commit());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  s.reset();
  release.join();
  sqlite3_close(other);
  EXPECT_EQ(PreferenceStore::Open(file)->GetInt("coin_count"), 400);
}

// A level end writes several keys in one moment: one transaction, one sync, all or none.
TEST(PreferenceStoreAccess, HeldWritesReachTheFileTogether) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  auto s = PreferenceStore::Open(file);
  s->HoldWrites(true);
  const int before = s->CommitCount();
  s->SetInt("current_level", 6);
  s->SetInt("coin_count", 310);
  s->SetInt("gem_count", 4);
  s->SetString("3_played_time", "2026-12-22T19:00:00.0000000+00:00");
  s->DeleteKey("3_played_time");
  s->SetInt("Gun_2_count", 1);
  EXPECT_EQ(PreferenceStore::OpenReadOnly(file)->All().size(), 0u) << "nothing in the file before the commit";
  EXPECT_TRUE(s->Commit());
  EXPECT_EQ(s->CommitCount(), before + 1);
  EXPECT_TRUE(s->Commit());  // nothing queued: no transaction
  EXPECT_EQ(s->CommitCount(), before + 1);
  auto reader = PreferenceStore::OpenReadOnly(file);
  EXPECT_EQ(reader->GetInt("current_level"), 6);
  EXPECT_EQ(reader->GetInt("coin_count"), 310);
  EXPECT_EQ(reader->GetInt("Gun_2_count"), 1);
  EXPECT_FALSE(reader->HasKey("3_played_time"));

  s->DeleteAll();
  s->SetInt("current_level", 1);
  s->HoldWrites(false);  // commits what was held
  EXPECT_EQ(s->CommitCount(), before + 2);
  EXPECT_EQ(PreferenceStore::OpenReadOnly(file)->DumpJson(), R"({"current_level":1})");
}

// Looking at a store changes nothing: a corrupt one is reported, not renamed or replaced; an absent
// one is not created.
TEST(PreferenceStoreAccess, ReadOnlyOpenChangesNothing) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  Lines lines;
  EXPECT_EQ(PreferenceStore::OpenReadOnly(file, lines.sink())->DumpJson(), "{}");
  EXPECT_TRUE(lines.lines.empty());
  EXPECT_FALSE(fs::exists(file));

  testing::WriteBytes(file, std::string(4096, 'x'));
  auto s = PreferenceStore::OpenReadOnly(file, lines.sink());
  EXPECT_EQ(s->DumpJson(), "{}");
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_NE(lines.lines[0].find("is unreadable"), std::string::npos) << lines.lines[0];
  EXPECT_NE(lines.lines[0].find("left it as it is"), std::string::npos) << lines.lines[0];
  EXPECT_EQ(ReadBytes(file), std::string(4096, 'x'));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "no sidecar, no aside copy, no new store";

  fs::remove(file);
  { PreferenceStore::Open(file)->SetInt("current_level", 8); }
  lines.lines.clear();
  EXPECT_EQ(PreferenceStore::OpenReadOnly(file, lines.sink())->GetInt("current_level"), 8);
  EXPECT_TRUE(lines.lines.empty());
  entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "looking at a closed store leaves no sidecar files";

  // While the game has it open (its write-ahead log beside it), looking sees the latest writes.
  auto game = PreferenceStore::Open(file);
  game->SetInt("current_level", 9);
  EXPECT_EQ(PreferenceStore::OpenReadOnly(file, lines.sink())->GetInt("current_level"), 9);
  EXPECT_TRUE(lines.lines.empty());
}

TEST(PreferenceStoreAccess, DanglingSymlinkIsReplacedAndSaid) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  fs::create_symlink(dir.path() / "gone" / "prefs.db", file);
  Lines lines;
  EXPECT_EQ(PreferenceStore::OpenReadOnly(file, lines.sink())->DumpJson(), "{}");
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_NE(lines.lines[0].find("symbolic link"), std::string::npos) << lines.lines[0];
  EXPECT_TRUE(fs::is_symlink(file)) << "looking changes nothing";

  lines.lines.clear();
  auto s = PreferenceStore::Open(file, lines.sink());
  EXPECT_TRUE(s->IsPersistent());
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_NE(lines.lines[0].find("is a symbolic link to " + (dir.path() / "gone" / "prefs.db").string() +
                                ", which does not exist; replaced the link with a new store"),
            std::string::npos)
      << lines.lines[0];
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

}  // namespace
}  // namespace engine
