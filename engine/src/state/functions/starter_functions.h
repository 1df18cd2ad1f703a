#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"

namespace kiv {

// A saved function made by the engine or by save_global_function: the name and each parameter
// trimmed and lower-cased, the body trimmed, no description, not a starter, created at `now`
// (Unix seconds). A constant has no parameters.
CustomFunction new_custom_constant(std::string_view name, std::string_view body, int64_t now);
CustomFunction new_custom_function(std::string_view name, const std::vector<std::string>& params,
                                   std::string_view body, int64_t now);

// The nine example functions the engine starts a new store with, each marked as a starter and
// created at `now`: cagr, bmi, discount, tip, g_force, roi, margin, compound and vat.
std::vector<CustomFunction> starter_functions(int64_t now);

// The current time in whole Unix seconds (UTC).
int64_t unix_seconds_now();

}  // namespace kiv
