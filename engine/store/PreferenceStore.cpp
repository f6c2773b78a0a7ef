#include "engine/store/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Marks a SQLite file as ours, so a stray database dropped in its place is set aside
// instead of being written into.
constexpr int kApplicationId = 0x50575046;  // "PWPF"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 1000;

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindText = 2;

// STRICT with an untyped value column: SQLite keeps each value exactly as bound
// (a REAL column would store -0.0 as integer 0). NaN binds as NULL, hence 'null' for floats.
constexpr const char* kCreateSql =
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    "  value ANY,"
    "  CHECK ((kind = 0 AND typeof(value) = 'integer')"
    "      OR (kind = 1 AND typeof(value) IN ('real', 'null'))"
    "      OR (kind = 2 AND typeof(value) = 'text'))"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA application_id=1347899462;"
    "PRAGMA user_version=1;"
    "PRAGMA journal_mode=WAL;";
static_assert(kApplicationId == 1347899462);

constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kEraseSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kEraseAllSql = "DELETE FROM prefs";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

using Values = std::map<std::string, PrefValue, std::less<>>;

// Why an existing file could not be used. Transient problems (locked by another
// process, out of memory, disk full) leave the file alone; a file we may only read is
// read into memory; anything else means the content is unusable and gets set aside.
enum class Fault { None, Unusable, Transient, ReadOnly };

struct Problem {
  Fault fault = Fault::None;
  std::string reason;
};

Fault FaultOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
      return Fault::Transient;
    default:
      return Fault::Unusable;
  }
}

Problem SqliteProblem(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {FaultOf(rc), msg ? msg : sqlite3_errstr(rc)};
}

// Runs a pragma that yields one value. Returns false with `problem` set on failure.
bool QueryText(sqlite3* db, const char* sql, std::string& out, Problem& problem) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return true;
  }
  if (rc == SQLITE_DONE) {
    out.clear();
    return true;
  }
  problem = SqliteProblem(db, rc);
  return false;
}

// Checks the file is one of our stores and intact; every check here only reads,
// so a foreign file is set aside exactly as it was found.
bool Verify(sqlite3* db, Problem& problem) {
  std::string appId, version, pages, check;
  if (!QueryText(db, "PRAGMA application_id", appId, problem)) return false;
  if (!QueryText(db, "PRAGMA user_version", version, problem)) return false;
  if (!QueryText(db, "PRAGMA page_count", pages, problem)) return false;
  if (pages == "0") {
    problem = {Fault::Unusable, "file is empty"};
    return false;
  }
  if (appId != std::to_string(kApplicationId)) {
    problem = {Fault::Unusable, "not a preference store"};
    return false;
  }
  if (version != std::to_string(kSchemaVersion)) {
    problem = {Fault::Unusable, "unknown store version " + version};
    return false;
  }
  if (!QueryText(db, "PRAGMA integrity_check(1)", check, problem)) return false;
  if (check != "ok") {
    problem = {Fault::Unusable, "integrity check failed: " + check};
    return false;
  }
  return true;
}

bool Exec(sqlite3* db, const char* sql, Problem& problem) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  problem = SqliteProblem(db, rc);
  return false;
}

DbPtr OpenDb(const fs::path& file, int flags, Problem& problem) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) {
    problem = SqliteProblem(db.get(), rc);
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return db;
}

std::string PathText(const fs::path& p) { return p.string(); }

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  return fs::path(p.string() + std::string(suffix));
}

constexpr std::string_view kSidecars[] = {"-wal", "-shm", "-journal"};

bool SyncPath(const fs::path& p, bool directory) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

