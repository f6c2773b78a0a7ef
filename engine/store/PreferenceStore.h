#pragma once
// Player preferences: small typed values by text key, kept in one SQLite file.
// Reads come from an in-memory copy (cheap enough for every frame). Writes go to the file in one
// transaction per moment, synced to disk (a power cut keeps every committed moment):
//  - by default every write commits before it returns, so a killed process loses nothing that returned;
//  - with HoldWrites(true) (the game) writes gather until Commit(), which the frame loop calls once
//    a frame, so a level end's several keys cost one sync.
// A write never waits for another process holding the file: it stays queued, is retried on later
// commits, and is flushed once the lock clears and when the store closes.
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
  // Always returns a usable store. A corrupt file is renamed to "<name>.corrupt-<UTC time>" and
  // an empty store starts in its place; a sound file that cannot be written (read-only file or
  // folder) is read into memory, its values shown, and changes are not saved; if no file can be
  // used at all the store lives in memory only. Either way one line goes to `sink`.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, ErrorSink sink = {});
  // Reads the file and changes nothing on disk, ever: no new file, nothing set aside, no writes
  // (the store it gives lives in memory). A problem gives one line and an empty store.
  static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::filesystem::path& file, ErrorSink sink = {});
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

  // True: writes wait for Commit(). False (default): each write commits at once. Turning it off commits.
  void HoldWrites(bool hold);
  // Writes the queued changes in one transaction; never waits for a lock held elsewhere (the
  // changes stay queued and a later Commit retries). True when nothing is left queued.
  bool Commit();
  // Changes queued but not yet in the file.
  size_t PendingWrites() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }
  // Transactions that reached the file (each is one sync).
  int CommitCount() const { return commits_; }

  std::vector<std::pair<std::string, PrefValue>> All() const;  // sorted by key
  std::string DumpJson() const;  // {"key": value, ...}; non-finite floats print as null

  const std::filesystem::path& Path() const { return path_; }
  // False when the store fell back to memory (or was made with InMemory()).
  bool IsPersistent() const { return db_ != nullptr; }

 private:
  PreferenceStore() = default;
  void Put(std::string_view key, PrefValue v);
  void Queue(std::string_view key, std::optional<PrefValue> v);
  bool WriteQueued();
  bool TryCommit(int busyTimeoutMs);
  void ReportFailure(const std::string& why, bool locked);

  std::filesystem::path path_;
  ErrorSink sink_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  bool failing_ = false;  // the last commit failed; report only the first of a run
  bool hold_ = false;
  // Changes not yet in the file, in key order (empty value: deletion). A DeleteAll clears
  // the file before they are written.
  std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
  bool pendingDeleteAll_ = false;
  double retryAt_ = 0;  // monotonic seconds: after a refused commit, held commits wait until then
  int commits_ = 0;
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
