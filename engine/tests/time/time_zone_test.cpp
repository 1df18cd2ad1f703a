#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/core/time/zone_table.h"

namespace kiv {
namespace {

struct ZoneCase {
  std::string text;
  std::optional<int32_t> offset;
};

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
  };
  for (const ZoneCase& c : cases) EXPECT_EQ(parse_time_zone(c.text), c.offset) << "'" << c.text << "'";
}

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
  EXPECT_EQ(count, 57u);
}

Value::ZonedTime zoned(std::string label, uint32_t hour, uint32_t minute, uint32_t second, int32_t offset) {
  return Value::ZonedTime{std::move(label), hour, minute, second, offset};
}

struct ConversionCase {
  Value::ZonedTime from;
  std::string target;
  uint32_t hour, minute, second;
  int32_t offset;
};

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
    const auto result = convert_to_zone(c.from, c.target);
    ASSERT_TRUE(result.ok()) << c.target;
    EXPECT_EQ(result->label, c.target);
    EXPECT_EQ(result->hour, c.hour) << c.from.label << " -> " << c.target;
    EXPECT_EQ(result->minute, c.minute) << c.from.label << " -> " << c.target;
    EXPECT_EQ(result->second, c.second);
    EXPECT_EQ(result->offset_minutes, c.offset);
  }
}

TEST(ZoneConversion, KeepsTheTargetTextExactlyAsWritten) {
  const auto result = convert_to_zone(zoned("UTC", 9, 0, 0, 0), " New  York ");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->label, " New  York ");
  EXPECT_EQ(result->hour, 4u);
}

TEST(ZoneConversion, UnknownTargetNamesTheTextAsWritten) {
  const auto result = convert_to_zone(zoned("UTC", 9, 0, 0, 0), "Atlantis");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(eval_error_display(result.error()),
            "Evaluation error: Unknown target timezone or city: 'Atlantis'");
}

}  // namespace
}  // namespace kiv