fs::path ParentOf(const fs::path& file) {
  fs::path parent = file.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool Taken(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Moves the file (and any SQLite sidecars, which belong to it) to a fresh
// "<name>.corrupt-<stamp>" name. Returns the new name, or empty with `err` set.
fs::path SetAside(const fs::path& file, std::string& err) {
  const std::string base = file.string() + ".corrupt-" + UtcStamp();
  fs::path aside = base;
  for (int n = 2; Taken(aside); ++n) aside = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    err = ec.message();
    return {};
  }
  for (std::string_view s : kSidecars) {
    if (Taken(WithSuffix(file, s))) fs::rename(WithSuffix(file, s), WithSuffix(aside, s), ec);
  }
  SyncPath(ParentOf(file), true);
  return aside;
}

void RemoveWithSidecars(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
  for (std::string_view s : kSidecars) fs::remove(WithSuffix(p, s), ec);
}

// Builds a new empty store beside the target and renames it into place, so the
// target name never holds a half-made file, even if the process dies mid-way.
bool CreateFresh(const fs::path& file, Problem& problem) {
  const fs::path tmp = WithSuffix(file, ".new");
  RemoveWithSidecars(tmp);
  {
    DbPtr db = OpenDb(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
    if (!db || !Exec(db.get(), kCreateSql, problem)) {
      db.reset();
      RemoveWithSidecars(tmp);
      return false;
    }
  }  // closing checkpoints the WAL back into the file
  if (!SyncPath(tmp, false)) {
    problem = {Fault::Unusable, "could not sync " + PathText(tmp)};
    RemoveWithSidecars(tmp);
    return false;
  }
  // Sidecars without their main file are leftovers; SQLite would replay a stale WAL
  // into the new file.
  std::error_code ec;
  for (std::string_view s : kSidecars) fs::remove(WithSuffix(file, s), ec);
  fs::rename(tmp, file, ec);
  if (ec) {
    problem = {Fault::Unusable, ec.message()};
    RemoveWithSidecars(tmp);
    return false;
  }
  SyncPath(ParentOf(file), true);
  return true;
}

bool InInt32(sqlite3_int64 v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Reads one row into `out`; false when the row is not something we would write.
bool ReadRow(sqlite3_stmt* stmt, std::string& key, PrefValue& out) {
  const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  key.assign(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
  const int type = sqlite3_column_type(stmt, 2);
  switch (sqlite3_column_int(stmt, 1)) {
    case kKindInt: {
      sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (type != SQLITE_INTEGER || !InInt32(v)) return false;
      out = {PrefKind::Int, static_cast<int32_t>(v), 0.f, {}};
      return true;
    }
    case kKindFloat:
      if (type == SQLITE_NULL) {
        out = {PrefKind::Float, 0, std::numeric_limits<float>::quiet_NaN(), {}};
        return true;
      }
      if (type != SQLITE_FLOAT) return false;
      out = {PrefKind::Float, 0, static_cast<float>(sqlite3_column_double(stmt, 2)), {}};
      return true;
    case kKindText: {
      if (type != SQLITE_TEXT) return false;
      const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      out = {PrefKind::Text, 0, 0.f, std::string(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)))};
      return true;
    }
    default:
      return false;
  }
}

bool LoadAll(sqlite3* db, Values& values, Problem& problem) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) {
    problem = SqliteProblem(db, rc);
    return false;
  }
  std::string key;
  PrefValue value;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (!ReadRow(stmt.get(), key, value)) {
      problem = {Fault::Unusable, "malformed entry '" + key + "'"};
      return false;
    }
    values[key] = std::move(value);
  }
  if (rc != SQLITE_DONE) {
    problem = SqliteProblem(db, rc);
    return false;
  }
  return true;
}

bool Prepare(sqlite3* db, const char* sql, StmtPtr& out, Problem& problem) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  if (rc == SQLITE_OK) return true;
  problem = SqliteProblem(db, rc);
  return false;
}

const char* NonNull(std::string_view s) { return s.data() ? s.data() : ""; }

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text64(stmt, index, NonNull(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case PrefKind::Int: return a.i == b.i;
    case PrefKind::Float: return std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
    case PrefKind::Text: return a.s == b.s;
  }
  return false;
}

// The shortest decimal that reads back as `f`, as a double, so the JSON shows
// 0.1 rather than 0.10000000149011612.
double ShortestDouble(float f) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = f;
  std::from_chars(buf, res.ptr, d);
  return d;
}

