/*
 * Turns a root found in doubles into an exact one. decimal_root_candidates offers short decimals
 * near the double, and proven_decimal_root substitutes them into the expression in turn and
 * returns the first that makes it exactly zero, so a poor guess costs a failed test and not a
 * wrong root.
 */
#include "kiv/engine/evaluator/builtins/proven_root.h"

#include <gmpxx.h>

#include <cmath>
#include <cstdio>

#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/evaluator/builtins/rational_tree.h"

namespace kiv {
namespace {

// The decimal of fifteen significant digits nearest a double: a root the doubles found a few units
// off still names it.
std::optional<mpq_class> fifteen_digit_decimal(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(x));
  std::optional<mpq_class> decimal = parse_exact_decimal(text);
  if (decimal && x < 0) *decimal = -*decimal;
  return decimal;
}

}  // namespace

std::vector<mpq_class> decimal_root_candidates(double found) {
  std::vector<mpq_class> candidates;
  if (!std::isfinite(found)) return candidates;
  // The rounded decimal comes first, so 0.49999999999999994 is tried as 0.5 before its own digits;
  // equal decimals are kept once.
  for (std::optional<mpq_class> decimal : {fifteen_digit_decimal(found), typed_decimal_of(found)}) {
    if (decimal && (candidates.empty() || candidates.front() != *decimal))
      candidates.push_back(std::move(*decimal));
  }
  return candidates;
}

std::optional<mpq_class> proven_decimal_root(const SymExpr& f, double found) {
  for (const mpq_class& candidate : decimal_root_candidates(found)) {
    const std::optional<mpq_class> value = rational_tree_value(f, &candidate);
    if (value && sgn(*value) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace kiv
