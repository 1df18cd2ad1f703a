/*
 * Checks the unit list that collect_unit_infos builds from the unit table: its length, the order
 * of its categories, and names, symbols and aliases carried over unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kiv/engine/core/units/units.h"

namespace kiv {
namespace {

using wire::UnitInfoDto;

// Gives a pointer into the caller's vector, valid only while that vector lives and is not changed,
// or null when no unit has the name.
const UnitInfoDto* info_named(const std::vector<UnitInfoDto>& infos, std::string_view name) {
  auto found = std::find_if(infos.begin(), infos.end(), [&](const UnitInfoDto& i) { return i.name == name; });
  return found == infos.end() ? nullptr : &*found;
}

TEST(SupportedUnits, ListsEveryUnitInTableOrder) {
  std::vector<UnitInfoDto> infos = collect_unit_infos();
  ASSERT_EQ(infos.size(), 96u);
  EXPECT_EQ(infos.front().name, "meter");
  EXPECT_EQ(infos.back().name, "foot_per_second");

  std::vector<std::string> category_order;
  for (const UnitInfoDto& info : infos) {
    // A category is noted only when it differs from the one before. If the units of a category
    // were split into two runs, it would appear twice and the comparison below would fail.
    if (category_order.empty() || category_order.back() != info.category)
      category_order.push_back(info.category);
  }
  const std::vector<std::string> expected = {"Length",   "Mass", "Digital Storage", "Time",  "Temperature",
                                             "Currency", "Area", "Volume",          "Angle", "Speed"};
  EXPECT_EQ(category_order, expected);
}

// The alias "MOA" keeps its capitals here, although lookup keys are lower-cased. The pint has the
// symbol "pt_vol" because "pt" finds the typographic point.
TEST(SupportedUnits, TextsAreCopiedAsStored) {
  std::vector<UnitInfoDto> infos = collect_unit_infos();
  const UnitInfoDto* byte = info_named(infos, "byte");
  ASSERT_NE(byte, nullptr);
  EXPECT_EQ(byte->symbol, "B");
  EXPECT_EQ(byte->category, "Digital Storage");

  const UnitInfoDto* celsius = info_named(infos, "celsius");
  ASSERT_NE(celsius, nullptr);
  EXPECT_EQ(celsius->symbol, "°C");
  EXPECT_EQ(celsius->aliases, (std::vector<std::string>{"c", "celsius", "degc", "°c"}));

  const UnitInfoDto* arcminute = info_named(infos, "arcminute");
  ASSERT_NE(arcminute, nullptr);
  EXPECT_NE(std::find(arcminute->aliases.begin(), arcminute->aliases.end(), "MOA"), arcminute->aliases.end());

  const UnitInfoDto* pint = info_named(infos, "pint");
  ASSERT_NE(pint, nullptr);
  EXPECT_EQ(pint->symbol, "pt_vol");
  EXPECT_EQ(pint->category, "Volume");
}

}  // namespace
}  // namespace kiv
