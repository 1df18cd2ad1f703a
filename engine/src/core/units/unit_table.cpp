/*
 * Holds the unit data that the converters, the lookup map and the supported-units list read. One
 * function builds the rows on the first call of the accessor, and a static vector keeps them
 * afterwards. Outside temperature, a factor is the size of one unit in its category's base, so a
 * conversion multiplies by the source's factor and divides by the target's: 5 miles are 5 ·
 * 1609.344 / 1000 = 8.04672 km. A factor given in another base would spoil that row's conversions
 * to the rest of its category. The names, symbols and aliases become lookup keys in
 * build_unit_registry, which lower-cases them.
 */
#include "kiv/engine/core/units/unit_table.h"

#include <numbers>
#include <vector>

namespace kiv {
namespace {

// Angle factors are the radians in one unit, and the degree-like ones are shares of this value: a
// half turn is 180 degrees, 200 gradians, 180 · 60 = 10800 arcminutes or 180 · 3600 = 648000
// arcseconds, hence the divisors. A turn is 2 · kPi, so 90 degrees are about 1.5708 radians, and
// dividing by 6.2832 gives 0.25 turns. These rows must share one constant: it then cancels between
// two of them, up to rounding, and its own error as a double matters only in conversions to or
// from radians and milliradians.
constexpr double kPi = std::numbers::pi;

// name, symbol, aliases, factor, category; one row per unit, kept unwrapped. Formula factors are
// evaluated left to right in doubles.
std::vector<UnitDef> make_unit_rows() {
  using enum UnitCategory;
  // clang-format off
  return {
    // Length, base meter. Screen units assume 96 px and 72 pt per inch, 16 px per rem or em and a
    // 1920 by 1080 px viewport.
    {"meter", "m", {"m", "meter", "meters", "metre", "metres"}, 1, Length},
    {"kilometer", "km", {"km", "kilometer", "kilometers", "kilometre", "kilometres"}, 1000, Length},
    {"centimeter", "cm", {"cm", "centimeter", "centimeters", "centimetre", "centimetres"}, 0.01, Length},
    {"millimeter", "mm", {"mm", "millimeter", "millimeters", "millimetre", "millimetres"}, 0.001, Length},
    {"mile", "mi", {"mi", "mile", "miles"}, 1609.344, Length},
    {"yard", "yd", {"yd", "yard", "yards"}, 0.9144, Length},
    {"foot", "ft", {"ft", "foot", "feet"}, 0.3048, Length},
    {"inch", "in", {"in", "inch", "inches"}, 0.0254, Length},
    {"pixel", "px", {"px", "pixel", "pixels"}, 0.0254 / 96, Length},
    {"point", "pt", {"pt", "point", "points"}, 0.0254 / 72, Length},
    {"rem", "rem", {"rem", "rems"}, 0.0254 / 96 * 16, Length},
    {"em", "em", {"em", "ems"}, 0.0254 / 96 * 16, Length},
    {"viewport_width", "vw", {"vw"}, 0.0254 / 96 * 19.2, Length},
    {"viewport_height", "vh", {"vh"}, 0.0254 / 96 * 10.8, Length},

    // Mass, base kilogram.
    {"kilogram", "kg", {"kg", "kilogram", "kilograms", "kilo", "kilos"}, 1, Mass},
    {"gram", "g", {"g", "gram", "grams"}, 0.001, Mass},
    {"milligram", "mg", {"mg", "milligram", "milligrams"}, 0.000001, Mass},
    {"pound", "lb", {"lb", "lbs", "pound", "pounds"}, 0.45359237, Mass},
    {"ounce", "oz", {"oz", "ounce", "ounces"}, 0.028349523125, Mass},
    {"metric_ton", "ton", {"ton", "tons", "tonne", "tonnes"}, 1000, Mass},

    // Digital storage, base byte.
    {"byte", "B", {"b", "byte", "bytes", "octet", "octets", "octe", "o"}, 1, Data},
    {"kilobyte", "KB", {"kb", "kilobyte", "kilobytes", "ko", "koctet", "koctets"}, 1000, Data},
    {"megabyte", "MB", {"mb", "megabyte", "megabytes", "mo", "moctet", "moctets"}, 1000000, Data},
    {"gigabyte", "GB", {"gb", "gigabyte", "gigabytes", "go", "goctet", "goctets"}, 1000000000, Data},
    {"terabyte", "TB", {"tb", "terabyte", "terabytes", "toctet", "toctets"}, 1000000000000, Data},
    {"petabyte", "PB", {"pb", "petabyte", "petabytes"}, 1000000000000000, Data},
    {"kibibyte", "KiB", {"kib", "kibibyte", "kibibytes"}, 1024, Data},
    {"mebibyte", "MiB", {"mib", "mebibyte", "mebibytes"}, 1048576, Data},
    {"gibibyte", "GiB", {"gib", "gibibyte", "gibibytes"}, 1073741824, Data},
    {"tebibyte", "TiB", {"tib", "tebibyte", "tebibytes"}, 1099511627776, Data},
    {"pebibyte", "PiB", {"pib", "pebibyte", "pebibytes"}, 1125899906842624, Data},
    {"bit", "bit", {"bit", "bits"}, 0.125, Data},

    // Time, base second.
    {"second", "s", {"s", "sec", "secs", "second", "seconds"}, 1, Time},
    {"millisecond", "ms", {"ms", "millis", "millisecond", "milliseconds"}, 0.001, Time},
    {"minute", "min", {"min", "mins", "minute", "minutes"}, 60, Time},
    {"hour", "hr", {"h", "hr", "hrs", "hour", "hours"}, 3600, Time},
    {"day", "d", {"d", "day", "days"}, 86400, Time},
    {"week", "w", {"w", "wk", "week", "weeks"}, 604800, Time},
    {"month", "mo", {"mo", "month", "months"}, 2592000, Time},
    {"year", "yr", {"y", "yr", "yrs", "year", "years"}, 31536000, Time},

    // Temperature: converted by name through kelvin, the factor is never read.
    {"kelvin", "K", {"k", "kelvin"}, 1, Temperature},
    {"celsius", "°C", {"c", "celsius", "degc", "°c"}, 1, Temperature},
    {"fahrenheit", "°F", {"f", "fahrenheit", "degf", "°f"}, 1, Temperature},

    // Currency, base US dollar. Fixed fallbacks for when the exchange rates cannot answer.
    {"usd", "USD", {"usd", "$", "dollar", "dollars", "دولار", "الدولار", "دولارات"}, 1, Currency},
    {"eur", "EUR", {"eur", "€", "euro", "euros", "يورو", "اليورو", "أورو", "الأورو"}, 1.08, Currency},
    {"gbp", "GBP", {"gbp", "£", "pound_sterling", "pounds"}, 1.28, Currency},
    {"jpy", "JPY", {"jpy", "¥", "yen"}, 0.0067, Currency},
    {"cad", "CAD", {"cad", "c$"}, 0.73, Currency},
    {"aud", "AUD", {"aud", "a$"}, 0.66, Currency},
    {"chf", "CHF", {"chf", "franc", "francs"}, 1.13, Currency},
    {"cny", "CNY", {"cny", "yuan", "rmb"}, 0.14, Currency},
    {"inr", "INR", {"inr", "₹", "rupee", "rupees"}, 0.012, Currency},
    {"brl", "BRL", {"brl", "r$"}, 0.18, Currency},
    {"mad", "MAD", {"mad", "dirham", "dirhams"}, 1 / 9.95, Currency},
    {"aed", "AED", {"aed", "uaed"}, 0.272, Currency},
    {"sar", "SAR", {"sar", "riyal", "riyals"}, 0.266, Currency},
    {"try", "TRY", {"try", "lira", "tl"}, 0.029, Currency},
    {"btc", "BTC", {"btc", "bitcoin", "bitcoins", "₿"}, 66666, Currency},
    {"eth", "ETH", {"eth", "ether", "ethereum", "Ξ"}, 2630, Currency},

    // Area, base square meter.
    {"sq_meter", "m²", {"m2", "m²", "sqm", "sq m", "sq_m", "square meter", "square meters", "square_meter", "square_meters"}, 1, Area},
    {"sq_km", "km²", {"km2", "km²", "sqkm", "sq km", "sq_km", "square km", "square kilometer", "square kilometers", "square_km", "square_kilometer", "square_kilometers"}, 1000000, Area},
    {"sq_foot", "ft²", {"ft2", "ft²", "sqft", "sq ft", "sq_ft", "square foot", "square feet", "square_foot", "square_feet"}, 0.09290304, Area},
    {"sq_yard", "yd²", {"yd2", "yd²", "sqyd", "sq yd", "sq_yd", "square yard", "square yards", "square_yard", "square_yards"}, 0.83612736, Area},
    {"sq_inch", "in²", {"in2", "in²", "sqin", "sq in", "sq_in", "square inch", "square inches", "square_inch", "square_inches"}, 0.00064516, Area},
    {"sq_mile", "mi²", {"mi2", "mi²", "sqmi", "sq mi", "sq_mi", "square mile", "square miles", "square_mile", "square_miles"}, 2589988.110336, Area},
    {"sq_cm", "cm²", {"cm2", "cm²", "sqcm", "sq cm", "sq_cm", "square cm", "square centimeter", "square centimeters", "square_centimeter", "square_centimeters"}, 0.0001, Area},
    {"sq_mm", "mm²", {"mm2", "mm²", "sqmm", "sq mm", "sq_mm", "square mm", "square millimeter", "square millimeters", "square_millimeter", "square_millimeters"}, 0.000001, Area},
    {"acre", "acre", {"acre", "acres"}, 4046.8564224, Area},
    {"hectare", "ha", {"ha", "hectare", "hectares"}, 10000, Area},

    // Volume, base liter.
    {"liter", "L", {"l", "liter", "liters", "litre", "litres"}, 1, Volume},
    {"milliliter", "mL", {"ml", "milliliter", "milliliters", "millilitre", "millilitres"}, 0.001, Volume},
    {"gallon", "gal", {"gal", "gallon", "gallons"}, 3.785411784, Volume},
    {"quart", "qt", {"qt", "quart", "quarts"}, 0.946352946, Volume},
    {"pint", "pt_vol", {"pint", "pints"}, 0.473176473, Volume},
    {"teaspoon", "tsp", {"tsp", "tsps", "teaspoon", "teaspoons"}, 0.00492892159375, Volume},
    {"tablespoon", "tbsp", {"tbsp", "tbsps", "tablespoon", "tablespoons"}, 0.01478676478125, Volume},
    {"cup", "cup", {"cup", "cups"}, 0.2365882365, Volume},
    {"fluid_ounce", "fl oz", {"fl oz", "floz", "fl_oz", "fluid ounce", "fluid ounces", "fluid_ounce", "fluid_ounces"}, 0.0295735295625, Volume},
    {"cubic_meter", "m³", {"m3", "m³", "cu m", "cu_m", "cubic meter", "cubic meters", "cubic_meter", "cubic_meters"}, 1000, Volume},
    {"cubic_foot", "ft³", {"ft3", "ft³", "cu ft", "cu_ft", "cubic foot", "cubic feet", "cubic_foot", "cubic_feet"}, 28.316846592, Volume},
    {"cubic_inch", "in³", {"in3", "in³", "cu in", "cu_in", "cubic inch", "cubic inches", "cubic_inch", "cubic_inches"}, 0.016387064, Volume},
    {"cubic_yard", "yd³", {"yd3", "yd³", "cu yd", "cu_yd", "cubic yard", "cubic yards", "cubic_yard", "cubic_yards"}, 764.554857984, Volume},
    {"cubic_centimeter", "cm³", {"cm3", "cm³", "cc", "cu cm", "cu_cm", "cubic cm", "cubic centimeter", "cubic centimeters", "cubic_cm", "cubic_centimeter", "cubic_centimeters"}, 0.001, Volume},
    {"cubic_millimeter", "mm³", {"mm3", "mm³", "cu mm", "cu_mm", "cubic mm", "cubic millimeter", "cubic millimeters", "cubic_mm", "cubic_millimeter", "cubic_millimeters"}, 0.000001, Volume},

    // Angle, base radian.
    {"radian", "rad", {"rad", "radian", "radians"}, 1, Angle},
    {"milliradian", "mrad", {"mrad", "millirad", "milliradian", "milliradians"}, 0.001, Angle},
    {"degree", "deg", {"deg", "degree", "degrees", "°"}, kPi / 180, Angle},
    {"gradian", "grad", {"grad", "gon", "gradian", "gradians", "gons"}, kPi / 200, Angle},
    {"turn", "turn", {"turn", "turns", "rev", "revs", "revolution", "revolutions", "rot", "rotation", "rotations", "cyc", "cycle", "cycles"}, 2 * kPi, Angle},
    {"arcminute", "arcmin", {"arcmin", "arcminute", "arcminutes", "amin", "moa", "MOA", "′"}, kPi / 10800, Angle},
    {"arcsecond", "arcsec", {"arcsec", "arcsecond", "arcseconds", "asec", "″"}, kPi / 648000, Angle},

    // Speed, base meter per second.
    {"meter_per_second", "m/s", {"m/s", "mps", "meter_per_second", "meters_per_second"}, 1, Speed},
    {"kilometer_per_hour", "km/h", {"km/h", "kmh", "kph", "kilometer_per_hour", "kilometers_per_hour"}, 1 / 3.6, Speed},
    {"mile_per_hour", "mph", {"mph", "mile_per_hour", "miles_per_hour"}, 0.44704, Speed},
    {"knot", "knots", {"knot", "knots", "kt", "kts"}, 1852.0 / 3600, Speed},
    {"foot_per_second", "ft/s", {"ft/s", "fps", "foot_per_second", "feet_per_second"}, 0.3048, Speed},
  };
  // clang-format on
}

}  // namespace

// Keep the order of the category blocks when editing rows, because some keys occur in two of them
// and the registry keeps the later row. "mo" is an alias of the megabyte and of the month, and
// finds the month; "pounds" is listed for the mass and for the British currency, and finds the
// currency, while "pound" still finds the mass. A new symbol can take a key in the same way: the
// pint's symbol is "pt_vol", since a plain "pt" in the volume block would take that key from the
// typographic point.
std::span<const UnitDef> unit_table() {
  // Some factors rest on conventions that show in results. A month is 30 days and a year 365, so
  // one year is 31536000 / 2592000, about 12.17 months. A viewport unit is one hundredth of the
  // assumed screen side, 19.2 px of 1920 or 10.8 px of 1080. A bit is 0.125 bytes, so 8 bits give
  // 1 byte. Currency factors are dollars per unit, the inverse of the live rates, which are units
  // per dollar: the euro has 1.08 here and 1 / 1.08 there.
  static const std::vector<UnitDef> rows = make_unit_rows();
  // The span only points into the static vector and copies nothing. The registry stores the
  // addresses of these rows and find_unit hands them out, so the vector must never grow, shrink or
  // be rebuilt after the first call; being const, it cannot be changed through this name. The
  // language makes the first initialization run once even when several threads arrive together.
  return rows;
}

}  // namespace kiv
