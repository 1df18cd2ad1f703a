#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// A recursive-descent reader of symbolic text over its bytes. Every failure is an
// EvalError::Message.
struct SymParser {
  std::string_view text;
  size_t pos = 0;
  // Open brackets, calls, signs and exponents around the current position; bounded so that deep
  // nesting cannot exhaust the stack.
  size_t nesting = 0;
  // Depth of the tree that the last grammar level returned; bounded so that long operator chains
  // cannot build trees that are too deep to walk.
  size_t depth = 0;
};

inline constexpr size_t kMaxSymbolicNesting = 256;
inline constexpr size_t kMaxSymbolicTreeDepth = 10000;

Result<SymExpr> parse_symbolic(std::string_view text);

// The grammar levels, loosest first.
Result<SymExpr> parse_symbolic_sum(SymParser& parser);
Result<SymExpr> parse_symbolic_product(SymParser& parser);
Result<SymExpr> parse_symbolic_power(SymParser& parser);
Result<SymExpr> parse_symbolic_unary(SymParser& parser);
Result<SymExpr> parse_symbolic_primary(SymParser& parser);

// The exact value of a decimal number token ("0.1" is 1/10, "2.5e-3" is 1/400), or nothing when
// the text is not such a number or its exponent would make the value too large to hold exactly.
std::optional<mpq_class> parse_exact_decimal(std::string_view text);

// A literal with an exponent whose double `value` is no reading of it: 0 though it is not zero
// ("1e-400"), or infinite ("1e400"). Its exact value, or the overflow error when that is too large
// to hold exactly ("1e1000000", "1e-100000000"). None for every other literal.
std::optional<Result<mpq_class>> exact_decimal_beyond_double(std::string_view text, double value);

}  // namespace kiv
