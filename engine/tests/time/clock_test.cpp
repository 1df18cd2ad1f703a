/*
 * Tests how a clock reading, made of Unix seconds, nanoseconds and a local offset, turns into the
 * current date and time and into yesterday, today and tomorrow. Most tests pass a fixed reading
 * instead of the real time, so the results do not depend on when or where they run. Further tests
 * cover the ends of the calendar, where the functions must return an error, and the lookup of a
 * zone's offset.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kiv/engine/core/time/clock.h"
#include "kiv/engine/core/time/dates.h"

namespace kiv {
namespace {

// 2024-03-01 23:30:15.25 UTC.
constexpr int64_t kInstant = 1709335815;

CivilDate civil(Value::Date date) {
  return civil_from_date(date);
}

// The offset is stored beside the UTC fields and not added to them: with one hour east the local
// date is already 2 March, yet utc_days still means 1 March.
TEST(ClockDates, NowKeepsTheUtcInstantAndTheLocalOffset) {
  const ClockReading reading{kInstant, 250'000'000, 3600};
  const Value::DateTime now = *clock_now(reading);
  EXPECT_EQ(civil(Value::Date{now.utc_days}), (CivilDate{2024, 3, 1}));
  EXPECT_EQ(now.utc_seconds, 23u * 3600 + 30 * 60 + 15);
  EXPECT_EQ(now.nanos, 250'000'000u);
  EXPECT_EQ(now.offset_seconds, 3600);
}

// Expected local dates for the same instant seen from one offset.
struct LocalDateCase {
  int32_t offset_seconds;
  CivilDate yesterday, today, tomorrow;
};

// The instant is 23:30 UTC, so one hour east it is 00:30 on 2 March, while five hours west it is
// 18:30 on 1 March. The day before 1 March is 29 February, as 2024 is a leap year.
TEST(ClockDates, TodayIsTheLocalDateOfTheInstant) {
  const LocalDateCase cases[] = {
      {0, {2024, 2, 29}, {2024, 3, 1}, {2024, 3, 2}},
      {3600, {2024, 3, 1}, {2024, 3, 2}, {2024, 3, 3}},
      {-5 * 3600, {2024, 2, 29}, {2024, 3, 1}, {2024, 3, 2}},
  };
  for (const LocalDateCase& c : cases) {
    const ClockReading reading{kInstant, 0, c.offset_seconds};
    EXPECT_EQ(civil(*clock_yesterday(reading)), c.yesterday) << c.offset_seconds;
    EXPECT_EQ(civil(*clock_today(reading)), c.today) << c.offset_seconds;
    EXPECT_EQ(civil(*clock_tomorrow(reading)), c.tomorrow) << c.offset_seconds;
  }
}

// One second before the epoch belongs to day -1 at second 86399. Division that truncates toward
// zero would give day 0 and a negative second instead.
TEST(ClockDates, NowBeforeTheEpochStaysOnItsDay) {
  const Value::DateTime now = *clock_now(ClockReading{-1, 0, 0});
  EXPECT_EQ(now.utc_days, -1);
  EXPECT_EQ(now.utc_seconds, 86399u);
}

TEST(ClockDates, AFixedClockAlwaysAnswersItsReading) {
  const Clock clock = fixed_clock(ClockReading{kInstant, 7, -3600});
  EXPECT_EQ(clock().unix_seconds, kInstant);
  EXPECT_EQ(clock().nanos, 7u);
  EXPECT_EQ(clock().local_offset_seconds, -3600);
}

TEST(ClockDates, TheSystemClockGivesAPlausibleReading) {
  // The first call makes the clock and the second one reads it. The bounds are wide because the
  // real time is not known here.
  const ClockReading reading = system_clock()();
  EXPECT_GT(reading.unix_seconds, 1'600'000'000);  // after 2020
  EXPECT_LT(reading.nanos, 1'000'000'000u);
  EXPECT_LT(std::abs(reading.local_offset_seconds), 86400);
}

// 12:00 UTC on the calendar's last day, 32767-12-31, and on its first, -32767-01-01.
constexpr int64_t kLastNoon = 971890920000;
constexpr int64_t kFirstNoon = -1096193736000;

TEST(ClockDates, TheDateWordsStayInsideTheCalendar) {
  const std::string out_of_range = "Evaluation error: Date out of range";
  const ClockReading last{kLastNoon, 0, 0};
  EXPECT_EQ(civil(*clock_today(last)), (CivilDate{32767, 12, 31}));
  EXPECT_EQ(eval_error_display(clock_tomorrow(last).error()), out_of_range);
  // Local midnight has already passed a zone thirteen hours east: that date is beyond the calendar.
  EXPECT_EQ(eval_error_display(clock_today(ClockReading{kLastNoon, 0, 13 * 3600}).error()), out_of_range);
  // The UTC instant itself still lies inside the calendar; it is the local date that is refused,
  // for the current time as well as for today.
  EXPECT_EQ(eval_error_display(clock_now(ClockReading{kLastNoon, 0, 13 * 3600}).error()), out_of_range);

  const ClockReading first{kFirstNoon, 0, 0};
  EXPECT_EQ(civil(*clock_today(first)), (CivilDate{-32767, 1, 1}));
  EXPECT_EQ(eval_error_display(clock_yesterday(first).error()), out_of_range);

  // Adding the offset to the largest int64 value would overflow, so such readings must end in an
  // error and not wrap round to some valid date.
  for (int64_t far : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    const ClockReading reading{far, 0, 3600};
    EXPECT_FALSE(clock_now(reading).ok()) << far;
    EXPECT_FALSE(clock_today(reading).ok()) << far;
    EXPECT_FALSE(clock_tomorrow(reading).ok()) << far;
  }
}

TEST(LocalZones, OffsetsComeFromTheGivenZone) {
  EXPECT_EQ(zone_offset_at(fixed_zone(-18000), 0), -18000);
  // A zone maps Unix seconds to an offset. This one changes at second 1000, and the new offset
  // holds from that very second on.
  const LocalZone summer = [](int64_t t) { return t < 1000 ? 3600 : 7200; };
  EXPECT_EQ(zone_offset_at(summer, 999), 3600);
  EXPECT_EQ(zone_offset_at(summer, 1000), 7200);
  // No zone is a day or more away from UTC.
  EXPECT_EQ(zone_offset_at(fixed_zone(86400), 0), 0);
  EXPECT_EQ(zone_offset_at(fixed_zone(-86400), 0), 0);
  // Without a zone, the machine's.
  EXPECT_EQ(zone_offset_at(LocalZone{}, 1710498600), local_offset_at(1710498600));
}

}  // namespace
}  // namespace kiv
