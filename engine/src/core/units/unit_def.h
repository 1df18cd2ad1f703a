#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// The kind of quantity a unit measures. Units convert only within one category.
enum class UnitCategory : uint8_t {
  Length = 0,
  Mass = 1,
  Data = 2,
  Time = 3,
  Temperature = 4,
  Currency = 5,
  Area = 6,
  Volume = 7,
  Angle = 8,
  Speed = 9,
};

// The word conversion errors and the supported-units list show for a category ("Length", "Mass", …).
std::string_view unit_category_word(UnitCategory category);

// One unit of the table.
struct UnitDef {
  std::string name;                  // canonical, lower case, words joined by "_"
  std::string symbol;                // display symbol, letter case as stored ("KB", "°C")
  std::vector<std::string> aliases;  // the written forms that find the unit
  double factor;                     // size in the category's base unit; US dollars for currencies
  UnitCategory category;
};

}  // namespace kiv
