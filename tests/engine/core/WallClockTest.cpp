/*
 * Checks how wall-clock times are written as text, read back, shifted, and turned into the time
 * left on a lock. A Zone at the top of each test that depends on local time sets the process time
 * zone, and its destructor restores that zone and clears the clock shift, so neither reaches the
 * next test. Tests that read the running clock allow a second of drift; the others use fixed
 * instants.
 */
#include "engine/core/WallClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/Log.h"

using namespace engine;
namespace wc = engine::WallClock;

namespace {
// Runs a test in a fixed zone and restores the caller's.
struct Zone {
  std::string old;
  // Tells a TZ that was unset from one set to an empty string, as the two are restored
  // differently.
  bool had = false;
  explicit Zone(const char* tz) {
    if (const char* o = std::getenv("TZ")) {
      // Copied before setenv, which may invalidate the pointer getenv returned.
      old = o;
      had = true;
    }
    setenv("TZ", tz, 1);
    // The C library picks up the changed variable here; the destructor needs the same call after
    // restoring it.
    tzset();
  }
  ~Zone() {
    if (had) {
      setenv("TZ", old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    wc::SetShiftSeconds(0);
  }
};

// Cuts off the fraction, so the case ending in .5 below compares equal to its whole second.
long long UnixSeconds(wc::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
}  // namespace

TEST(WallClockTest, WritesSevenFractionDigitsAndTheLocalOffset) {
  Zone z("UTC-05:30");  // POSIX sign: five and a half hours east of UTC
  // The instant is 11:40 UTC, and 330 minutes bring it to 17:10. The 123456 microseconds fill six
  // digits, and a zero makes the seventh.
  const wc::LocalDateTime t{wc::TimePoint(std::chrono::seconds(1798198800)) + std::chrono::microseconds(123456), 330};
  EXPECT_EQ(wc::ToRoundTrip(t), "2026-12-25T17:10:00.1234560+05:30");
  // The offset comes from the value, not from the zone in force: 480 minutes back from 11:40 is
  // 03:40.
  const wc::LocalDateTime west{wc::TimePoint(std::chrono::seconds(1798198800)), -480};
  EXPECT_EQ(wc::ToRoundTrip(west), "2026-12-25T03:40:00.0000000-08:00");
  EXPECT_EQ(wc::Now().offsetMinutes, 330);
  const std::string now = wc::NowRoundTrip();
  // 19 characters of date and time, 8 for the point and fraction, 6 for the offset.
  ASSERT_EQ(now.size(), 33u);
  EXPECT_EQ(now.substr(27), "+05:30");
}

TEST(WallClockTest, ReadsItsOwnFormAndTheUsualRelatives) {
  Zone z("UTC0");
  struct Case {
    const char* text;
    long long unix;
  } cases[] = {
      {"2026-12-25T11:40:00.0000000+00:00", 1798198800},
      {"2026-12-25T17:10:00.0000000+05:30", 1798198800},
      {"2026-12-25T03:40:00-08:00", 1798198800},
      {"2026-12-25T11:40:00Z", 1798198800},
      {"2026-12-25T11:40:00.5", 1798198800},  // no offset: local, here UTC
      {"2024-02-29T00:00:00+00:00", 1709164800},
  };
  for (const auto& c : cases) {
    auto t = wc::ParseRoundTrip(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(UnixSeconds(*t), c.unix) << c.text;
  }
  const wc::LocalDateTime now = wc::Now();
  auto back = wc::ParseRoundTrip(wc::ToRoundTrip(now));
  ASSERT_TRUE(back);
  // The text keeps steps of 100 nanoseconds, so a finer clock loses a little on the way, well
  // under the microsecond allowed.
  EXPECT_NEAR(std::chrono::duration<double>(*back - now.instant).count(), 0, 1e-6);
}

TEST(WallClockTest, RefusesWhatIsNotADateTime) {
  // Besides plain garbage, the cases cover values out of range, a day February lacks, a space in
  // place of the T, too many or no fraction digits, a one-digit offset hour, trailing text and an
  // offset that is too large.
  for (const char* bad : {"", "garbage", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z", "2026-12-25T24:00:00Z",
                          "2026-12-25 11:40:00Z", "2026-12-25T11:40:00.12345678Z", "2026-12-25T11:40:00.Z",
                          "2026-12-25T11:40:00+5:30", "2026-12-25T11:40:00+05:30x", "2026-12-25T11:40:00+15:00",
                          // Years the nanosecond clock cannot hold overflowed it (found by fuzzing).
                          "1015-01-01T19:00:00+01:00", "9999-12-31T23:59:59.9999999Z", "0000-01-01T00:00:00Z"})
    EXPECT_FALSE(wc::ParseRoundTrip(bad)) << bad;
}

TEST(WallClockTest, TheShiftMovesNowAndEveryCountdownWithIt) {
  Zone z("UTC0");
  const double before = wc::SecondsSince(wc::Now().instant);
  EXPECT_NEAR(before, 0, 1);
  const auto start = wc::Now().instant;
  wc::SetShiftSeconds(1200);
  EXPECT_NEAR(wc::SecondsSince(start), 1200, 1);
  // A new shift replaces the one before it: the result is -7200, not -6000.
  wc::SetShiftSeconds(-7200);
  EXPECT_NEAR(wc::SecondsSince(start), -7200, 1);
}

TEST(WallClockTest, LockRemainingIsClampedAndGarbageIsNoLockWithOneWarning) {
  Zone z("UTC-02:00");
  // Gives the stored text for a moment that many seconds in the past; a negative number puts it in
  // the future.
  auto ago = [](double seconds) {
    wc::LocalDateTime t = wc::Now();
    t.instant -= std::chrono::duration_cast<wc::TimePoint::duration>(std::chrono::duration<double>(seconds));
    return wc::ToRoundTrip(t);
  };
  struct Case {
    double secondsAgo;
    // What is left is 3600 minus the age, held between 0 and 3600. An age of 3660 would give -60
    // and becomes 0; a time two hours ahead would give 10800 and becomes 3600.
    double remaining;
  } cases[] = {{1200, 2400}, {3660, 0}, {3599, 1}, {0, 3600}, {-7200, 3600}};
  for (const auto& c : cases)
    EXPECT_NEAR(wc::LockRemainingSeconds(ago(c.secondsAgo), 3600, "test"), c.remaining, 1.0) << c.secondsAgo;
  LogCapture log;
  // An empty string means no lock was stored, so it gives 0 without a warning, unlike text that
  // cannot be read.
  EXPECT_EQ(wc::LockRemainingSeconds("", 3600, "test"), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  EXPECT_EQ(wc::LockRemainingSeconds("not a time", 3600, "Challenge 2"), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Challenge 2: stored time \"not a time\" is not a date-time; treating it as no lock"));
}
