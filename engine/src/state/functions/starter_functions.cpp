/*
 * Builds saved-function records: constants and functions from given texts, and the starter records
 * from a compile-time table. Each starter row goes through the same two builders as any other
 * record, so its name and body are trimmed alike, and only then gets its description and starter
 * mark. Nothing is checked or stored here: an empty name passes through, and the caller supplies
 * the creation time and keeps the result.
 */
#include "kiv/engine/state/functions/starter_functions.h"

#include <array>
#include <chrono>
#include <string>

#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

struct StarterRow {
  std::string_view name;
  std::array<std::string_view, 3> params;  // empty names end the list
  std::string_view body;
  std::string_view description;
};

// A row with no parameters is a constant.
constexpr std::array<StarterRow, 9> kStarters = {{
    {"cagr",
     {"begin", "end", "years"},
     "(end / begin) ^ (1 / years) - 1 in %",
     "Compound Annual Growth Rate in percentage"},
    {"bmi", {"kg", "cm"}, "kg / ((cm / 100) ^ 2)", "Body Mass Index from weight (kg) and height (cm)"},
    {"discount",
     {"price", "pct"},
     "price * (1 - pct / 100)",
     "Final price after applying percentage discount"},
    {"tip", {"bill", "pct"}, "bill * (pct / 100)", "Tip amount calculated from bill and tip percentage"},
    {"g_force", {}, "9.80665", "Standard gravitational acceleration on Earth (m/s^2)"},
    {"roi", {"gain", "cost"}, "(gain - cost) / cost * 100", "Return on Investment percentage"},
    {"margin", {"rev", "cost"}, "(rev - cost) / rev in %", "Profit margin percentage from revenue and cost"},
    {"compound", {"p", "r", "y"}, "p * (1 + r) ^ y", "Compound interest: principal * (1 + rate)^years"},
    {"vat", {"x"}, "x * 0.20", "Value Added Tax (20%)"},
}};

// Trims first, then lower-cases: " BMI " becomes "bmi".
std::string trimmed_lower(std::string_view text) {
  return unicode_lower(unicode_trim(text));
}

}  // namespace

CustomFunction new_custom_constant(std::string_view name, std::string_view body, int64_t now) {
  CustomFunction function;
  function.name = trimmed_lower(name);
  function.body = std::string(unicode_trim(body));
  function.is_constant = true;
  function.created_at = now;
  return function;
}

CustomFunction new_custom_function(std::string_view name, const std::vector<std::string>& params,
                                   std::string_view body, int64_t now) {
  // Borrows the constant's handling of name, body and time, so the flag set there has to be turned
  // back; it ends up false even when `params` is empty.
  CustomFunction function = new_custom_constant(name, body, now);
  function.is_constant = false;
  function.params.reserve(params.size());
  // A parameter is a binding of its exact spelling, which the body reads it by: only trimmed.
  for (const std::string& param : params) function.params.emplace_back(unicode_trim(param));
  return function;
}

std::vector<CustomFunction> starter_functions(int64_t now) {
  std::vector<CustomFunction> starters;
  starters.reserve(kStarters.size());
  for (const StarterRow& row : kStarters) {
    std::vector<std::string> params;
    for (std::string_view param : row.params) {
      if (!param.empty()) params.emplace_back(param);
    }
    // The filled slots of the row decide its kind: g_force has none and becomes a constant, while
    // vat keeps "x" out of three slots and becomes a function.
    CustomFunction function = params.empty() ? new_custom_constant(row.name, row.body, now)
                                             : new_custom_function(row.name, params, row.body, now);
    function.description = std::string(row.description);
    function.is_starter = true;
    starters.push_back(std::move(function));
  }
  return starters;
}

int64_t unix_seconds_now() {
  using namespace std::chrono;
  // The cast drops the fraction: 1.9 seconds past the epoch gives 1.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace kiv
