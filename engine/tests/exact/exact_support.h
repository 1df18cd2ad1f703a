/*
 * Gives the exact tests one short name for positive infinity as a double.
 */
#pragma once

#include <limits>

namespace kiv::exact_test {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace kiv::exact_test
