/*
 * Turns wall-clock instants into text and back, and does calendar sums in local time. The C
 * calendar calls take whole seconds, so both text functions floor the instant first. Now and Parse
 * hand straight over to the engine's clock.
 */
#include "services/WallTime.h"

#include "engine/core/WallClock.h"

#include <cstdio>
#include <ctime>

namespace walltime {
namespace {
std::string Fraction7(TimePoint t) {
  const auto since = t.time_since_epoch();
  long long ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(since).count() % 10000000;
  // Before 1970 the remainder is negative: -0.25 s gives -2500000, which becomes 7500000 and so
  // matches the floored second, -1.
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
  return engine::WallClock::ToRoundTrip({t, static_cast<int>(tm.tm_gmtoff / 60)});
}

std::string UtcText(TimePoint t) {
  const std::time_t s = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  gmtime_r(&s, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  // Cuts to milliseconds without rounding: .1239999 prints as .123.
  return std::string(date) + "." + Fraction7(t).substr(0, 3) + "Z";
}

std::optional<TimePoint> Parse(std::string_view s) { return engine::WallClock::ParseRoundTrip(s); }

TimePoint Now() { return engine::WallClock::Now().instant; }

TimePoint LocalDayAt(TimePoint now, int days, int hour) {
  const std::time_t s = Clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&s, &tm);
  // mktime carries an overflowing day into the next month: 30 April plus 2 becomes 2 May.
  tm.tm_mday += days;
  tm.tm_hour = hour;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  // Lets mktime work out daylight saving for the target day; keeping today's flag could shift the
  // hour across a clock change.
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm));
}
}  // namespace walltime
