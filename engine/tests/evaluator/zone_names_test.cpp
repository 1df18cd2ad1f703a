#include <gtest/gtest.h>

#include "sheet_support.h"

// Zone names after a clock time and after "in"/"to": the zone table's abbreviations and cities, in
// any letter case, even where the name is also a keyword of a sheet language; an unknown one is
// named in the error. The default clock reads 2024-03-15 10:30 UTC.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(ZoneNames, AnAbbreviationThatIsAlsoAKeywordIsAZoneAfterATime) {
  expect_sheets({
      {{"00:30 ist"}, {"00:30 ist"}},
      {{"00:30 IST in utc"}, {"19:00 utc"}},
      {{"10:00 ist in utc"}, {"04:30 utc"}},
      {{"10:00 in ist"}, {"15:30 ist"}},
      {{"10:00 to IST"}, {"15:30 IST"}},
      {{"2024-03-15 in ist"}, {"Mar 15, 2024, 05:30 AM ist"}},
      // Elsewhere the word is still the keyword.
      {{"what ist 2 + 2"}, {"4"}},
  });
}

TEST(ZoneNames, AnUnknownZoneAfterATimeOrDateIsNamed) {
  expect_sheets({
      {{"10:00 in Atlantis"}, {"error: Evaluation error: Unknown target timezone or city: 'Atlantis'"}},
      {{"t = 10:00", "t to atlantis"},
       {"10:00 UTC", "error: Evaluation error: Unknown target timezone or city: 'atlantis'"}},
      {{"now in Atlantis"}, {"error: Evaluation error: Unknown target timezone or city: 'Atlantis'"}},
      {{"2024-01-01 in Atlantis"}, {"error: Evaluation error: Unknown target timezone or city: 'Atlantis'"}},
      // Names of the time-zone database are not zones of the table.
      {{"10:00 pst in Asia/Tokyo"},
       {"error: Evaluation error: Unknown target timezone or city: 'Asia/Tokyo'"}},
      // A unit stays a unit's error; a number is no time.
      {{"10:00 in km"}, {"error: Evaluation error: Cannot convert non-numeric value to unit"}},
      {{"5 in atlantis"}, {"error: Unknown unit: 'atlantis'"}},
  });
}

// A word where the zone of a clock time stands, converted to another zone, is a city: one the table
// lacks is named as the zone the time is written in, never read as UTC.
TEST(ZoneNames, AnUnknownCityAfterATimeIsNamedBeforeAConversion) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"3:45 pm Athens in London"}, {"13:45 London"}},
      {{"3:45 pm athens to utc"}, {"13:45 utc"}},
      {{"10:00 Athens"}, {"10:00 Athens"}},
      {{"3:45 pm Lisbon in London"}, {"error: Evaluation error: Unknown timezone or city: 'Lisbon'"}},
      {{"3:45 pm Atlantis to utc"}, {"error: Evaluation error: Unknown timezone or city: 'Atlantis'"}},
      {{"tomorrow 3pm Atlantis in London"},
       {"error: Evaluation error: Unknown timezone or city: 'Atlantis'"}},
      {{"2024-03-15 3:45 pm Atlantis in London"},
       {"error: Evaluation error: Unknown timezone or city: 'Atlantis'"}},
      {{"2024-03-15 3:45 pm Athens in London"}, {"Mar 15, 2024, 01:45 PM London"}},
      {{"2024-07-15 3:45 pm Athens in London"}, {"Jul 15, 2024, 01:45 PM London"}},
      // A word after a time that no conversion follows stays a note.
      {{"3pm meeting"}, {"15:00 UTC"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

// A place of the time-zone database that the zone table lacks, where the zone of a clock time
// stands, is meant as that zone: named, with or without a conversion after it, never read as UTC.
// Another word there is prose.
TEST(ZoneNames, APlaceTheTableLacksWhereTheZoneStandsIsNamed) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"10:00 Cairo"}, {"error: Evaluation error: Unknown timezone or city: 'Cairo'"}},
      {{"2027-06-15 10:00 Lisbon"}, {"error: Evaluation error: Unknown timezone or city: 'Lisbon'"}},
      {{"10:00 cairo in Tokyo"}, {"error: Evaluation error: Unknown timezone or city: 'cairo'"}},
      {{"10:00 Buenos Aires"}, {"error: Evaluation error: Unknown timezone or city: 'Buenos Aires'"}},
      {{"10:00 Cairo + 1 h"}, {"error: Evaluation error: Unknown timezone or city: 'Cairo'"}},
      {{"t = 10:00 Cairo", "t"},
       {"error: Evaluation error: Unknown timezone or city: 'Cairo'",
        "error: Evaluation error: 't' has no value: its assignment on line 1 failed"}},
      // The zone a time is converted to keeps its own message.
      {{"10:00 in Cairo"}, {"error: Evaluation error: Unknown target timezone or city: 'Cairo'"}},
      {{"3pm meeting"}, {"15:00 UTC"}},
      {{"10:00 standup with Cairo"}, {"10:00 UTC"}},
      {{"10:00 Athens"}, {"10:00 Athens"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

TEST(ZoneNames, AnOffsetWrittenAfterUtcOrGmtIsAZone) {
  expect_sheets({
      {{"2020-07-10 07:50 CET to UTC+8"}, {"Jul 10, 2020, 02:50 PM UTC+8"}},
      {{"10:00 utc+8"}, {"10:00 utc+8"}},
      {{"10:00 UTC+5:30 in utc"}, {"04:30 utc"}},
      {{"10:00 in GMT-5"}, {"05:00 GMT-5"}},
      {{"10:00 utc-3 in tokyo"}, {"22:00 tokyo"}},
      {{"2026-03-14 10:30 UTC-05:00 in utc"}, {"Mar 14, 2026, 03:30 PM utc"}},
      // With spaces the sign is arithmetic, which a clock time does not take.
      {{"10:00 in utc + 8"}, {"error: Evaluation error: Incompatible operand types for binary operation"}},
  });
}

TEST(ZoneNames, KnownZonesAndCitiesStayAsTheyWere) {
  expect_sheets({
      {{"10:00 in Tokyo"}, {"19:00 Tokyo"}},
      {{"3pm tokyo"}, {"15:00 tokyo"}},
      {{"10:00 utc in new york"}, {"06:00 new york"}},
      {{"10:15 cdt in edt"}, {"11:15 edt"}},
      {{"23:30 in Tokyo"}, {"08:30 Tokyo"}},
      {{"9:30"}, {"09:30 UTC"}},
      {{"5 min in s"}, {"300 s"}},
  });
}

}  // namespace
}  // namespace kiv
