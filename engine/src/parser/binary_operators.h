#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/lexer/token.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct BinaryOperator {
  BinaryOp op;
  uint8_t precedence;  // 1 comparisons, 2 sums and bitwise, 3 products and shifts, 4 powers
  bool left_associative;
};

// The binding strength of the comparisons, the loosest of all.
inline constexpr uint8_t kComparisonPrecedence = 1;

// The binary operator that a token spells, if any. '%' and "mod" are listed too; whether they
// are the remainder depends on what follows them, which the caller checks.
std::optional<BinaryOperator> binary_operator_of(const Token& token);

}  // namespace kiv
