/*
 * Checks how a zone written as text becomes an offset and how a clock time moves between zones.
 * parse_time_zone gives a fixed offset in minutes, while time_zone_offset_at takes an instant as
 * well and answers in seconds, so that cities can follow daylight saving. table_zone_offset_at is
 * tested on hand-made rows to reach its fallback to the row's own offset. convert_to_zone builds
 * on the same names and returns either a relabelled clock time or an error. The instants are fixed
 * Unix seconds, so results do not depend on the day the tests run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/core/time/zone_table.h"

namespace kiv {
namespace {

struct ZoneCase {
  std::string text;
  // Minutes, positive east of UTC: New York is -300, five hours behind. nullopt means the text
  // names no zone.
  std::optional<int32_t> offset;
};

// The spaces at the ends may be Unicode ones, such as the no-break space before "london" and the
// em space after it. Without an instant a city gives its standard offset, so London is 0 and New
// York -300, while the summer abbreviations edt and aedt carry offsets of their own.
TEST(ZoneNames, IgnoreCaseSurroundingSpaceAndJoiningSpacesOrUnderscores) {
  const ZoneCase cases[] = {
      {" Los Angeles ", -480},
      {"hong_kong", 480},
      {"Z", 0},
      {"IST", 330},
      {"pst ", -480},
      {"P S T", -480},
      {"New York", -300},
      {"new_york", -300},
      {"NEWYORK", -300},
      {"New  York", -300},
      {"N Y", -300},
      {"Tokyo", 540},
      {"\u00a0london\u2003", 0},
      {"cdt", -300},
      {"edt", -240},
      {"aedt", 660},
      {"nzst", 720},
      {"hst", -600},
      {"Dubai", 240},
      {"mumbai", 330},
      {"Athens", 120},
  };
  for (const ZoneCase& c : cases) EXPECT_EQ(parse_time_zone(c.text), c.offset) << "'" << c.text << "'";
}

// A slash, a hyphen or a tab inside the name is not dropped the way a space or underscore is.
// Blank text gives no zone, not UTC.
TEST(ZoneNames, OtherSpellingsNameNothing) {
  const std::string texts[] = {"Asia/Tokyo", "NYC", "Los-Angeles", "new\tyork",
                               "",           "   ", "pst1",        "Atlantis"};
  for (const std::string& text : texts) EXPECT_EQ(parse_time_zone(text), std::nullopt) << "'" << text << "'";
}

TEST(ZoneNames, EveryTableNameIsCompactLowerCaseAndFound) {
  size_t count = 0;
  for (const ZoneName& zone : zone_names()) {
    EXPECT_EQ(zone.name.find_first_of(" _ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string_view::npos) << zone.name;
    EXPECT_EQ(parse_time_zone(zone.name), zone.offset_minutes) << zone.name;
    ++count;
  }
  // A new table row must change this count, which also keeps the loop from passing on an empty
  // table.
  EXPECT_EQ(count, 58u);
}

// 2026-03-08 07:00 UTC and 2026-11-01 06:00 UTC, when US Eastern time starts and ends daylight
// saving; 2026-03-29 and 2026-10-25 01:00 UTC, when UK time does.
constexpr int64_t kUsSpringForward2026 = 1772953200;
constexpr int64_t kUsFallBack2026 = 1793512800;
constexpr int64_t kUkSpringForward2026 = 1774746000;
constexpr int64_t kUkFallBack2026 = 1792890000;

struct InstantZoneCase {
  std::string text;
  int64_t unix_seconds;
  // Seconds here, unlike the minutes of ZoneCase.
  std::optional<int32_t> offset_seconds;
};

// The places of the time-zone database the table lacks, by the last part of a zone's name in a
// region of the world; the table's own names and every other word are none.
TEST(ZoneNames, PlacesOutsideTheTableComeFromTheDatabase) {
  struct Case {
    const char* words;
    bool place;
  };
  // Athens and Tokyo are real places but already in the table, so they count as false. Casey is in
  // the database as Antarctica/Casey and still is no place here. The full path "Africa/Cairo"
  // fails where its last part alone succeeds.
  for (const Case& c : std::initializer_list<Case>{
           {"Cairo", true},
           {"lisbon", true},
           {"Buenos Aires", true},
           {"buenos_aires", true},
           {"Athens", false},
           {"Tokyo", false},
           {"meeting", false},
           {"Atlantis", false},
           {"Casey", false},
           {"GMT", false},
           {"Africa/Cairo", false},
           {"", false},
       }) {
    EXPECT_EQ(names_place_outside_table(c.words), c.place) << c.words;
  }
}

// Each change is probed at its first second and the second before: New York goes from -5 to -4
// hours exactly at kUsSpringForward2026. Sydney's seasons are reversed, so 120 days before the US
// autumn change, in early July, it has 10 hours, not 11. Phoenix keeps -7 in June, having no
// daylight saving, and edt keeps -4 even in December.
TEST(ZoneOffsetsAtAnInstant, CitiesFollowDaylightSavingAndAbbreviationsStayFixed) {
  const InstantZoneCase cases[] = {
      {"New York", kUsSpringForward2026 - 1, -5 * 3600},
      {"New York", kUsSpringForward2026, -4 * 3600},
      {"boston", kUsFallBack2026 - 1, -4 * 3600},
      {"ny", kUsFallBack2026, -5 * 3600},
      {"london", kUkSpringForward2026 - 1, 0},
      {"London", kUkSpringForward2026, 3600},
      {"london", kUkFallBack2026 - 1, 3600},
      {"london", kUkFallBack2026, 0},
      {"Sydney", kUsSpringForward2026, 11 * 3600},
      {"Sydney", kUkFallBack2026 + 90 * 86400, 11 * 3600},
      {"sydney", kUsFallBack2026 - 120 * 86400, 10 * 3600},
      {"phoenix", kUsSpringForward2026 + 90 * 86400, -7 * 3600},
      {"Tokyo", kUsSpringForward2026 - 1, 9 * 3600},
      {"Tokyo", kUsSpringForward2026 + 120 * 86400, 9 * 3600},
      {"mumbai", kUkSpringForward2026, 5 * 3600 + 1800},
      {"est", kUsSpringForward2026 + 90 * 86400, -5 * 3600},
      {"edt", kUsFallBack2026 + 30 * 86400, -4 * 3600},
      {"gmt", kUkSpringForward2026, 0},
      {"UTC", kUkSpringForward2026, 0},
      {"cet", kUkSpringForward2026, 3600},
      {"Atlantis", kUkSpringForward2026, std::nullopt},
  };
  for (const InstantZoneCase& c : cases) {
    EXPECT_EQ(time_zone_offset_at(c.text, c.unix_seconds), c.offset_seconds)
        << c.text << " at " << c.unix_seconds;
  }
}

TEST(ZoneOffsetsAtAnInstant, FallBackToTheTableOffsetWhenTheDatabaseCannotAnswer) {
  // The row holds minutes and the answer is in seconds, hence the factor 60 in the expectations.
  const ZoneName missing{"atlantis", -150, "Atlantic/Atlantis"};
  const ZoneName empty_name{"nowhere", 75, "/"};
  const ZoneName city{"newyork", -300, "America/New_York"};
  EXPECT_EQ(table_zone_offset_at(missing, kUsSpringForward2026), -150 * 60);
  EXPECT_EQ(table_zone_offset_at(empty_name, kUsSpringForward2026), 75 * 60);
  // Instants outside the years 1 to 9999 never reach the database.
  EXPECT_EQ(table_zone_offset_at(city, int64_t{1} << 50), -300 * 60);
  EXPECT_EQ(table_zone_offset_at(city, -(int64_t{1} << 50)), -300 * 60);
  // The same row at an ordinary instant gives the daylight offset, which shows that the two -300
  // answers above came from the row and not from the database.
  EXPECT_EQ(table_zone_offset_at(city, kUsSpringForward2026), -240 * 60);
}

Value::ZonedTime zoned(std::string label, uint32_t hour, uint32_t minute, uint32_t second, int32_t offset) {
  return Value::ZonedTime{std::move(label), hour, minute, second, offset};
}

// 2026-01-15 12:00 UTC: every city keeps standard time.
constexpr int64_t kMidJanuary2026 = 1768478400;

struct ConversionCase {
  Value::ZonedTime from;
  std::string target;
  uint32_t hour, minute, second;
  int32_t offset;
};

// Worked in minutes, 23:30 UTC to Tokyo is 1410 + 540 = 1950, less 1440 leaves 510, or 8:30. Going
// below zero wraps too: 0:30 ist to utc is 30 - 330 = -300, plus 1440 gives 1140, or 19:00.
// Seconds pass through untouched, and the result does not tell that the day changed.
TEST(ZoneConversion, MovesTheClockByTheDifferenceOfOffsetsAndWrapsAtMidnight) {
  const ConversionCase cases[] = {
      {zoned("cdt", 10, 15, 0, -300), "edt", 11, 15, 0, -240},
      {zoned("UTC", 23, 30, 42, 0), "Tokyo", 8, 30, 42, 540},
      {zoned("ist", 0, 30, 0, 330), "utc", 19, 0, 0, 0},
      {zoned("UTC", 23, 30, 0, 0), "cet", 0, 30, 0, 60},
      {zoned("nzst", 0, 0, 5, 720), "hst", 2, 0, 5, -600},
      {zoned("pst", 12, 0, 0, -480), "la", 12, 0, 0, -480},
  };
  for (const ConversionCase& c : cases) {
    const auto result = convert_to_zone(c.from, c.target, kMidJanuary2026);
    // ASSERT, because the lines below read the value, which a failed result does not have.
    ASSERT_TRUE(result.ok()) << c.target;
    EXPECT_EQ(result->label, c.target);
    EXPECT_EQ(result->hour, c.hour) << c.from.label << " -> " << c.target;
    EXPECT_EQ(result->minute, c.minute) << c.from.label << " -> " << c.target;
    EXPECT_EQ(result->second, c.second);
    EXPECT_EQ(result->offset_minutes, c.offset);
  }
}

// The label is the caller's text, spaces included, although the lookup ignores them. In January
// New York is at -300, so 9:00 becomes 4:00.
TEST(ZoneConversion, KeepsTheTargetTextExactlyAsWritten) {
  const auto result = convert_to_zone(zoned("UTC", 9, 0, 0, 0), " New  York ", kMidJanuary2026);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->label, " New  York ");
  EXPECT_EQ(result->hour, 4u);
}

TEST(ZoneConversion, UnknownTargetNamesTheTextAsWritten) {
  const auto result = convert_to_zone(zoned("UTC", 9, 0, 0, 0), "Atlantis", kMidJanuary2026);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(eval_error_display(result.error()),
            "Evaluation error: Unknown target timezone or city: 'Atlantis'");
}

}  // namespace
}  // namespace kiv
