/*
 * Checks a preference store through its public calls: typed reads and writes, deletion, JSON
 * output, symlinked and missing paths, the in-memory fallback and the global Prefs access. Tests
 * built on the fixture open one scratch file through Open, change it, then often call Reopen so
 * that later checks see what was saved and not what the session remembers. Lines the store reports
 * collect in the fixture, and TearDown fails the test if one is left, so a test that expects a
 * report must clear it. The last two tests do without the fixture, because they expect a store
 * that is not persistent.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/PreferenceStore.h"
#include "tests/engine/store/StoreTestUtil.h"

namespace engine {
namespace {

using testing::Lines;
using testing::ScratchDir;
namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // Reads file_ at the time of the call, so a test can point it elsewhere first. The persistence
  // check matters because a store that had fallen back to memory could pass checks that never
  // reopen it.
  std::unique_ptr<PreferenceStore> Open() {
    auto s = PreferenceStore::Open(file_, errors_.sink());
    EXPECT_TRUE(s->IsPersistent());
    return s;
  }
  // Closes and reopens, so checks after it see only what reached the file.
  void Reopen(std::unique_ptr<PreferenceStore>& s) {
    // The old store must be closed first. A plain assignment would run Open while the old one
    // still held the file, and writes made only on closing would be missed.
    s.reset();
    s = Open();
  }
  // Runs after the test body's local stores are destroyed, so a complaint made while closing
  // counts too. The message is evaluated only on failure, which keeps front() from being called on
  // an empty list.
  void TearDown() override { EXPECT_TRUE(errors_.lines.empty()) << errors_.lines.front(); }

  // Must stay declared before file_, whose initializer calls dir_.path(); members are initialized
  // in declaration order.
  ScratchDir dir_;
  fs::path file_ = dir_.path() / "prefs.db";
  Lines errors_;
};

// Writes one kind, then reads through each kind: only the written one sees the value.
struct KindCase {
  const char* name;
  PrefKind kind;
};

TEST_F(PreferenceStoreTest, AbsentKeyGivesDefaults) {
  auto s = Open();
  EXPECT_FALSE(s->HasKey("missing"));
  EXPECT_EQ(s->GetInt("missing"), 0);
  EXPECT_EQ(s->GetFloat("missing"), 0.f);
  EXPECT_EQ(s->GetString("missing"), "");
  EXPECT_EQ(s->GetInt("missing", 42), 42);
  EXPECT_EQ(s->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(s->GetString("missing", "fallback"), "fallback");
}

TEST_F(PreferenceStoreTest, EachKindReadsOnlyAsItself) {
  const KindCase cases[] = {{"int", PrefKind::Int}, {"float", PrefKind::Float}, {"text", PrefKind::Text}};
  auto s = Open();
  // The cases share the key "k" on purpose: each one after the first replaces a value of another
  // kind. After the float case, for example, GetInt gives its default -1, GetFloat gives 1.5, and
  // All still has one entry.
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind == PrefKind::Int) s->SetInt("k", 7);
    if (c.kind == PrefKind::Float) s->SetFloat("k", 1.5f);
    if (c.kind == PrefKind::Text) s->SetString("k", "seven");
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_TRUE(s->HasKey("k"));
      EXPECT_EQ(s->GetInt("k", -1), c.kind == PrefKind::Int ? 7 : -1);
      EXPECT_EQ(s->GetFloat("k", -1.f), c.kind == PrefKind::Float ? 1.5f : -1.f);
      EXPECT_EQ(s->GetString("k", "def"), c.kind == PrefKind::Text ? "seven" : "def");
      ASSERT_EQ(s->All().size(), 1u);
      EXPECT_EQ(s->All()[0].second.kind, c.kind);
      Reopen(s);  // second pass checks the file got the new kind
    }
  }
}

// Zero-like values of every kind: replacing one with another must still change the kind,
// on disk too, even though the "value" looks the same.
TEST_F(PreferenceStoreTest, ReplacingWithEqualLookingValueChangesKind) {
  auto s = Open();
  s->SetInt("z", 0);
  s->SetFloat("z", 0.f);
  Reopen(s);
  // The defaults differ from the stored zero, so a wrong-kind read shows: GetInt must give 9 here,
  // while a leftover integer would give 0.
  EXPECT_EQ(s->GetInt("z", 9), 9);
  EXPECT_EQ(s->GetFloat("z", 9.f), 0.f);
  s->SetString("z", "");
  Reopen(s);
  EXPECT_EQ(s->GetFloat("z", 9.f), 9.f);
  EXPECT_EQ(s->GetString("z", "def"), "");
  s->SetInt("z", 0);
  Reopen(s);
  EXPECT_EQ(s->GetString("z", "def"), "def");
  EXPECT_EQ(s->GetInt("z", 9), 0);
}

struct RoundTripCase {
  std::string key;
  PrefValue value;
};

// Values are listed as kind, integer, float, text, and only the field matching the kind is stored
// and compared. Keys must be distinct, since the caller expects as many entries as cases. Strings
// with an embedded NUL need an explicit length: "nul\0key" has 7 characters, and without the
// length it would end at the NUL and become "nul".
std::vector<RoundTripCase> RoundTripCases() {
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {"int.min", {PrefKind::Int, std::numeric_limits<int32_t>::min(), 0.f, {}}},
      {"int.max", {PrefKind::Int, std::numeric_limits<int32_t>::max(), 0.f, {}}},
      {"int.minus1", {PrefKind::Int, -1, 0.f, {}}},
      {"float.tenth", {PrefKind::Float, 0, 0.1f, {}}},
      {"float.neg0", {PrefKind::Float, 0, -0.f, {}}},
      {"float.denorm", {PrefKind::Float, 0, std::numeric_limits<float>::denorm_min(), {}}},
      {"float.max", {PrefKind::Float, 0, std::numeric_limits<float>::max(), {}}},
      {"float.lowest", {PrefKind::Float, 0, std::numeric_limits<float>::lowest(), {}}},
      {"float.inf", {PrefKind::Float, 0, inf, {}}},
      {"float.-inf", {PrefKind::Float, 0, -inf, {}}},
      {"float.third", {PrefKind::Float, 0, 1.f / 3.f, {}}},
      {"text.empty", {PrefKind::Text, 0, 0.f, ""}},
      {"text.unicode", {PrefKind::Text, 0, 0.f, "Ünïcødé 日本語 🛩️ ñ"}},
      {"text.nul", {PrefKind::Text, 0, 0.f, std::string("a\0b", 3)}},
      {"text.sql", {PrefKind::Text, 0, 0.f, "x'); DELETE FROM prefs; --"}},
      {"text.long", {PrefKind::Text, 0, 0.f, std::string(100000, 'q')}},
      {"a'; DROP TABLE prefs; --", {PrefKind::Int, 0, 0.f, {}}},
      {"\"double\" 'single' ;;", {PrefKind::Text, 0, 0.f, "quoted key"}},
      {"", {PrefKind::Text, 0, 0.f, "empty key"}},
      {"ключ.日本", {PrefKind::Float, 0, 2.f, {}}},
      {std::string("nul\0key", 7), {PrefKind::Int, 0, 0.f, {}}},
      {"nul", {PrefKind::Int, 5, 0.f, {}}},  // must not collide with the key above
  };
}

// The defaults passed to the getters are values that no case stores, so a fallback cannot pass for
// a hit. A failed ASSERT leaves only this helper, and the caller goes on with the next case.
void ExpectHolds(const PreferenceStore& s, const RoundTripCase& c) {
  SCOPED_TRACE("key '" + c.key + "'");
  ASSERT_TRUE(s.HasKey(c.key));
  switch (c.value.kind) {
    case PrefKind::Int: EXPECT_EQ(s.GetInt(c.key, 12345), c.value.i); break;
    case PrefKind::Float:
      // Compares bits because == treats -0.f and 0.f as equal, which would hide a lost sign.
      EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat(c.key, 12345.f)), std::bit_cast<uint32_t>(c.value.f));
      break;
    case PrefKind::Text: EXPECT_EQ(s.GetString(c.key, "<default>"), c.value.s); break;
  }
}

void Store(PreferenceStore& s, const RoundTripCase& c) {
  switch (c.value.kind) {
    case PrefKind::Int: s.SetInt(c.key, c.value.i); break;
    case PrefKind::Float: s.SetFloat(c.key, c.value.f); break;
    case PrefKind::Text: s.SetString(c.key, c.value.s); break;
  }
}

TEST_F(PreferenceStoreTest, ValuesAndKeysSurviveReopenVerbatim) {
  const auto cases = RoundTripCases();
  auto s = Open();
  for (const auto& c : cases) Store(*s, c);
  for (const auto& c : cases) ExpectHolds(*s, c);
  Reopen(s);
  for (const auto& c : cases) ExpectHolds(*s, c);
  // Catches keys that were merged, dropped or added, which the lookups by key could miss.
  EXPECT_EQ(s->All().size(), cases.size());
}

TEST_F(PreferenceStoreTest, NanStaysNan) {
  auto s = Open();
  s->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Reopen(s);
  // NaN never equals itself, so isnan is used. Only NaN-ness is required, not the same bits, which
  // is why this value is not among the round-trip cases.
  EXPECT_TRUE(std::isnan(s->GetFloat("nan", 1.f)));
}

TEST_F(PreferenceStoreTest, AllIsSortedByKey) {
  auto s = Open();
  for (const char* k : {"m", "b", "z", "a", "ab"}) s->SetInt(k, 1);
  s->SetString("c", "x");
  Reopen(s);
  std::vector<std::string> keys;
  for (const auto& [k, v] : s->All()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "ab", "b", "c", "m", "z"}));
  EXPECT_EQ(s->All()[3].second.s, "x");
}

TEST_F(PreferenceStoreTest, DeletesReachTheFile) {
  auto s = Open();
  s->SetInt("a", 1);
  s->SetFloat("b", 2.f);
  s->SetString("c", "3");
  s->DeleteKey("b");
  // Deleting an absent key must be silent, or TearDown would fail on the reported line.
  s->DeleteKey("never-there");
  Reopen(s);
  EXPECT_TRUE(s->HasKey("a"));
  EXPECT_FALSE(s->HasKey("b"));
  EXPECT_EQ(s->GetFloat("b", -1.f), -1.f);
  EXPECT_TRUE(s->HasKey("c"));

  s->DeleteAll();
  EXPECT_TRUE(s->All().empty());
  Reopen(s);
  EXPECT_TRUE(s->All().empty());

  s->SetInt("a", 4);  // usable after clearing
  Reopen(s);
  EXPECT_EQ(s->GetInt("a"), 4);
}

// The file is the truth as soon as a write returns: a second, independent store sees it
// while the first is still open.
TEST_F(PreferenceStoreTest, WritesAreInTheFileWhenSetReturns) {
  auto writer = Open();
  writer->SetInt("score", 10);
  writer->SetString("name", "Ace");
  writer->DeleteKey("score");
  writer->SetFloat("volume", 0.75f);
  auto reader = Open();
  EXPECT_FALSE(reader->HasKey("score"));
  EXPECT_EQ(reader->GetString("name"), "Ace");
  EXPECT_EQ(reader->GetFloat("volume"), 0.75f);
}

// Another process holding the write lock past the busy timeout: the change holds for the
// session, one line is reported, and setting the same value again later still saves it.
TEST_F(PreferenceStoreTest, RefusedWriteIsReportedOnceAndRetried) {
  auto s = Open();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
  // store's next write is refused.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s->SetInt("volume", 3);
  s->SetInt("volume", 3);
  EXPECT_EQ(s->GetInt("volume"), 3);
  ASSERT_EQ(errors_.lines.size(), 1u);
  EXPECT_NE(errors_.lines[0].find("could not save"), std::string::npos) << errors_.lines[0];
  // The expected line has been checked; left in place, it would fail TearDown.
  errors_.lines.clear();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The session already holds 3, so a store that skipped unchanged values without noting the
  // failed save would never write this one.
  s->SetInt("volume", 3);
  Reopen(s);
  EXPECT_EQ(s->GetInt("volume", -1), 3);
}

TEST_F(PreferenceStoreTest, CreatesMissingParentDirectories) {
  file_ = dir_.path() / "a" / "b" / "prefs.db";
  auto s = Open();
  s->SetInt("x", 3);
  EXPECT_TRUE(fs::is_regular_file(file_));
  EXPECT_EQ(s->Path(), file_);
  Reopen(s);
  EXPECT_EQ(s->GetInt("x"), 3);
}

// A player may keep the store elsewhere behind a symlink; that is not a broken file.
TEST_F(PreferenceStoreTest, SymlinkedStoreIsUsedInPlace) {
  const fs::path real = dir_.path() / "elsewhere.db";
  {
    // Created and closed through the real path first, so that the link made below points at an
    // existing store.
    auto s = PreferenceStore::Open(real, errors_.sink());
    s->SetInt("x", 8);
  }
  fs::create_symlink(real, file_);
  auto s = Open();
  EXPECT_EQ(s->GetInt("x"), 8);
  s->SetInt("y", 9);
  s.reset();
  // Checked after a write and a close: the link must not have been replaced by a regular file, and
  // the new value must be found through the real path.
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(PreferenceStore::Open(real, errors_.sink())->GetInt("y"), 9);
}

struct JsonCase {
  const char* name;
  void (*fill)(PreferenceStore&);
  const char* json;
};

TEST_F(PreferenceStoreTest, DumpJson) {
  const JsonCase cases[] = {
      {"empty", [](PreferenceStore&) {}, "{}"},
      {"numbers",
       [](PreferenceStore& s) {
         s.SetInt("i", -12);
         // Floats print in a short form that still identifies the float: 0.1f gives 0.1, not the
         // 0.10000000149011612 that widening to double would show. A whole value keeps its ".0",
         // so 3.f stays distinct from an integer.
         s.SetFloat("f", 0.1f);
         s.SetFloat("g", 3.f);
         s.SetFloat("h", 1e-7f);
       },
       R"({"f":0.1,"g":3.0,"h":1e-07,"i":-12})"},
      {"escaped text",
       [](PreferenceStore& s) {
         s.SetString("t", "say \"hi\"\\\n\t\x01");
         s.SetString("key \"q\"", "日本");
       },
       R"({"key \"q\"":"日本","t":"say \"hi\"\\\n\t\u0001"})"},
      {"non-finite floats are null",
       [](PreferenceStore& s) {
         // JSON has no literal for infinity or NaN, so null stands in and the output stays
         // parseable.
         s.SetFloat("inf", std::numeric_limits<float>::infinity());
         s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
       },
       R"({"inf":null,"nan":null})"},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Open();
    // The cases share the fixture's file, so entries of the previous case must go before the exact
    // comparison.
    s->DeleteAll();
    c.fill(*s);
    EXPECT_EQ(s->DumpJson(), c.json);
  }
}

TEST_F(PreferenceStoreTest, DumpJsonSurvivesInvalidUtf8) {
  auto s = Open();
  s->SetString("bad", "\xff\xfe ok");
  // 0xC3 starts a two-byte UTF-8 sequence that never continues, so the key is invalid as well as
  // the value above. Both entries must still appear in output that parses.
  s->SetInt("\xc3", 1);
  std::string json;
  ASSERT_NO_THROW(json = s->DumpJson());
  auto parsed = nlohmann::json::parse(json);
  EXPECT_EQ(parsed.size(), 2u);
}

// Places where no file can live: the store still works, in memory, with one line.
TEST(PreferenceStoreFallback, UnusableLocationGivesMemoryStore) {
  struct Case {
    const char* name;
    bool needsNonRoot;  // root ignores permission bits
    fs::path (*prepare)(const fs::path& dir);
  };
  const Case cases[] = {
      {"parent is a regular file",
       false,
       [](const fs::path& dir) {
         testing::WriteBytes(dir / "plain", "x");
         return dir / "plain" / "prefs.db";
       }},
      {"directory not writable",
       true,
       [](const fs::path& dir) {
         fs::create_directory(dir / "ro");
         // Read and execute without write lets the directory be entered and listed, but no file
         // can be created in it.
         fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return dir / "ro" / "prefs.db";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) {
      std::cout << "[ SKIPPED  ] case '" << c.name << "' needs a non-root user\n";
      // Skips just this case; GTEST_SKIP would leave the whole test.
      continue;
    }
    ScratchDir dir;
    const fs::path file = c.prepare(dir.path());
    Lines errors;
    auto s = PreferenceStore::Open(file, errors.sink());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find(file.string()), std::string::npos) << errors.lines[0];
    EXPECT_FALSE(s->IsPersistent());
    EXPECT_EQ(s->Path(), file);
    s->SetInt("a", 1);
    s->SetString("b", "two");
    s->DeleteKey("a");
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetString("b"), "two");
    EXPECT_EQ(errors.lines.size(), 1u);  // writes in memory do not complain
  }
}

TEST(PrefsTest, GetWorksBeforeInstallAndFollowsInstall) {
  // Starts from a known state, whatever an earlier test in the same process installed.
  Prefs::Install(nullptr);
  EXPECT_FALSE(Prefs::Installed());
  Prefs::Get().SetInt("prefs.test", 5);
  EXPECT_EQ(Prefs::Get().GetInt("prefs.test"), 5);
  EXPECT_FALSE(Prefs::Get().IsPersistent());

  auto mine = PreferenceStore::InMemory();
  // Install takes a raw pointer and Get returns that same object, so the caller keeps ownership
  // and must uninstall it before it is destroyed, as the later Install(nullptr) does.
  Prefs::Install(mine.get());
  EXPECT_TRUE(Prefs::Installed());
  EXPECT_EQ(&Prefs::Get(), mine.get());
  EXPECT_FALSE(Prefs::Get().HasKey("prefs.test"));

  Prefs::Install(nullptr);
  EXPECT_FALSE(Prefs::Installed());
  EXPECT_EQ(Prefs::Get().GetInt("prefs.test"), 5);  // the same fallback as before
}

}  // namespace
}  // namespace engine
