#pragma once
// Player preferences: small typed values by text key, kept in one SQLite file.
// Reads come from an in-memory copy (cheap enough for every frame); every write
// goes to the file before it returns, so a killed process loses nothing that returned.
// Not thread-safe: use a store from one thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Receives one human-readable line per problem. Empty: the line goes to stderr.
using ErrorSink = std::function<void(const std::string&)>;

enum class PrefKind { Int, Float, Text };

struct PrefValue {
  PrefKind kind = PrefKind::Int;
  int32_t i = 0;
  float f = 0.f;
  std::string s;
};

class PreferenceStore {
 public:
  // Always returns a usable store. An unreadable or corrupt file is renamed to
  // "<name>.corrupt-<UTC time>" and an empty store starts in its place; if no file
  // can be used at all the store lives in memory only. Either way one line goes to `sink`.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, ErrorSink sink = {});
  // A store that never touches disk.
  static std::unique_ptr<PreferenceStore> InMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool HasKey(std::string_view key) const;
  // What the key holds; empty when absent.
  std::optional<PrefKind> KindOf(std::string_view key) const;
  // True the first time `note` is given to this store: lets readers warn once about a bad value
  // they see on every frame.
  bool FirstNotice(const std::string& note) const;
  // Absent keys and keys holding another kind give `def`.
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = {}) const;

  // Setting a key replaces whatever kind it held.
  void SetInt(std::string_view key, int32_t v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  std::vector<std::pair<std::string, PrefValue>> All() const;  // sorted by key
  std::string DumpJson() const;  // {"key": value, ...}; non-finite floats print as null

  const std::filesystem::path& Path() const { return path_; }
  // False when the store fell back to memory (or was made with InMemory()).
  bool IsPersistent() const { return db_ != nullptr; }

 private:
  PreferenceStore() = default;
  void Put(std::string_view key, PrefValue v);
  bool Write(sqlite3_stmt* stmt, const char* what);

  std::filesystem::path path_;
  ErrorSink sink_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  // Set once any write failed: from then on the mirror may hold values the file
  // lacks, so unchanged writes are no longer skipped.
  bool writeFailed_ = false;
  bool failing_ = false;  // the last write failed; report only the first of a run
  std::map<std::string, PrefValue, std::less<>> values_;
  mutable std::set<std::string> notices_;
};

// The process-wide store behind the game's static accessors.
struct Prefs {
  static void Install(PreferenceStore* s);  // non-owning; nullptr uninstalls
  // The installed store, or a process-lifetime in-memory one when none is installed.
  static PreferenceStore& Get();
  static bool Installed();
};

}  // namespace engine