void Report(const ErrorSink& sink, const std::string& line) {
  if (sink) {
    sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// Opens `file` as our store and loads it. On failure nothing is kept open.
DbPtr Attach(const fs::path& file, Values& values, Problem& problem) {
  DbPtr db = OpenDb(file, SQLITE_OPEN_READWRITE, problem);
  if (!db) return nullptr;
  // Until the file checks out, closing must not checkpoint or delete its WAL: a bad
  // file is kept aside exactly as found.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    problem = {Fault::ReadOnly, "file is read-only"};
    return nullptr;
  }
  if (!Verify(db.get(), problem)) return nullptr;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // Stores are made in WAL mode; should a file system refuse it, the rollback journal
  // with synchronous=FULL is just as durable, only slower.
  std::string mode;
  if (!QueryText(db.get(), "PRAGMA journal_mode=WAL", mode, problem)) return nullptr;
  if (!Exec(db.get(), "PRAGMA synchronous=FULL", problem)) return nullptr;
  values.clear();
  if (!LoadAll(db.get(), values, problem)) {
    values.clear();
    return nullptr;
  }
  return db;
}

// "file:" URI of a path, so that '?' or '#' in a folder name stay part of the name.
std::string FileUri(const fs::path& file, const char* query) {
  std::string uri = "file:";
  for (unsigned char ch : fs::absolute(file).string()) {
    if (std::isalnum(ch) || std::strchr("/._-~", ch) != nullptr) {
      uri += static_cast<char>(ch);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", ch);
      uri += hex;
    }
  }
  return uri + "?" + query;
}

// Reads the whole store without writing anything. With no write-ahead log beside it (a store
// closed cleanly) the file is all there is and is read as it stands, creating no sidecar files;
// with one, SQLite reads through it (falling back to the file alone if it cannot).
bool LoadReadOnly(const fs::path& file, Values& values, Problem& problem) {
  const bool hasLog = Taken(WithSuffix(file, "-wal"));
  for (const char* query : {"mode=ro", "immutable=1"}) {
    if (!hasLog && std::string_view(query) == "mode=ro") continue;
    DbPtr db = OpenDb(FileUri(file, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, problem);
    if (!db) continue;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    values.clear();
    if (Verify(db.get(), problem) && LoadAll(db.get(), values, problem)) return true;
    values.clear();
  }
  return false;
}

bool Accessible(const fs::path& p, int mode) { return ::access(p.c_str(), mode) == 0; }

constexpr const char* kMemoryOnly = "; using an in-memory store, changes will not be saved";

// The connection to use (null: memory only), whether the values read stay (a read-only file),
// and the one line to report, if any.
struct Opened {
  DbPtr db;
  std::string line;
  bool keepValues = false;
};

Opened MemoryOnly(std::string line) { return {nullptr, std::move(line) + kMemoryOnly}; }

// Starts an empty store at `file`, which holds nothing worth keeping.
Opened StartFresh(const fs::path& file, Values& values, const std::string& keptLine) {
  Problem problem;
  DbPtr db;
  if (CreateFresh(file, problem)) db = Attach(file, values, problem);
  if (!db) {
    const std::string why = problem.reason.empty() ? "unknown error" : problem.reason;
    if (!keptLine.empty()) return MemoryOnly(keptLine + " but could not start a new one (" + why + ")");
    return MemoryOnly("Preference store " + PathText(file) + " could not be created (" + why + ")");
  }
  return {std::move(db), keptLine.empty() ? "" : keptLine + " and started empty"};
}

Opened OpenOrRecover(const fs::path& file, Values& values) {
  const std::string name = PathText(file);
  std::error_code ec;
  fs::create_directories(ParentOf(file), ec);
  if (ec) return MemoryOnly("Preference store " + name + " could not be created (" + ec.message() + ")");

  // Follows symlinks: a linked store is used where it lives. A link to nothing is replaced.
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return StartFresh(file, values, "");
    const fs::path target = fs::read_symlink(file, ec);
    return StartFresh(file, values,
                      "Preference store " + name + " is a symbolic link to " + PathText(target) +
                          ", which does not exist; replaced the link with a new store");
  }

  Problem problem;
  if (fs::is_regular_file(status)) {
    // Permissions are the user's business, not corruption: the file is left exactly as it is.
    if (!Accessible(file, R_OK)) {
      return MemoryOnly("Preference store " + name + " cannot be read (" + std::strerror(errno) +
                        "); left it as it is");
    }
    bool writable = Accessible(file, W_OK) && Accessible(ParentOf(file), W_OK);
    if (writable) {
      if (DbPtr db = Attach(file, values, problem)) return {std::move(db), ""};
      writable = problem.fault != Fault::ReadOnly;
    }
    if (!writable) {
      if (LoadReadOnly(file, values, problem)) {
        return {nullptr,
                "Preference store " + name + " cannot be written (read-only file or folder); showing its progress, " +
                    "changes will not be saved",
                true};
      }
      values.clear();
    }
  } else {
    problem = {Fault::Unusable, fs::is_directory(status) ? "it is a directory" : "not a regular file"};
  }
  if (problem.fault == Fault::Transient) {
    return MemoryOnly("Preference store " + name + " could not be opened (" + problem.reason + ")");
  }
  std::string err;
  const fs::path aside = SetAside(file, err);
  if (aside.empty()) {
    return MemoryOnly("Preference store " + name + " is unreadable (" + problem.reason +
                      ") and could not be moved aside (" + err + ")");
  }
  return StartFresh(file, values,
                    "Preference store " + name + " is unreadable (" + problem.reason + "); kept it as " +
                        PathText(aside));
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->path_ = ":memory:";
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const fs::path& file, ErrorSink sink) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->path_ = file;
  store->sink_ = std::move(sink);
  const std::string name = PathText(file);
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  std::string line;
  Problem problem;
  if (!fs::exists(status)) {
    if (fs::is_symlink(fs::symlink_status(file, ec)))
      line = "Preference store " + name + " is a symbolic link to " + PathText(fs::read_symlink(file, ec)) +
             ", which does not exist";
  } else if (!fs::is_regular_file(status)) {
    line = "Preference store " + name + " is not a regular file";
  } else if (!Accessible(file, R_OK)) {
    line = "Preference store " + name + " cannot be read (" + std::strerror(errno) + ")";
  } else if (!LoadReadOnly(file, store->values_, problem)) {
    line = "Preference store " + name + " is unreadable (" + problem.reason + "); left it as it is";
  }
  if (!line.empty()) Report(store->sink_, line);
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file, ErrorSink sink) {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->path_ = file;
  store->sink_ = std::move(sink);
  Opened opened = OpenOrRecover(file, store->values_);

  StmtPtr upsert, erase, eraseAll;
  Problem problem;
  if (opened.db && !(Prepare(opened.db.get(), kUpsertSql, upsert, problem) &&
                     Prepare(opened.db.get(), kEraseSql, erase, problem) &&
                     Prepare(opened.db.get(), kEraseAllSql, eraseAll, problem))) {
    // The file passed its checks moments ago, so this is not its fault; leave it for next time.
    opened = MemoryOnly("Preference store " + PathText(file) + " could not be opened (" + problem.reason + ")");
  }
  if (opened.db) {
    store->upsert_ = upsert.release();
    store->erase_ = erase.release();
    store->eraseAll_ = eraseAll.release();
    store->db_ = opened.db.release();
  } else if (!opened.keepValues) {
    store->values_.clear();
  }
  if (!opened.line.empty()) Report(store->sink_, opened.line);
  return store;
}

