#include <gtest/gtest.h>

#include "kiv/engine/core/time/clock.h"
#include "kiv/engine/core/time/dates.h"

namespace kiv {
namespace {

// 2024-03-01 23:30:15.25 UTC.
constexpr int64_t kInstant = 1709335815;

CivilDate civil(Value::Date date) {
  return civil_from_date(date);
}

TEST(ClockDates, NowKeepsTheUtcInstantAndTheLocalOffset) {
  const ClockReading reading{kInstant, 250'000'000, 3600};
  const Value::DateTime now = *clock_now(reading);
  EXPECT_EQ(civil(Value::Date{now.utc_days}), (CivilDate{2024, 3, 1}));
  EXPECT_EQ(now.utc_seconds, 23u * 3600 + 30 * 60 + 15);
  EXPECT_EQ(now.nanos, 250'000'000u);
  EXPECT_EQ(now.offset_seconds, 3600);
}

struct LocalDateCase {
  int32_t offset_seconds;
  CivilDate yesterday, today, tomorrow;
};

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
  const ClockReading reading = system_clock()();
  EXPECT_GT(reading.unix_seconds, 1'600'000'000);  // after 2020
  EXPECT_LT(reading.nanos, 1'000'000'000u);
  EXPECT_LT(std::abs(reading.local_offset_seconds), 86400);
}

}  // namespace
}  // namespace kiv
