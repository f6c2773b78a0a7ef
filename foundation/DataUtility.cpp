/*
 * Reads and writes typed preference values, loads asset text on a worker thread and splits CSV
 * text into a grid. Each typed getter first asks HoldsOtherKind about the key and settles for 0 or
 * an empty string on a mismatch. Both file readers hand over to ReadAsset, whose callback runs in
 * the routine and not on the worker.
 */
#include "foundation/DataUtility.h"

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/store/PreferenceStore.h"

using engine::Prefs;

namespace {
const char* KindName(engine::PrefKind k) {
  switch (k) {
    case engine::PrefKind::Int: return "an integer";
    case engine::PrefKind::Float: return "a float";
    case engine::PrefKind::Text: return "a text";
  }
  return "a value";
}

// A value of another kind under a key reads as absent, with one warning per store and key.
bool HoldsOtherKind(const std::string& key, engine::PrefKind wanted) {
  engine::PreferenceStore& store = Prefs::Get();
  const auto kind = store.KindOf(key);
  // An absent key has no kind and gives false, leaving the getter's own fallback to apply. An int
  // read through the float getter gives true and ends as 0.f.
  if (!kind || *kind == wanted) return false;
  const std::string line = "Stored value " + key + " is " + KindName(*kind) + " where " + KindName(wanted) +
                           " is expected; read as absent";
  // The id joins key and message, so it changes when the stored or the wanted kind does.
  if (store.FirstNotice(key + "\n" + line)) engine::Log::Warning(line);
  return true;
}
}  // namespace

void DataUtility::StoreIntToPlayerPrefs(const std::string& key, int value) { Prefs::Get().SetInt(key, value); }
int DataUtility::GetIntFromPlayerPrefs(const std::string& key) {
  return HoldsOtherKind(key, engine::PrefKind::Int) ? 0 : Prefs::Get().GetInt(key, 0);
}
void DataUtility::StoreFloatToPlayerPrefs(const std::string& key, float value) { Prefs::Get().SetFloat(key, value); }
float DataUtility::GetFloatFromPlayerPrefs(const std::string& key) {
  return HoldsOtherKind(key, engine::PrefKind::Float) ? 0.f : Prefs::Get().GetFloat(key, 0.f);
}
void DataUtility::StoreStringToPlayerPrefs(const std::string& key, const std::string& value) {
  Prefs::Get().SetString(key, value);
}
std::string DataUtility::GetStringFromPlayerPrefs(const std::string& key) {
  return HoldsOtherKind(key, engine::PrefKind::Text) ? std::string() : Prefs::Get().GetString(key, "");
}
void DataUtility::DeleteAllPlayerPrefs() { Prefs::Get().DeleteAll(); }

namespace {
struct ReadResult {
  bool ok = false;
  std::string text;  // body, or the error text
};

// Runs on the worker; failures travel back as text and ReadAsset logs them.
ReadResult ReadWhole(const std::filesystem::path& root, const std::string& filePath) {
  std::filesystem::path full = engine::Paths::ResolveInside(root, filePath);
  if (full.empty()) return {false, "Path is outside the assets folder"};
  std::ifstream in(full, std::ios::binary);
  if (!in) return {false, "Cannot open file"};
  std::ostringstream s;
  // An empty file inserts no characters and still ends as ok with empty text.
  s << in.rdbuf();
  if (in.bad()) return {false, "Read error"};
  return {true, s.str()};
}

// Both arguments are taken by value so that they live in the coroutine's frame while it waits;
// references could dangle.
engine::Routine ReadAsset(std::string filePath, std::function<void(const std::string&)> callback) {
  // The async policy is required: a deferred task would never report ready, and the loop below
  // would not end.
  std::future<ReadResult> request =
      std::async(std::launch::async, ReadWhole, engine::Paths::Assets(), filePath);
  while (request.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await engine::NextFrame();
  ReadResult r = request.get();
  if (!r.ok) engine::Log::Error(r.text + ":" + filePath);
  // Calling an empty std::function would throw.
  if (callback) callback(r.text);
}
}  // namespace

engine::Routine DataUtility::ReadTextFileFromStreamingAssets(std::string filePath,
                                                             std::function<void(const std::string&)> cb) {
  return ReadAsset(std::move(filePath), std::move(cb));
}

engine::Routine DataUtility::ReadCSVFromStreamingAssets(std::string filePath,
                                                        std::function<void(const std::string&)> cb) {
  return ReadAsset(std::move(filePath), std::move(cb));
}

// The grid has one row per line, counting empty ones, and filled rows move up. With 3 columns,
// "1,,3\n\n4,5" gives {"1","3",""}, {"4","5",""} and a row of three empty strings. Cells beyond
// columnCount are dropped.
std::vector<std::vector<std::string>> DataHelper::GetCellsDataFromCsvString(const std::string& csvString,
                                                                            int columnCount) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = csvString.find('\n', start);
    lines.push_back(csvString.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    // After a final line feed, start equals the text's size; substr accepts that and yields one
    // last empty line.
    start = nl + 1;
  }
  // Zero or a negative count gives rows without cells.
  const size_t cols = columnCount > 0 ? static_cast<size_t>(columnCount) : 0;
  std::vector<std::vector<std::string>> grid(lines.size(), std::vector<std::string>(cols));
  size_t row = 0;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    size_t col = 0, from = 0;
    while (col < cols) {
      size_t comma = line.find(',', from);
      std::string cell = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      if (!cell.empty()) grid[row][col++] = cell;
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    // A line of commas alone still uses up a row.
    ++row;
  }
  return grid;
}
