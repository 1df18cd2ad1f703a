/*
 * Checks how unit text such as "kg*m/s²" is taken apart into words with exponents, and how such a
 * list is written back. read_unit_powers produces the list, gather_unit_powers merges its repeated
 * words, and unit_powers_text turns a list into text again. table_unit_parts does the same
 * splitting for a single table unit that is itself a product. The last test covers the dimensions
 * used to tell which category a product belongs to.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/core/units/compound_units.h"

namespace kiv {
namespace {

// "word^power" pairs joined by " ", or "none" when the text cannot be read.
std::string powers_written(const std::optional<std::vector<UnitPower>>& powers) {
  // Text that cannot be read stays distinct from an empty list, which gives "" when the words of a
  // product cancel out.
  if (!powers) return "none";
  std::string out;
  for (const UnitPower& p : *powers) {
    if (!out.empty()) out += ' ';
    out += p.word + "^" + std::to_string(p.exponent);
  }
  return out;
}

struct TextCase {
  std::string_view text;
  std::string_view powers;
};

// Table units are matched before the text is split, so "m/s/s" is "m/s" and then s^-1, while
// "h/km", no table unit, comes apart. The 1 in "1/s" only fills the place above the line and gives
// no word. A dangling "*" or "^", parentheses and a three-digit power make the whole text
// unreadable.
TEST(CompoundUnitText, ReadsWordsAndPowers) {
  const TextCase cases[] = {
      {"km/h", "km/h^1"},            // a unit of the table stays whole
      {"m²", "m²^1"},                //
      {"sq ft", "sq ft^1"},          //
      {"m*m", "m^1 m^1"},            //
      {"L/km", "L^1 km^-1"},         //
      {"kg*m/s²", "kg^1 m^1 s^-2"},  //
      {"m/s/s", "m/s^1 s^-1"},       // the longest unit of the table first
      {"a/b/c", "a^1 b^-1 c^-1"},    // below the line, one after another
      {"h/km", "h^1 km^-1"},         //
      {"s⁻¹*km⁻¹", "s^-1 km^-1"},    //
      {"1/s", "s^-1"},               //
      {"m^3", "m^3"},                //
      {"m^-2", "m^-2"},              //
      {"km/h*h", "km/h^1 h^1"},      //
      {"EUR/L", "EUR^1 L^-1"},       //
      {"(m)", "none"},               //
      {"m*", "none"},                //
      {"m^", "none"},                //
      {"m^123", "none"},             //
      {"", "none"},                  //
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(powers_written(read_unit_powers(engine_unit_registry(), c.text)), c.powers) << c.text;
  }
}

// A negative power goes behind a slash when a positive one stands before it, giving "h/km". With
// nothing to put above the line it is written as a superscript, as in "km⁻¹".
TEST(CompoundUnitText, WritesPowersBackAsTheyAreRead) {
  const std::vector<std::vector<UnitPower>> products = {
      {{"m", 2}},
      {{"h", 1}, {"km", -1}},
      {{"kg", 1}, {"m", 1}, {"s", -2}},
      {{"km", -1}},
      {{"s", -1}, {"km", -1}},
      {{"m", 12}},
      {{"L", 1}, {"km", -1}},
  };
  // Matched to products by index, so both lists must keep the same length and order.
  const std::string_view texts[] = {"m²", "h/km", "kg*m/s²", "km⁻¹", "s⁻¹*km⁻¹", "m¹²", "L/km"};
  for (size_t i = 0; i < products.size(); ++i) {
    const std::string text = unit_powers_text(products[i]);
    EXPECT_EQ(text, texts[i]);
    if (text != "m²") {  // m² is the table's unit of area, read whole
      EXPECT_EQ(powers_written(read_unit_powers(engine_unit_registry(), text)), powers_written(products[i]))
          << text;
    }
  }
}

// A word written again meets its first power; a word that cancels out is left out.
TEST(CompoundUnitText, GathersTheWordsWrittenAgain) {
  // Exponents of the same word are added: "m^3/m/m" is 3 - 1 - 1 = 1. "m^2/m/m" reaches 0 and
  // leaves an empty list, not a failure.
  const TextCase cases[] = {
      {"m^3/m/m", "m^1"}, {"km^2/h/h", "km^2 h^-2"},    {"m^3/min", "m^3 min^-1"},
      {"m^2/m/m", ""},    {"kg*m/s²", "kg^1 m^1 s^-2"},
  };
  for (const TextCase& c : cases) {
    std::optional<std::vector<UnitPower>> powers = read_unit_powers(engine_unit_registry(), c.text);
    ASSERT_TRUE(powers) << c.text;
    EXPECT_EQ(powers_written(gather_unit_powers(*powers)), c.powers) << c.text;
  }
}

// Having a compound dimension is not enough to come apart: "km/h" gives km and h, but "mph", also
// a speed, gives no parts. "cc" splits into a word it does not contain, cm^3.
TEST(CompoundUnitText, TableUnitsThatAreProductsComeApart) {
  const TextCase cases[] = {
      {"km/h", "km^1 h^-1"}, {"m/s", "m^1 s^-1"}, {"ft/s", "ft^1 s^-1"}, {"sq ft", "ft^2"}, {"m³", "m^3"},
      {"cc", "cm^3"},        {"mph", "none"},     {"L", "none"},         {"ha", "none"},    {"kg", "none"},
  };
  for (const TextCase& c : cases) {
    const UnitDef* unit = find_unit(engine_unit_registry(), c.text);
    ASSERT_NE(unit, nullptr) << c.text;
    EXPECT_EQ(powers_written(table_unit_parts(engine_unit_registry(), *unit)), c.powers) << c.text;
  }
}

TEST(CompoundUnitText, DimensionsOfTheCategories) {
  EXPECT_EQ(category_of_dimension(*category_dimension(UnitCategory::Length)), UnitCategory::Length);
  // add changes the dimension in place, its second argument scaling what is added: length plus
  // time times -1 is a speed.
  UnitDimension speed = *category_dimension(UnitCategory::Length);
  speed.add(*category_dimension(UnitCategory::Time), -1);
  EXPECT_EQ(category_of_dimension(speed), UnitCategory::Speed);
  UnitDimension area = *category_dimension(UnitCategory::Length);
  area.add(*category_dimension(UnitCategory::Length), 1);
  EXPECT_EQ(category_of_dimension(area), UnitCategory::Area);
  // Temperature has no dimension, so category_dimension must be tested before it is dereferenced
  // for a category that may be this one.
  EXPECT_FALSE(category_dimension(UnitCategory::Temperature).has_value());
  const UnitDef* litre = find_unit(engine_unit_registry(), "L");
  ASSERT_NE(litre, nullptr);
  EXPECT_DOUBLE_EQ(dimension_factor(*litre), 0.001);  // a litre in cubic metres
}

}  // namespace
}  // namespace kiv
