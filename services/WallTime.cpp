#include "services/WallTime.h"

#include <cstdio>
#include <ctime>

namespace walltime {
namespace {
// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

std::string Fraction7(TimePoint t) {
  const auto since = t.time_since_epoch();
  long long ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(since).count() % 10000000;
  if (ticks < 0) ticks += 10000000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%07lld", ticks);
  return buf;
}
}  // namespace

std::string LocalText(TimePoint t) {
  const std::time_t s = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  localtime_r(&s, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  const long off = tm.tm_gmtoff;
  const long a = off < 0 ? -off : off;
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", off < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
  return std::string(date) + "." + Fraction7(t) + zone;
}

std::string UtcText(TimePoint t) {
  const std::time_t s = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  gmtime_r(&s, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  return std::string(date) + "." + Fraction7(t).substr(0, 3) + "Z";
}

std::optional<TimePoint> Parse(std::string_view s) {
  int y, mo, d, h, mi, se;
  if (!Digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != ' ') || !Digits(s, 11, 2, h) || s[13] != ':' ||
      !Digits(s, 14, 2, mi) || s[16] != ':' || !Digits(s, 17, 2, se))
    return std::nullopt;
  static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > kMonthDays[mo - 1] || h > 23 || mi > 59 || se > 60) return std::nullopt;
  size_t i = 19;
  long long nanos = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    long long scale = 100000000;
    const size_t first = i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      nanos += (s[i] - '0') * scale;
      scale /= 10;
    }
    if (i == first) return std::nullopt;
  }
  const long long days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  const long long wall = days * 86400 + h * 3600 + mi * 60 + se;
  long long epoch = 0;
  if (i == s.size()) {
    // No designation: local time.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    tm.tm_isdst = -1;
    epoch = static_cast<long long>(std::mktime(&tm));
  } else if (s[i] == 'Z' && i + 1 == s.size()) {
    epoch = wall;
  } else if (s[i] == '+' || s[i] == '-') {
    int oh = 0, om = 0;
    const size_t rest = s.size() - i - 1;
    const bool colon = rest == 5 && s[i + 3] == ':';
    if (!Digits(s, i + 1, 2, oh) || !(rest == 2 || rest == 4 || colon) ||
        (rest > 2 && !Digits(s, colon ? i + 4 : i + 3, 2, om)) || oh > 23 || om > 59)
      return std::nullopt;
    const long long off = (oh * 3600 + om * 60) * (s[i] == '-' ? -1 : 1);
    epoch = wall - off;
  } else {
    return std::nullopt;
  }
  return TimePoint(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(epoch) + std::chrono::nanoseconds(nanos)));
}

TimePoint LocalDayAt(TimePoint now, int days, int hour) {
  const std::time_t s = Clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&s, &tm);
  tm.tm_mday += days;
  tm.tm_hour = hour;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm));
}
}  // namespace walltime
