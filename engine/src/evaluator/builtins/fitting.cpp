// Polynomial fits and linear interpolation over points given as matrices.

#include <cmath>
#include <optional>
#include <utility>

#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/core/matrix/polynomial_fit.h"
#include "kiv/engine/core/matrix/polynomial_fit_scaled.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/exact_fold.h"
#include "kiv/engine/evaluator/builtins/matrix_arguments.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// A degree truncated toward zero; negative values and NaN give 0, values past the range the
// largest count.
uint64_t degree_from(double x) {
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(x);
}

}  // namespace

EvalResult builtin_polyfit(const BuiltinCall& call) {
  if (call.count() < 2 || call.count() > 3) {
    return EvalError::message("polyfit expects: polyfit(x_matrix, y_matrix, [degree])");
  }
  KIV_TRY(Value x, call.arg(0));
  KIV_TRY(Value y, call.arg(1));
  uint64_t degree = 1;
  if (call.count() == 3) {
    KIV_TRY(Value degree_value, call.arg(2));
    std::optional<double> d = value_as_f64(degree_value);
    if (!d) return EvalError::message("polyfit degree must be an integer");
    degree = degree_from(*d);
  }
  const auto* xs = x.get_if<Value::Matrix>();
  if (!xs) return EvalError::message("polyfit x must be a vector/matrix: e.g. [1, 2, 3]");
  const auto* ys = y.get_if<Value::Matrix>();
  if (!ys) return EvalError::message("polyfit y must be a vector/matrix: e.g. [2, 4, 6]");
  // Points past a double's range are fitted at their own scale.
  if (matrix_holds_wide_entries(*xs) || matrix_holds_wide_entries(*ys)) {
    KIV_TRY(PolynomialFit fit,
            fit_polynomial_scaled(matrix_entry_numbers(*xs), matrix_entry_numbers(*ys), degree));
    return Value::text(format_polynomial(fit, call.settings()));
  }
  // Exact points give exact coefficients: 5.3 is 53/10, not its double.
  std::optional<ExactPoints> exact;
  if (xs->exact && ys->exact) exact = ExactPoints{*xs->exact, *ys->exact};
  KIV_TRY(PolynomialFit fit, fit_polynomial(xs->entries, ys->entries, degree, exact));
  return Value::text(format_polynomial(fit, call.settings()));
}

EvalResult builtin_interp(const BuiltinCall& call) {
  KIV_TRY(Value x, call.arg(0));
  KIV_TRY(Value y, call.arg(1));
  KIV_TRY(Value target, call.arg(2));
  std::optional<double> t = value_as_f64(target);
  if (!t) return EvalError::message("interp target must be a number");
  const auto* xs = x.get_if<Value::Matrix>();
  if (!xs) return EvalError::message("interp x must be a vector/matrix: e.g. [0, 10, 20]");
  const auto* ys = y.get_if<Value::Matrix>();
  if (!ys) return EvalError::message("interp y must be a vector/matrix: e.g. [100, 150, 250]");
  // Exact points and target interpolate exactly: doubles past 2^53, or a segment narrower than the
  // float rule's tolerance, would lose the answer.
  if (const std::optional<mpq_class> exact_target = fold_exact_argument(target);
      exact_target && xs->exact && ys->exact) {
    if (auto exact = interpolate_linear_exact(*xs->exact, *ys->exact, *exact_target)) {
      return exact_from_rational(std::move(*exact));
    }
  }
  KIV_TRY(double value, interpolate_linear(xs->entries, ys->entries, *t));
  return Value::number(value);
}

}  // namespace kiv
