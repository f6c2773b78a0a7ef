#pragma once
// Local wall-clock time for the notification schedule and the analytics record: ISO 8601 text with
// the UTC offset, and the few calendar sums the reminders need. Uses the C library's time zone
// (GCC 12 has no std::chrono::current_zone).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace walltime {
using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

// "2026-12-25T19:00:00.0000000+01:00": local time, seven fractional digits, the offset.
std::string LocalText(TimePoint t);
// "2026-12-25T18:00:00.123Z".
std::string UtcText(TimePoint t);
// Date, time, optional fraction and optional "Z" or +-HH[:]MM (none: local time). None when the
// text is not such a time.
std::optional<TimePoint> Parse(std::string_view text);
// Today's local date plus `days`, at hour:00:00 local time.
TimePoint LocalDayAt(TimePoint now, int days, int hour);
}  // namespace walltime
