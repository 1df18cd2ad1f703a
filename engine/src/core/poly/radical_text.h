#pragma once

#include <string>

#include "kiv/engine/core/poly/algebraic_number.h"
#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The text of the factor x − (re + im·i) for a root with exact parts: "(x + sqrt(2))",
// "(x - (1 + sqrt(5))/2)", "(x + (1 - sqrt(3)*i)/2)". With exact mode off, or for a root whose
// shape has no exact text, the decimal text of format_complex_factor.
std::string format_radical_roots(const std::string& variable, const AlgebraicNumber& re,
                                 const AlgebraicNumber& im, const EngineConfig& settings);

// The value of n as a plain line shows a number in Decimal mode, its digits rounded at the places
// from the exact value (never from a double, whose digits run out past 2^53): "1.4142" for √2,
// "141,421,356,237,309,504,880.1689" for 10^20·√2. "≈ " in front unless the digits are all of it.
std::string format_algebraic_decimal(const AlgebraicNumber& n, const EngineConfig& settings);

// The radical part b·√c + e·√f of a number with two radicals: "(sqrt(6) - sqrt(2))".
std::string format_radical_terms(const AlgebraicNumber& n);

}  // namespace kiv
