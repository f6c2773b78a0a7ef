/*
 * Reads the system clock plus an adjustable shift, and converts moments to and from round-trip
 * text. ToRoundTrip prints local calendar fields with their offset, and ParseRoundTrip turns such
 * text back into an instant. LockRemainingSeconds joins the two: it parses a stored start time and
 * measures it against the shifted Now.
 */
#include "engine/core/WallClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"

namespace engine::WallClock {
namespace {
using namespace std::chrono;
using Ticks = duration<long long, std::ratio<1, 10000000>>;  // 100 ns, the round-trip unit

double g_shift = 0;

int LocalOffsetMinutes(std::time_t at) {
  std::tm tm{};
  if (!localtime_r(&at, &tm)) return 0;
  return static_cast<int>(tm.tm_gmtoff / 60);
}

// Checks the length before reading, so callers may probe short text; signs and spaces are refused.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

// An infinite or NaN shift could not be converted to clock ticks in Now, so it becomes 0.
void SetShiftSeconds(double seconds) { g_shift = std::isfinite(seconds) ? seconds : 0; }
double ShiftSeconds() { return g_shift; }

LocalDateTime Now() {
  const TimePoint now = system_clock::now() + duration_cast<system_clock::duration>(duration<double>(g_shift));
  return {now, LocalOffsetMinutes(system_clock::to_time_t(now))};
}

std::string ToRoundTrip(const LocalDateTime& t) {
  const auto local = time_point_cast<Ticks>(t.instant) + minutes(t.offsetMinutes);
  // floor rounds towards the past, so moments before 1970 still get a time of day that isn't
  // negative.
  const auto day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss<Ticks> hms{local - day};
  const int off = std::abs(t.offsetMinutes);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld%c%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), static_cast<long long>(hms.subseconds().count()),
                t.offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
  return buf;
}

std::optional<TimePoint> ParseRoundTrip(std::string_view s) {
  int y, mo, d, h, mi, sec;
  // The length test comes before the fixed-position reads and guards them through
  // short-circuiting.
  if (!Digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
      s[16] != ':' || !Digits(s, 17, 2, sec))
    return std::nullopt;
  size_t at = 19;
  long long ticks = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    int n = 0;
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at, ++n) {
      if (n >= 7) return std::nullopt;
      ticks = ticks * 10 + (s[at] - '0');
    }
    if (n == 0) return std::nullopt;
    // Pads to seven digits so the value counts 100 ns ticks: ".5" becomes 5000000, half a second.
    for (; n < 7; ++n) ticks *= 10;
  }
  const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  // The clock counts nanoseconds from 1970: years far outside it would overflow.
  if (y < 1900 || y > 2200) return std::nullopt;
  const auto wall = sys_days(ymd) + hours(h) + minutes(mi) + seconds(sec) + Ticks(ticks);
  std::optional<int> offset;
  if (at == s.size()) {
    // No offset: local time. mktime resolves the zone's rules for that date.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    // Lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::time_t tt = std::mktime(&tm);
    if (tt == static_cast<std::time_t>(-1)) return std::nullopt;
    return time_point_cast<system_clock::duration>(system_clock::from_time_t(tt) + Ticks(ticks));
  }
  if (s[at] == 'Z' && at + 1 == s.size()) {
    offset = 0;
  } else if ((s[at] == '+' || s[at] == '-') && at + 6 == s.size() && s[at + 3] == ':') {
    int oh, om;
    if (!Digits(s, at + 1, 2, oh) || !Digits(s, at + 4, 2, om) || oh > 14 || om > 59) return std::nullopt;
    // "-05:30" gives -(5 * 60 + 30) = -330 minutes.
    offset = (s[at] == '-' ? -1 : 1) * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  // The offset is local minus UTC, so it is subtracted: 17:10 at +01:00 is 16:10 UTC.
  return time_point_cast<system_clock::duration>(wall - minutes(*offset));
}

double SecondsSince(TimePoint then) { return duration<double>(Now().instant - then).count(); }

double LockRemainingSeconds(std::string_view startedAt, double lockSeconds, std::string_view what) {
  if (startedAt.empty()) return 0;
  const auto then = ParseRoundTrip(startedAt);
  if (!then) {
    const std::string shown(startedAt.substr(0, 64));
    Log::Warning(std::string(what) + ": stored time \"" + shown + "\" is not a date-time; treating it as no lock");
    return 0;
  }
  // With a lock of 60, an elapsed 90 gives 0, and a start 10 seconds in the future gives 70, cut
  // to 60. lockSeconds must not be negative, since clamp needs ordered bounds.
  return std::clamp(lockSeconds - SecondsSince(*then), 0.0, lockSeconds);
}

}  // namespace engine::WallClock
