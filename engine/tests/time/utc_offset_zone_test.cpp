/*
 * Checks zones such as "UTC+5:30", first as text read into minutes, then as source and target of a
 * clock conversion.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kiv/engine/core/time/time_zones.h"

// Zones written as an offset from UTC or GMT.

namespace kiv {
namespace {

struct OffsetZoneCase {
  std::string text;
  std::optional<int32_t> offset;
};

// Hours run from -12 to +14 in the accepted cases, and +15 is refused. Minutes need a colon and
// two digits below 60: "+5:30" is 5 * 60 + 30 = 330.
TEST(UtcOffsetZones, HoursAndMinutesAfterUtcOrGmt) {
  const OffsetZoneCase cases[] = {
      {"UTC+8", 480},  {"utc-5", -300},  {"GMT+5:30", 330}, {"UTC-05:00", -300},
      {"utc+14", 840}, {"UTC+0", 0},     {"utc-12", -720},  {"UTC+15", {}},
      {"UTC+5:3", {}}, {"UTC+5:60", {}}, {"UTC+530", {}},   {"UTC8", {}},
      {"UTC+", {}},    {"EST+1", {}},    {"UTC+8.5", {}},   {"UTC+8 x", {}},
  };
  for (const OffsetZoneCase& c : cases) EXPECT_EQ(parse_time_zone(c.text), c.offset) << "'" << c.text << "'";
}

// Ten o'clock at +480 seen from -300 is 600 - 780 = -180 minutes, which wraps to 1260, or 21:00.
// Instant 0 will do, since these offsets do not vary with the date.
TEST(UtcOffsetZones, AClockTimeConvertsIntoAndOutOfThem) {
  Value::ZonedTime ten{"UTC+8", 10, 0, 0, 480};
  Result<Value::ZonedTime> in_utc = convert_to_zone(ten, "utc", 0);
  ASSERT_TRUE(in_utc.ok());
  EXPECT_EQ(in_utc->hour, 2u);
  Result<Value::ZonedTime> in_minus_five = convert_to_zone(ten, "GMT-5", 0);
  ASSERT_TRUE(in_minus_five.ok());
  EXPECT_EQ(in_minus_five->hour, 21u);
  EXPECT_EQ(in_minus_five->offset_minutes, -300);
  EXPECT_EQ(time_zone_offset_at("UTC+5:30", 1'700'000'000), 19800);
}

}  // namespace
}  // namespace kiv