PreferenceStore::~PreferenceStore() {
  // Flush on exit: the last queued changes may wait a little for a lock held elsewhere.
  if (db_ && PendingWrites() > 0 && !TryCommit(kBusyTimeoutMs * 2)) {
    Report(sink_, "Preference store " + PathText(path_) + ": " + std::to_string(PendingWrites()) +
                      " change(s) could not be saved before closing (" + sqlite3_errmsg(db_) + ")");
  }
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_finalize(eraseAll_);
  if (db_) sqlite3_close_v2(db_);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PrefKind> PreferenceStore::KindOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second.kind;
}

bool PreferenceStore::FirstNotice(const std::string& note) const { return notices_.insert(note).second; }

int32_t PreferenceStore::GetInt(std::string_view key, int32_t def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == PrefKind::Int ? it->second.i : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == PrefKind::Float ? it->second.f : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == PrefKind::Text ? it->second.s : std::string(def);
}

void PreferenceStore::SetInt(std::string_view key, int32_t v) { Put(key, {PrefKind::Int, v, 0.f, {}}); }

void PreferenceStore::SetFloat(std::string_view key, float v) { Put(key, {PrefKind::Float, 0, v, {}}); }

void PreferenceStore::SetString(std::string_view key, std::string_view v) {
  Put(key, {PrefKind::Text, 0, 0.f, std::string(v)});
}

