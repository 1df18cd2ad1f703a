#pragma once

#include <optional>

#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// An exact number (an integer or a rational) as numerator over positive denominator in lowest
// terms, when it is held in machine words; none for any other value.
std::optional<Fraction> small_exact_parts(const Value& value);

// The sum, difference, product or quotient of two exact numbers (integers or rationals) held in
// machine words, and the remainder or power of two such integers, worked out in machine words. None
// when an operand is held big, the operator is another one, or a step would leave 64 bits: the
// general routines then answer, so every result, error and exactness is theirs. The answer is in
// lowest terms with a positive denominator, 1 for an integer: exact_from_fraction makes its value.
std::optional<Fraction> small_exact_arithmetic(BinaryOp op, const Value& left, const Value& right);

// Add, Sub, Mul or Div of two fractions in lowest terms; an overflow or a zero divisor is an error.
Result<Fraction> basic_fraction_arithmetic(BinaryOp op, Fraction a, Fraction b);

}  // namespace kiv
