/*
 * Maps a category to its display word by array position, so the words must keep the enum's order.
 */
#include <array>

#include "kiv/engine/core/units/unit_def.h"

namespace kiv {
namespace {

// Indexed by the category's code.
constexpr std::array<std::string_view, 10> kCategoryWords = {
    "Length",   "Mass", "Digital Storage", "Time",  "Temperature",
    "Currency", "Area", "Volume",          "Angle", "Speed",
};

}  // namespace

std::string_view unit_category_word(UnitCategory category) {
  auto code = static_cast<size_t>(category);
  // A code past the array gives "Unknown" instead of an out-of-range read.
  return code < kCategoryWords.size() ? kCategoryWords[code] : std::string_view("Unknown");
}

}  // namespace kiv