void PreferenceStore::Put(std::string_view key, PrefValue v) {
  auto it = values_.find(key);
  // Games set the same value every frame; only changes cost a disk sync.
  if (it != values_.end() && SameValue(it->second, v)) {
    if (!hold_) Commit();  // a write refused earlier gets another chance
    return;
  }
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), v).first;
  } else {
    it->second = v;
  }
  Queue(key, std::move(v));
}

void PreferenceStore::Queue(std::string_view key, std::optional<PrefValue> v) {
  if (!db_) return;
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    pending_.emplace(std::string(key), std::move(v));
  } else {
    it->second = std::move(v);
  }
  if (!hold_) Commit();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    if (!hold_) Commit();
    return;
  }
  values_.erase(it);
  Queue(key, std::nullopt);
}

void PreferenceStore::DeleteAll() {
  if (values_.empty() && PendingWrites() == 0) return;
  values_.clear();
  if (!db_) return;
  pending_.clear();
  pendingDeleteAll_ = true;
  if (!hold_) Commit();
}

void PreferenceStore::HoldWrites(bool hold) {
  hold_ = hold;
  if (!hold_) Commit();
}

namespace {
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
constexpr double kRetrySeconds = 0.25;
}  // namespace

bool PreferenceStore::Commit() {
  if (!db_ || PendingWrites() == 0) return true;
  // While another process holds the file, held commits try a few times a second, not every frame.
  if (hold_ && failing_ && Seconds() < retryAt_) return false;
  return TryCommit(0);
}

bool PreferenceStore::WriteQueued() {
  auto step = [](sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  if (pendingDeleteAll_ && !step(eraseAll_)) return false;
  for (const auto& [key, v] : pending_) {
    if (!v) {
      BindText(erase_, 1, key);
      if (!step(erase_)) return false;
      continue;
    }
    BindText(upsert_, 1, key);
    switch (v->kind) {
      case PrefKind::Int:
        sqlite3_bind_int(upsert_, 2, kKindInt);
        sqlite3_bind_int(upsert_, 3, v->i);
        break;
      case PrefKind::Float:
        sqlite3_bind_int(upsert_, 2, kKindFloat);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(v->f));
        break;
      case PrefKind::Text:
        sqlite3_bind_int(upsert_, 2, kKindText);
        BindText(upsert_, 3, v->s);
        break;
    }
    if (!step(upsert_)) return false;
  }
  return true;
}

// One transaction for everything queued. A refused one is rolled back and stays queued; the
// session keeps its values either way. One line per run of failures.
bool PreferenceStore::TryCommit(int busyTimeoutMs) {
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && WriteQueued()) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  else if (rc == SQLITE_OK) rc = sqlite3_errcode(db_);
  if (rc == SQLITE_OK) {
    pending_.clear();
    pendingDeleteAll_ = false;
    failing_ = false;
    ++commits_;
    return true;
  }
  const std::string why = sqlite3_errmsg(db_);
  const bool locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  ReportFailure(why, locked);
  return false;
}

void PreferenceStore::ReportFailure(const std::string& why, bool locked) {
  retryAt_ = Seconds() + kRetrySeconds;
  if (failing_) return;
  failing_ = true;
  Report(sink_, "Preference store " + PathText(path_) + " could not save a change (" + why + ")" +
                    (locked ? "; another process holds it, the change is kept and saved once it is free"
                            : "; it is kept for this session and tried again"));
}

std::vector<std::pair<std::string, PrefValue>> PreferenceStore::All() const {
  return {values_.begin(), values_.end()};
}

std::string PreferenceStore::DumpJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, v] : values_) {
    switch (v.kind) {
      case PrefKind::Int: out[key] = v.i; break;
      case PrefKind::Float:
        if (std::isfinite(v.f)) {
          out[key] = ShortestDouble(v.f);
        } else {
          out[key] = nullptr;
        }
        break;
      case PrefKind::Text: out[key] = v.s; break;
    }
  }
  // Text is whatever the game stored; never throw over bad UTF-8.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
