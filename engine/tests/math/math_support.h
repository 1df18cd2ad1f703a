#pragma once

#include <limits>
#include <string>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv::math_test {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline constexpr const char* kUndefined = "Evaluation error: Result is undefined (NaN)";
inline constexpr const char* kOverflow = "Mathematical overflow occurred";
inline constexpr const char* kDivByZero = "Cannot divide by zero";

// A real result as its shortest text, or the error as a line shows it.
inline std::string outcome(const Result<double>& result) {
  return result.ok() ? shortest_double_text(*result) : eval_error_display(result.error());
}

}  // namespace kiv::math_test
