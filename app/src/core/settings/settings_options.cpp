/*
 * Holds the fixed tables of choices for the settings, plus a lookup that snaps a UI scale to one
 * of the offered ones. Each table is a function-local static, built on the first call and then
 * handed out by const reference, so callers share one copy and a reference or pointer to an entry
 * stays valid after the call. The order of the entries is the order callers see. In the UI scale
 * table the order also matters to fromScale(), which finds its default by position and settles
 * ties by which entry comes first.
 */
#include "kiv/app/core/settings/settings_options.h"

#include <cmath>

namespace kiv {

const std::vector<SettingsOption>& SettingsOptions::roundingModes() {
  static const std::vector<SettingsOption> options = {
      {"half_up", "Half-Up", "Rounds half away from zero (default math)"},
      {"half_even", "Banker's Half-Even", "Rounds half to nearest even integer (financial)"},
      {"floor", "Floor", "Rounds towards negative infinity"},
      {"ceil", "Ceil", "Rounds towards positive infinity"}};
  return options;
}

const std::vector<SettingsOption>& SettingsOptions::angleUnits() {
  static const std::vector<SettingsOption> options = {
      {"deg", "Degrees (deg)", "Trigonometric functions expect angles in degrees"},
      {"rad", "Radians (rad)", "Trigonometric functions expect angles in radians"}};
  return options;
}

// The id is the separator text itself, and the description shows 1234567 grouped with it.
const std::vector<SettingsOption>& SettingsOptions::thousandsSeparators() {
  static const std::vector<SettingsOption> options = {{",", "Comma (,)", "1,234,567"},
                                                      {".", "Dot (.)", "1.234.567"},
                                                      {" ", "Space ( )", "1 234 567"},
                                                      {"_", "Underscore (_)", "1_234_567"},
                                                      {"", "None", "1234567"}};
  return options;
}

// Dot and comma are ids in thousandsSeparators() too, so an id alone does not tell which of the
// two settings it belongs to.
const std::vector<SettingsOption>& SettingsOptions::decimalSeparators() {
  static const std::vector<SettingsOption> options = {{".", "Dot (.)", "3.14159"},
                                                      {",", "Comma (,)", "3,14159"}};
  return options;
}

const std::vector<SettingsOption>& SettingsOptions::factorDomains() {
  static const std::vector<SettingsOption> options = {
      {"rational", QString::fromUtf8("Rational (ℚ)"),
       QString::fromUtf8("Factor over rational coefficients ℚ")},
      {"real", QString::fromUtf8("Real (ℝ)"),
       QString::fromUtf8("Exact algebraic real roots including radicals ℝ")},
      {"complex", QString::fromUtf8("Complex (ℂ)"),
       QString::fromUtf8("Complete algebraic complex linear factorization ℂ")}};
  return options;
}

const std::vector<SettingsOption>& SettingsOptions::resultClickCopies() {
  static const std::vector<SettingsOption> options = {
      {"formatted", "Formatted with Unit", R"(Copies "$1,440.00" or "12.5 km")"},
      {"raw", "Raw Number", R"(Copies clean numeric literal "1440" or "12.5")"}};
  return options;
}

const std::vector<BitwiseWidthOption>& BitwiseWidthOption::all() {
  static const std::vector<BitwiseWidthOption> options = {{8, "8-bit", "Uint8 / Int8 byte mask"},
                                                          {16, "16-bit", "Uint16 / Int16 word mask"},
                                                          {32, "32-bit", "Uint32 / Int32 standard int mask"},
                                                          {64, "64-bit", "Uint64 / Int64 quad-word mask"}};
  return options;
}

const std::vector<UiScaleOption>& UiScaleOption::all() {
  // Keep the scales ascending and 1.0 third: fromScale() starts from index 2.
  static const std::vector<UiScaleOption> options = {
      {0.75, QString::fromUtf8("75% — Compact"), "Optimal for high density displays"},
      {0.9, QString::fromUtf8("90% — Small"), "Slightly reduced for more workspace"},
      {1.0, QString::fromUtf8("100% — Default"), "Standard interface scale"},
      {1.1, QString::fromUtf8("110% — Comfortable"), "Slightly enlarged for comfort"},
      {1.25, QString::fromUtf8("125% — Large"), "Recommended for high-resolution displays"},
      {1.5, QString::fromUtf8("150% — Extra Large"), "Generous sizing for larger monitors"},
      {1.75, QString::fromUtf8("175% — Very Large"), "Enhanced visibility and touch targets"},
      {2.0, QString::fromUtf8("200% — Maximum"), "Double size for 4K / TV displays"}};
  return options;
}

const UiScaleOption& UiScaleOption::fromScale(double scale) {
  const UiScaleOption* best = &all()[2];
  // Must be measured from the same scale as the entry at index 2, or the first comparisons would
  // use a wrong distance.
  double bestDistance = std::abs(scale - 1.0);
  for (const UiScaleOption& option : all()) {
    const double distance = std::abs(scale - option.scale);
    // Strictly less, so an equally distant later entry does not replace an earlier one: 1.375 is
    // 0.125 from both 1.25 and 1.5 and stays at 1.25. With NaN or an infinite scale the comparison
    // is false throughout, which leaves the 1.0 entry.
    if (distance < bestDistance) {
      best = &option;
      bestDistance = distance;
    }
  }
  return *best;
}

}  // namespace kiv
