/*
 * Checks how text finds a row of the unit table. find_unit trims and lower-cases the text and
 * looks it up in a registry whose keys are the lower-cased names, symbols and aliases. Since case
 * is lost, some keys collide, and the tests fix which row wins. The last two tests look at the
 * registry itself, walking the whole table and asking for raw keys.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "kiv/engine/core/units/unit_table.h"
#include "kiv/engine/core/units/units.h"

namespace kiv {
namespace {

struct LookupCase {
  std::string_view text;
  std::string_view unit;  // the row's name; empty when nothing should be found
};

// An empty view stands for no row, which lets the tables below state misses and hits alike. A
// found view borrows the row's name and does not copy it.
std::string_view found_name(std::string_view text) {
  const UnitDef* row = find_unit(engine_unit_registry(), text);
  return row == nullptr ? std::string_view() : std::string_view(row->name);
}

void expect_lookups(std::initializer_list<LookupCase> cases) {
  for (const LookupCase& c : cases) {
    EXPECT_EQ(found_name(c.text), c.unit) << "text: '" << c.text << "'";
  }
}

TEST(UnitLookup, NamesSymbolsAndAliasesFindTheirRow) {
  expect_lookups({
      {"m", "meter"},
      {"metres", "meter"},
      {"kilometre", "kilometer"},
      {"feet", "foot"},
      {"px", "pixel"},
      {"vh", "viewport_height"},
      {"kilos", "kilogram"},
      {"tonnes", "metric_ton"},
      {"ko", "kilobyte"},
      {"goctets", "gigabyte"},
      {"GiB", "gibibyte"},
      {"pebibytes", "pebibyte"},
      {"secs", "second"},
      {"millis", "millisecond"},
      {"h", "hour"},
      {"wk", "week"},
      {"yrs", "year"},
      {"degf", "fahrenheit"},
      {"€", "eur"},
      {"R$", "brl"},
      {"uaed", "aed"},
      {"₿", "btc"},
      {"m²", "sq_meter"},
      {"square_kilometers", "sq_km"},
      {"ha", "hectare"},
      {"fl oz", "fluid_ounce"},
      {"cc", "cubic_centimeter"},
      {"cubic feet", "cubic_foot"},
      {"revolutions", "turn"},
      {"″", "arcsecond"},
      {"km/h", "kilometer_per_hour"},
      {"kts", "knot"},
      {"fps", "foot_per_second"},
  });
}

// "pounds" belongs to both the weight and the currency, and the currency row comes later, so the
// weight needs "lb", "lbs" or "pound". "Mo" for megaoctet folds to the same key as "mo" for month
// and finds the month, which leaves "moctet" for the megabyte.
TEST(UnitLookup, KeySharedByTwoRowsFindsTheLaterRow) {
  expect_lookups({
      {"pounds", "gbp"},
      {"POUNDS", "gbp"},
      {"lb", "pound"},
      {"lbs", "pound"},
      {"pound", "pound"},
      {"mo", "month"},
      {"Mo", "month"},
      {"MB", "megabyte"},
      {"mb", "megabyte"},
      {"moctet", "megabyte"},
  });
}

// "b" and "B" are one key after folding, so both mean byte and a bit must be written "bit".
TEST(UnitLookup, ShortWordsThatLookAlikeStayApart) {
  expect_lookups({
      {"o", "byte"},
      {"b", "byte"},
      {"B", "byte"},
      {"bit", "bit"},
      {"pt", "point"},
      {"pint", "pint"},
      {"pints", "pint"},
      {"pt_vol", "pint"},
      {"°", "degree"},
      {"C", "celsius"},
      {"c", "celsius"},
      {"°C", "celsius"},
      {"degc", "celsius"},
      {"K", "kelvin"},
      {"kt", "knot"},
      {"min", "minute"},
      {"mi", "mile"},
  });
}

// Folding covers Greek as well as ASCII, so Ξ finds what ξ does, and trimming covers Unicode
// spaces such as U+00A0.
TEST(UnitLookup, LetterCaseAndSurroundingWhiteSpaceAreIgnored) {
  expect_lookups({
      {" KB ", "kilobyte"},
      {"\tkb\n", "kilobyte"},
      {"\u00A0KB\u2003", "kilobyte"},
      {"sq ft", "sq_foot"},
      {"SQ FT", "sq_foot"},
      {"Sq Ft", "sq_foot"},
      {"sqft", "sq_foot"},
      {"Square Meters", "sq_meter"},
      {"MOA", "arcminute"},
      {"moa", "arcminute"},
      {"Ξ", "eth"},
      {"ξ", "eth"},
      {"°F", "fahrenheit"},
      {"°f", "fahrenheit"},
      {"Fl Oz", "fluid_ounce"},
  });
}

// A form is found only if the table lists it: "kms" fails though "km" is a unit. Inner spaces
// count as written, so a doubled one misses.
TEST(UnitLookup, NoPluralPrefixOrSpacingGuesses) {
  expect_lookups({
      {"furlong", ""},
      {"", ""},
      {"   ", ""},
      {"sq  m", ""},
      {"square  meter", ""},
      {"kilomet", ""},
      {"kms", ""},
      {"vws", ""},
      {"meters.", ""},
      {"°K", ""},
      {"m s", ""},
  });
}

TEST(UnitRegistry, EveryWrittenFormOfARowFindsItExceptTheTwoSharedKeys) {
  const UnitRegistry& registry = engine_unit_registry();
  // The number of distinct keys, not of rows: forms that are equal after lower-casing share one,
  // so a new alias raises it only if its key is new.
  EXPECT_EQ(registry.size(), 451u);
  for (const UnitDef& row : unit_table()) {
    std::vector<std::string> forms = row.aliases;
    forms.push_back(row.name);
    forms.push_back(row.symbol);
    for (const std::string& form : forms) {
      const UnitDef* found = find_unit(registry, form);
      ASSERT_NE(found, nullptr) << form;
      bool shared = form == "mo" || form == "pounds";
      if (!shared) {
        // Compares addresses, not contents: the registry must point at the rows of unit_table()
        // itself, not at copies. The two shared forms skip this check, as they find the later of
        // their rows.
        EXPECT_EQ(found, &row) << "'" << form << "' of " << row.name << " finds " << found->name;
      }
    }
  }
}

// count asks for the key as given, without the folding that find_unit does, so code that searches
// the registry directly must lower-case its text first.
TEST(UnitRegistry, KeysAreStoredLowerCased) {
  UnitRegistry registry = build_unit_registry();
  EXPECT_EQ(registry.count("kb"), 1u);
  EXPECT_EQ(registry.count("KB"), 0u);
  EXPECT_EQ(registry.count("°c"), 1u);
  EXPECT_EQ(registry.count("ξ"), 1u);
  EXPECT_EQ(registry.count("Ξ"), 0u);
}

}  // namespace
}  // namespace kiv
