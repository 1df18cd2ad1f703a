#pragma once

// Unit texts that are products and quotients of unit words ("m*s", "L/km", "h/km", "kg*m/s²", "m⁻¹"),
// as quantities carry them after multiplying or dividing, and the dimension that says which of them
// measure the same thing.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/core/units/units.h"

namespace kiv {

// One word of a compound unit and the power it is raised to (negative below the line).
struct UnitPower {
  std::string word;
  int exponent = 1;
};

// The words of a unit text in written order. A word of the table stays whole, slash and all
// ("km/h"); "a/b/c" is a over b and c; "1/s" has no word above the line; a power is written as
// superscript digits ("s²", "km⁻¹") or after "^". None when the text cannot be read so (brackets,
// an empty word, a power without digits).
std::optional<std::vector<UnitPower>> read_unit_powers(const UnitRegistry& registry, std::string_view text);

// The text of a product of powers: the words above the line joined by "*", each word below it after
// a "/", powers as superscripts ("kg*m/s²"); with nothing above the line, every power is written
// ("s⁻¹").
std::string unit_powers_text(const std::vector<UnitPower>& powers);

// The powers with each word written once, where it first stands, its exponents added ("m^3/m/m" is
// m, "km^2/h/h" is km²/h²); a word whose exponents cancel is left out.
std::vector<UnitPower> gather_unit_powers(const std::vector<UnitPower>& powers);

// A unit of the table that is itself a product of table units, as those: "km/h" is km over h
// ("h" as the symbol writes it), "m²" is m squared. None for every other unit.
std::optional<std::vector<UnitPower>> table_unit_parts(const UnitRegistry& registry, const UnitDef& unit);

// Powers of length, mass, data, time, currency and angle.
struct UnitDimension {
  std::array<int, 6> powers{};
  bool operator==(const UnitDimension&) const = default;
  bool is_none() const { return *this == UnitDimension{}; }
  UnitDimension& add(const UnitDimension& other, int times);
};

// The dimension of a category; none for temperatures, whose scales do not multiply.
std::optional<UnitDimension> category_dimension(UnitCategory category);

// The size of one unit in the units its dimension is counted in (metres, kilograms, bytes, seconds,
// US dollars, radians): the table's factor, with volumes in cubic metres rather than litres.
double dimension_factor(const UnitDef& unit);

// The category whose units have this dimension, for messages; none when no category has it.
std::optional<UnitCategory> category_of_dimension(const UnitDimension& dimension);

}  // namespace kiv
