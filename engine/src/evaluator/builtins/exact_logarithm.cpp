/*
 * Finds logarithms and exponentials whose answers are exact rationals. Exact numbers and symbolic
 * values are read directly, while a float that has already been rounded is traced back through the
 * constant tree of the call's argument. The logarithm chooses its route by the kind of value and
 * by whether the base is 0. The exponential looks for a logarithm in the tree, alone or with a
 * rational factor, and raises its argument to that factor. Both give none when no exact form is
 * found.
 */
#include "kiv/engine/evaluator/builtins/exact_logarithm.h"

#include <cmath>

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/exact_float_answers.h"
#include "kiv/engine/evaluator/builtins/power_products.h"
#include "kiv/engine/evaluator/builtins/rational_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// r where a constant tree is e^r for a rational r: e, e^3, exp(-1000), √e.
std::optional<mpq_class> natural_exponent(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Var:
      if (e.var_name() == "e") return mpq_class(1);
      return std::nullopt;
    case SymKind::Exp: return rational_tree_value(e.arg());
    case SymKind::Pow: {
      const std::optional<mpq_class> inner = natural_exponent(e.left());
      const std::optional<mpq_class> power = inner ? rational_tree_value(e.right()) : std::nullopt;
      if (!power) return std::nullopt;
      // Powers of a power multiply, which also holds for fractions because e^r is positive:
      // (e^3)^(1/3) gives 1.
      return mpq_class(*inner * *power);
    }
    case SymKind::Mul:
    case SymKind::Div: {
      // e^3 is kept as e²·e.
      const std::optional<mpq_class> a = natural_exponent(e.left());
      const std::optional<mpq_class> b = a ? natural_exponent(e.right()) : std::nullopt;
      if (!b) return std::nullopt;
      // Exponents add in a product and subtract in a quotient: e²·e gives 3 and e/e^3 gives -2.
      return e.kind() == SymKind::Mul ? mpq_class(*a + *b) : mpq_class(*a - *b);
    }
    case SymKind::Sqrt: {
      const std::optional<mpq_class> inner = natural_exponent(e.arg());
      if (!inner) return std::nullopt;
      return mpq_class(*inner / 2);
    }
    default: return std::nullopt;
  }
}

// The double logarithm of a float to a whole base, which a rational logarithm lies near.
double whole_base_logarithm(const Value::Number& x, unsigned base) {
  // This estimate decides whether the argument's tree is worth building: for 10^0.5 in base 10 it
  // is about 0.5. The caller tests for base 0 first, since log(0) is minus infinity.
  return std::log(x.value()) / std::log(static_cast<double>(base));
}

}  // namespace

std::optional<Value> exact_logarithm(const BuiltinCall& call, const Value& x, unsigned base) {
  std::optional<mpq_class> k;
  if (is_exact_number(x)) {
    k = whole_logarithm(exact_to_rational(x), mpq_class(base));
  } else if (const auto* number = x.get_if<Value::Number>()) {
    // A float that stands for an exact rational is settled in this branch: when no whole logarithm
    // is found, its tree is not consulted.
    if (const std::optional<mpq_class> q = exact_float_rational(*number)) {
      k = whole_logarithm(*q, mpq_class(base));
      if (k) return known_float(*k);
    } else if (call.args.size() == 1 &&
               (base == 0 || near_small_fraction(whole_base_logarithm(*number, base)))) {
      // exp(-1000), e^3 and 10^0.5 are floats by the time the logarithm reads them: their tree says
      // what they are.
      if (const std::optional<SymExpr> tree = constant_tree_of(call.args[0], call.ev))
        k = base == 0 ? natural_exponent(*tree) : power_product_logarithm(*tree, base);
    }
  } else if (const auto* symbolic = x.get_if<Value::Symbolic>()) {
    k = base == 0 ? natural_exponent(*symbolic) : power_product_logarithm(*symbolic, base);
  }
  if (!k) return std::nullopt;
  return normalize_exact(SymExpr::rational(std::move(*k)));
}

std::optional<Value> exact_exponential(const BuiltinCall& call, const Value& x) {
  // ln(10) is a float by the time exp reads it: its tree says what it is.
  const auto* number = x.get_if<Value::Number>();
  if (!number || !number->inexact() || call.args.size() != 1) return std::nullopt;
  const std::optional<SymExpr> tree = constant_tree_of(call.args[0], call.ev);
  if (!tree) return std::nullopt;
  // A bare logarithm counts as having the factor 1, so ln(10) leads to 10^1.
  mpq_class power(1);
  const SymExpr* logarithm = &*tree;
  if (tree->kind() == SymKind::Mul) {
    // The factor must be the left operand of the product; 2·ln(3) gives power 2 and leaves ln(3)
    // on the right.
    const std::optional<mpq_class> factor = rational_tree_value(tree->left());
    if (!factor) return std::nullopt;
    power = *factor;
    logarithm = &tree->right();
  }
  // A fractional power such as 1/2 is refused here, and the range test must come before get_si,
  // which would otherwise cut off a larger numerator.
  if (logarithm->kind() != SymKind::Ln || power.get_den() != 1 || !power.get_num().fits_slong_p())
    return std::nullopt;
  const std::optional<mpq_class> q = rational_tree_value(logarithm->arg());
  constexpr long kMostPower = 64;
  const long n = power.get_num().get_si();
  // Only a positive q has a real logarithm, and the bound on n limits how large the power can
  // grow. With q = 3 and n = -2 the result is 1/9.
  if (!q || sgn(*q) <= 0 || n > kMostPower || n < -kMostPower) return std::nullopt;
  std::optional<mpq_class> result = whole_power(*q, n);
  if (!result) return std::nullopt;
  return normalize_exact(SymExpr::rational(std::move(*result)));
}

}  // namespace kiv
