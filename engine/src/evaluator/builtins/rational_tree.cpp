/*
 * Evaluates a symbolic tree in exact rational arithmetic, with floats taken as the decimals they
 * display. rational_tree_value recurses from the leaves up and leaves powers to whole_power, which
 * the power product code also calls directly. A part that has no exact value here gives none, and
 * so does every node above it; limits on exponents and on bits stop the numbers from growing too
 * costly.
 */
#include "kiv/engine/evaluator/builtins/rational_tree.h"

#include <cmath>
#include <cstdlib>

#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"

namespace kiv {
namespace {

// Powers past this many and exact numbers past this many bits are no proof worth their cost.
constexpr long kMostProofPower = 4096;
constexpr size_t kMostProofBits = 1 << 16;

bool fits_proof(const mpq_class& q) {
  return mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2) <= kMostProofBits;
}

}  // namespace

std::optional<mpq_class> typed_decimal_of(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  std::optional<mpq_class> decimal = parse_exact_decimal(shortest_double_text(std::fabs(x)));
  if (decimal && x < 0) *decimal = -*decimal;
  return decimal;
}

std::optional<mpq_class> rational_tree_value(const SymExpr& e, const mpq_class* x) {
  switch (e.kind()) {
    case SymKind::Rational: return e.rational_value();
    case SymKind::Float: return typed_decimal_of(e.float_value());
    case SymKind::Var:
      if (x && e.var_name() == "x") return *x;
      return std::nullopt;
    case SymKind::Neg: {
      std::optional<mpq_class> inner = rational_tree_value(e.arg(), x);
      if (inner) *inner = -*inner;
      return inner;
    }
    case SymKind::Pow: {
      const std::optional<mpq_class> base = rational_tree_value(e.left(), x);
      const std::optional<mpq_class> power = base ? rational_tree_value(e.right(), x) : std::nullopt;
      // Only whole exponents are taken, so 4^(1/2) gives none here even though it is 2.
      if (!power || power->get_den() != 1 || !power->get_num().fits_slong_p()) return std::nullopt;
      const long n = power->get_num().get_si();
      const size_t base_bits =
          mpz_sizeinbase(base->get_num_mpz_t(), 2) + mpz_sizeinbase(base->get_den_mpz_t(), 2);
      // The size of the power is estimated before it is built: a base of 22 bits to the 4096th
      // counts as 90112 bits and is refused.
      if (base_bits * static_cast<size_t>(std::labs(n)) > kMostProofBits) return std::nullopt;
      return whole_power(*base, n);
    }
    case SymKind::Add:
    case SymKind::Sub:
    case SymKind::Mul:
    case SymKind::Div: {
      const std::optional<mpq_class> a = rational_tree_value(e.left(), x);
      const std::optional<mpq_class> b = a ? rational_tree_value(e.right(), x) : std::nullopt;
      if (!b || (e.kind() == SymKind::Div && sgn(*b) == 0)) return std::nullopt;
      mpq_class r = e.kind() == SymKind::Add   ? mpq_class(*a + *b)
                    : e.kind() == SymKind::Sub ? mpq_class(*a - *b)
                    : e.kind() == SymKind::Mul ? mpq_class(*a * *b)
                                               : mpq_class(*a / *b);
      // Checked after each operation, so a long chain of products stops at the first oversized
      // result.
      if (!fits_proof(r)) return std::nullopt;
      return r;
    }
    default: return std::nullopt;
  }
}

std::optional<mpq_class> whole_power(const mpq_class& base, long n) {
  // 0^0 passes this test and comes out as 1.
  if (std::labs(n) > kMostProofPower || (n < 0 && sgn(base) == 0)) return std::nullopt;
  mpq_class result;
  const auto count = static_cast<unsigned long>(std::labs(n));
  mpz_pow_ui(result.get_num_mpz_t(), base.get_num_mpz_t(), count);
  mpz_pow_ui(result.get_den_mpz_t(), base.get_den_mpz_t(), count);
  result.canonicalize();
  // Zero to a negative power was refused above, so this never divides by zero.
  if (n < 0) result = 1 / result;
  return result;
}

}  // namespace kiv
