#pragma once
// Wall-clock helpers of the notification schedule and the analytics record over the engine's wall
// clock (so --clock-offset moves them too): text forms and the calendar sum the reminders need.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace walltime {
using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

// The wall clock's now.
TimePoint Now();
// "2026-12-25T19:00:00.0000000+01:00": local time, seven fractional digits, the offset.
std::string LocalText(TimePoint t);
// "2026-12-25T18:00:00.123Z".
std::string UtcText(TimePoint t);
// The round-trip form and its near relatives (the wall clock's reader).
std::optional<TimePoint> Parse(std::string_view text);
// Today's local date plus `days`, at hour:00:00 local time.
TimePoint LocalDayAt(TimePoint now, int days, int hour);
}  // namespace walltime
