// A damaged or foreign file in the store's place: the store starts empty and usable,
// says so once, and keeps the bad file under a new name with its bytes intact.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/store/PreferenceStore.h"
#include "tests/engine/store/StoreTestUtil.h"

namespace engine {
namespace {

using testing::Lines;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xff);
  return out;
}

// A real store big enough to span many pages, closed cleanly (no WAL left).
void MakeRealStore(const fs::path& file) {
  Lines errors;
  auto s = PreferenceStore::Open(file, errors.sink());
  ASSERT_TRUE(errors.lines.empty());
  for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(300, char('a' + i % 26)));
}

void MakeForeignDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(key TEXT, other BLOB); INSERT INTO prefs VALUES('k', x'00');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// The files in `dir` named "<name>.corrupt-*", without sidecars.
std::vector<fs::path> AsideFiles(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> out;
  const std::regex pattern(std::regex_replace(name, std::regex(R"(\.)"), R"(\.)") +
                           R"(\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
  for (const auto& e : fs::directory_iterator(dir)) {
    if (std::regex_match(e.path().filename().string(), pattern)) out.push_back(e.path());
  }
  return out;
}

struct CorruptCase {
  const char* name;
  // Puts the bad content at `file`; returns the bytes expected in the kept-aside file.
  std::string (*prepare)(const fs::path& file);
  const char* reasonHint;  // a word the error line should carry
};

const CorruptCase kCorruptCases[] = {
    {"random bytes",
     [](const fs::path& f) {
       WriteBytes(f, RandomBytes(8192, 1));
       return ReadBytes(f);
     },
     "not a database"},
    {"empty file",
     [](const fs::path& f) {
       WriteBytes(f, "");
       return std::string();
     },
     "empty"},
    {"text file",
     [](const fs::path& f) {
       WriteBytes(f, "volume=3\nname=Ace\n");
       return ReadBytes(f);
     },
     "not a database"},
    {"truncated store",
     [](const fs::path& f) {
       MakeRealStore(f);
       std::string bytes = ReadBytes(f);
       EXPECT_GT(bytes.size(), 64u * 1024);
       bytes.resize(bytes.size() / 2 + 100);
       WriteBytes(f, bytes);
       return bytes;
     },
     ""},
    {"damaged page inside a store",
     [](const fs::path& f) {
       MakeRealStore(f);
       std::string bytes = ReadBytes(f);
       const std::string noise = RandomBytes(4096, 2);
       bytes.replace(bytes.size() / 2, noise.size(), noise);
       WriteBytes(f, bytes);
       return bytes;
     },
     ""},
    // Nothing a plain read of the table touches; only the integrity check sees it, and
    // the next writes would build on the garbage.
    {"damaged free list",
     [](const fs::path& f) {
       MakeRealStore(f);
       PreferenceStore::Open(f)->DeleteAll();
       std::string bytes = ReadBytes(f);
       auto be = [&](size_t at, int n) {
         uint32_t v = 0;
         for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
         return v;
       };
       const uint32_t pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
       const uint32_t trunk = be(32, 4);
       EXPECT_GT(trunk, 1u) << "expected freed pages";
       bytes.replace(size_t(trunk - 1) * pageSize, pageSize, RandomBytes(pageSize, 5));
       WriteBytes(f, bytes);
       return bytes;
     },
     "integrity check failed"},
    {"damaged header",
     [](const fs::path& f) {
       MakeRealStore(f);
       std::string bytes = ReadBytes(f);
       bytes.replace(0, 16, "SQLite format 2");
       WriteBytes(f, bytes);
       return bytes;
     },
     "not a database"},
    {"some other program's database",
     [](const fs::path& f) {
       MakeForeignDatabase(f);
       return ReadBytes(f);
     },
     "not a preference store"},
};

TEST(PreferenceStoreCorruption, BadFileIsKeptAsideAndStoreStartsEmpty) {
  for (const CorruptCase& c : kCorruptCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path file = dir.path() / "prefs.db";
    const std::string original = c.prepare(file);

    Lines errors;
    auto s = PreferenceStore::Open(file, errors.sink());
    ASSERT_EQ(errors.lines.size(), 1u);
    const std::string& line = errors.lines[0];
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.reasonHint), std::string::npos) << line;

    const auto aside = AsideFiles(dir.path(), "prefs.db");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(line.find("kept it as " + aside[0].string()), std::string::npos) << line;
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "kept-aside bytes differ";

    EXPECT_TRUE(s->IsPersistent());
    EXPECT_TRUE(s->All().empty());
    s->SetInt("after", 1);
    s.reset();

    Lines again;
    s = PreferenceStore::Open(file, again.sink());
    EXPECT_TRUE(again.lines.empty()) << again.lines.front();
    EXPECT_EQ(s->GetInt("after"), 1);
  }
}

