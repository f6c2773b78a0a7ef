#pragma once
// The device's wall clock: local date-time with its UTC offset, and its round-trip text form
// "2026-12-25T17:10:03.1234567+01:00" (seven fraction digits, offset as ±hh:mm). Every countdown
// of the game reads this clock, so tests can move it with SetShiftSeconds (--clock-offset).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine::WallClock {

using TimePoint = std::chrono::system_clock::time_point;

struct LocalDateTime {
  TimePoint instant;      // the moment itself (UTC)
  int offsetMinutes = 0;  // local time minus UTC at that moment
};

// Shifts every later Now() by `seconds` (negative: the past).
void SetShiftSeconds(double seconds);
double ShiftSeconds();

// Local now, from the C library's time zone (TZ, /etc/localtime).
LocalDateTime Now();

std::string ToRoundTrip(const LocalDateTime& t);
inline std::string NowRoundTrip() { return ToRoundTrip(Now()); }

// Reads the round-trip form and its near relatives: 0 to 7 fraction digits, an offset of ±hh:mm
// or "Z", or no offset at all (then the text is local time). Anything else, or a field out of
// range, gives nullopt.
std::optional<TimePoint> ParseRoundTrip(std::string_view text);

// Seconds from `then` to Now() (negative when `then` lies in the future).
double SecondsSince(TimePoint then);

// The rest of a lock that started at the stored time `startedAt`: clamp(lock - elapsed, 0, lock),
// so a clock moved back never lengthens it past `lockSeconds`. Empty text: no lock. Text that is
// not a date-time: no lock, and one warning naming `what`.
double LockRemainingSeconds(std::string_view startedAt, double lockSeconds, std::string_view what);

}  // namespace engine::WallClock
