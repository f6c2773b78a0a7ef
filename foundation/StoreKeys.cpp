/*
 * Reads values from the preference store and turns whatever is there into something within the
 * caller's range. Each accessor returns a good value untouched; otherwise it picks a replacement,
 * logs through Warn and returns that. The store itself is not corrected, so the same bad value is
 * judged again on the next read.
 */
#include "foundation/StoreKeys.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace storekeys {
namespace {

// Once per key and value for the installed store: accessors are read every frame.
void Warn(const std::string& key, const std::string& line) {
  // The notice is keyed by name and message together, so a key whose bad value changes is reported
  // again.
  if (engine::Prefs::Get().FirstNotice(key + "\n" + line)) engine::Log::Warning(line);
}

std::string Clamped(const std::string& key, const std::string& got, const std::string& range, const std::string& use) {
  return "Stored value " + key + " = " + got + " is outside " + range + "; using " + use;
}

}  // namespace

int BoundedInt(const std::string& key, int min, int max) {
  const int v = DataUtility::GetIntFromPlayerPrefs(key);
  if (v >= min && v <= max) return v;
  // Picks the nearer bound: with a range of 0..100, a stored -5 gives 0 and 250 gives 100.
  const int use = v < min ? min : max;
  Warn(key, Clamped(key, S(v), S(min) + ".." + S(max), S(use)));
  return use;
}

int SelectedLanguageIndex(int languageCount) {
  const std::string key = "selected_language_index";
  const int v = DataUtility::GetIntFromPlayerPrefs(key);
  // With 64 languages the accepted values are -1 to 63. Others become 0 rather than the nearest
  // bound, so 70 does not select the last language.
  if (v == -1 || (v >= 0 && v < languageCount)) return v;
  Warn(key, Clamped(key, S(v), "-1.." + S(languageCount - 1), "0"));
  return 0;
}

int BoundedOneIfZero(const std::string& key, int max) {
  // Zero becomes 1 before the range test, so an absent key gives 1 silently, while a stored -3
  // also gives 1 but with a warning.
  const int v = OneIfZero(DataUtility::GetIntFromPlayerPrefs(key));
  if (v >= 1 && v <= max) return v;
  const int use = v < 1 ? 1 : max;
  Warn(key, Clamped(key, S(v), "1.." + S(max), S(use)));
  return use;
}

int FlagInt(const std::string& key) {
  const int v = DataUtility::GetIntFromPlayerPrefs(key);
  if (v == 0 || v == 1) return v;
  Warn(key, Clamped(key, S(v), "0..1", "0"));
  return 0;
}

float BoundedFloat(const std::string& key, float min, float max, float fallback) {
  const float v = DataUtility::GetFloatFromPlayerPrefs(key);
  if (v >= min && v <= max) return v;
  // NaN fails both comparisons above and has no nearest bound, so it takes the fallback.
  // Infinities do compare, and clamp to min or max.
  const float use = std::isnan(v) ? fallback : (v < min ? min : max);
  std::ostringstream got, range, used;
  got << v;
  range << min << ".." << max;
  used << use;
  Warn(key, Clamped(key, got.str(), range.str(), used.str()));
  return use;
}

bool IsRoundTripTime(const std::string& t) {
  // yyyy-MM-ddTHH:mm:ss, then optional .fraction (1 to 9 digits), then optional Z or ±HH:mm.
  auto digits = [&](size_t at, size_t n) {
    // The length test comes first so that short text is rejected without reading past its end.
    if (at + n > t.size()) return false;
    for (size_t i = at; i < at + n; ++i)
      if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
  };
  auto is = [&](size_t at, char c) { return at < t.size() && t[at] == c; };
  if (!(digits(0, 4) && is(4, '-') && digits(5, 2) && is(7, '-') && digits(8, 2) && is(10, 'T') && digits(11, 2) &&
        is(13, ':') && digits(14, 2) && is(16, ':') && digits(17, 2)))
    return false;
  // The layout test above has proved these positions are digits, so stoi cannot throw.
  const int month = std::stoi(t.substr(5, 2)), day = std::stoi(t.substr(8, 2));
  const int hour = std::stoi(t.substr(11, 2)), minute = std::stoi(t.substr(14, 2)), second = std::stoi(t.substr(17, 2));
  const int year = std::stoi(t.substr(0, 4));
  if (year < 1900 || year > 2200) return false;  // outside what the clock can count
  // Days are checked against 31 whatever the month, so 2026-02-31 passes. Second 60 is let
  // through, as in a leap second.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  // Nineteen is the length of yyyy-MM-ddTHH:mm:ss, so this is the first position after the
  // seconds.
  size_t at = 19;
  if (is(at, '.')) {
    size_t n = 0;
    while (digits(at + 1 + n, 1)) ++n;
    if (n < 1 || n > 9) return false;
    // Steps over the dot and its digits: .0000000 has n = 7 and moves the position from 19 to 27.
    at += 1 + n;
  }
  if (at == t.size()) return true;
  if (is(at, 'Z')) return at + 1 == t.size();
  // An offset such as +05:30 takes six characters and must end the text; its hour may be at most
  // 14.
  if ((is(at, '+') || is(at, '-')) && digits(at + 1, 2) && is(at + 3, ':') && digits(at + 4, 2))
    return at + 6 == t.size() && std::stoi(t.substr(at + 1, 2)) <= 14;
  return false;
}

std::string RoundTripTime(const std::string& key) {
  std::string t = DataUtility::GetStringFromPlayerPrefs(key);
  // Empty text returns without a warning, since an absent time is normal. The length is tested
  // before the format is parsed.
  if (t.empty() || (t.size() <= kMaxTimeText && IsRoundTripTime(t))) return t;
  Warn(key, "Stored value " + key + " is not a date-time (\"" + t.substr(0, kMaxTimeText) + "\"); read as absent");
  return {};
}

// Checks length but not format, so text that is no date-time still reaches the caller if it is
// short enough.
std::string BoundedTimeText(const std::string& key) {
  std::string t = DataUtility::GetStringFromPlayerPrefs(key);
  if (t.size() <= kMaxTimeText) return t;
  Warn(key, "Stored value " + key + " is " + S(static_cast<int>(t.size())) + " characters long, longer than any " +
                "date-time; read as absent");
  return {};
}

}  // namespace storekeys