TEST(PreferenceStoreCorruption, DirectoryInPlaceOfFileIsMovedAside) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  fs::create_directory(file);
  WriteBytes(file / "marker", "keep me");

  Lines errors;
  auto s = PreferenceStore::Open(file, errors.sink());
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("directory"), std::string::npos) << errors.lines[0];
  const auto aside = AsideFiles(dir.path(), "prefs.db");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0] / "marker"), "keep me");

  EXPECT_TRUE(s->IsPersistent());
  s->SetString("x", "y");
  s.reset();
  Lines again;
  s = PreferenceStore::Open(file, again.sink());
  EXPECT_TRUE(again.lines.empty());
  EXPECT_EQ(s->GetString("x"), "y");
}

// A WAL belongs to its database: it must travel aside with it, not be replayed into
// the new store.
TEST(PreferenceStoreCorruption, SidecarsTravelWithTheBadFile) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  const fs::path wal = dir.path() / "prefs.db-wal";
  WriteBytes(file, RandomBytes(4096, 3));
  const std::string walBytes = RandomBytes(1000, 4);
  WriteBytes(wal, walBytes);

  Lines errors;
  auto s = PreferenceStore::Open(file, errors.sink());
  ASSERT_EQ(errors.lines.size(), 1u);
  const auto aside = AsideFiles(dir.path(), "prefs.db");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadBytes(fs::path(aside[0].string() + "-wal")) == walBytes);
  EXPECT_TRUE(s->IsPersistent());
  EXPECT_TRUE(s->All().empty());
}

// Two breakages within the same second must not overwrite the first kept file.
TEST(PreferenceStoreCorruption, RepeatedCorruptionKeepsEveryCopy) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  std::vector<std::string> originals;
  for (unsigned round = 0; round < 3; ++round) {
    originals.push_back(RandomBytes(2048, 10 + round));
    WriteBytes(file, originals.back());
    Lines errors;
    auto s = PreferenceStore::Open(file, errors.sink());
    EXPECT_EQ(errors.lines.size(), 1u);
  }
  const auto aside = AsideFiles(dir.path(), "prefs.db");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> kept;
  for (const auto& p : aside) kept.push_back(ReadBytes(p));
  for (const auto& o : originals) EXPECT_NE(std::find(kept.begin(), kept.end(), o), kept.end());
}

// A leftover WAL with no database beside it (say, the user deleted only prefs.db)
// is not ours to replay.
TEST(PreferenceStoreCorruption, OrphanWalIsNotReplayedIntoNewStore) {
  ScratchDir dir;
  const fs::path file = dir.path() / "prefs.db";
  {
    Lines errors;
    auto s = PreferenceStore::Open(file, errors.sink());
    s->SetInt("old", 1);
    // Snapshot the live WAL while the connection holds it open.
    fs::copy_file(dir.path() / "prefs.db-wal", dir.path() / "saved-wal");
  }
  fs::remove(file);
  fs::rename(dir.path() / "saved-wal", dir.path() / "prefs.db-wal");

  Lines errors;
  auto s = PreferenceStore::Open(file, errors.sink());
  EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
  EXPECT_TRUE(s->IsPersistent());
  EXPECT_FALSE(s->HasKey("old"));
  s->SetInt("new", 2);
  s.reset();
  s = PreferenceStore::Open(file, errors.sink());
  EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
  EXPECT_EQ(s->GetInt("new"), 2);
}

}  // namespace
}  // namespace engine
