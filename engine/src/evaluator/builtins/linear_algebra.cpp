// The built-ins that compute with matrices: determinant, inverse, transpose, trace, rank, reduced
// row echelon form, norm, dot and cross products, eigenvalues and linear systems.

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/matrix/matrix_exact_terms.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/core/matrix/moved_entries.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/matrix_arguments.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/kept_magnitudes.h"
#include "kiv/engine/evaluator/operators/kept_matrix_algebra.h"
#include "kiv/engine/evaluator/operators/kept_matrix_scaled.h"
#include "kiv/engine/evaluator/operators/kept_matrix_steps.h"
#include "kiv/engine/evaluator/operators/kept_number.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

EvalResult number_value(Result<double> x) {
  if (!x) return std::move(x).error();
  return Value::number(*x);
}

// One argument: a matrix goes to `on_matrix`, a plain number to `on_number`, anything else fails
// with `refusal`.
template <class OnMatrix, class OnNumber>
EvalResult matrix_or_number(const BuiltinCall& call, const char* refusal, OnMatrix on_matrix,
                            OnNumber on_number) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>()) return on_matrix(*m);
  if (std::optional<double> x = matrix_scalar(only)) return on_number(*x);
  return EvalError::message(refusal);
}

// For the built-ins whose value of a plain number is that number: an exact number stays exact.
template <class OnMatrix>
EvalResult matrix_or_same_number(const BuiltinCall& call, const char* refusal, OnMatrix on_matrix) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>()) return on_matrix(*m);
  if (is_exact_number(only)) return only;
  if (std::optional<double> x = matrix_scalar(only)) return Value::number(*x);
  return EvalError::message(refusal);
}

EvalResult exact_number_value(Result<mpq_class> x) {
  if (!x) return std::move(x).error();
  return exact_from_rational(std::move(x).value());
}

struct MatrixPair {
  Matrix a, b;
};
Result<MatrixPair> two_matrices(const BuiltinCall& call, const char* refusal) {
  KIV_TRY(Value a, call.arg(0));
  KIV_TRY(Value b, call.arg(1));
  if (!a.is<Value::Matrix>() || !b.is<Value::Matrix>()) return EvalError::message(refusal);
  return MatrixPair{std::move(a.as<Value::Matrix>()), std::move(b.as<Value::Matrix>())};
}

constexpr const char* kNormRefusal = "norm expects a matrix, vector, or complex number";

// The square root of the sum of squares, element by element; when the squares overflow, the
// same sum is taken over elements scaled by the largest, so a finite norm is never lost.
double frobenius_norm(const Matrix& m) {
  double squares = 0;
  for (double e : m.entries) squares += e * e;
  if (std::isfinite(squares)) return std::sqrt(squares);
  double largest = 0;
  for (double e : m.entries) largest = std::fmax(largest, std::fabs(e));
  double scaled = 0;
  for (double e : m.entries) scaled += (e / largest) * (e / largest);
  return largest * std::sqrt(scaled);
}

// The norm of exact elements is the exact square root of their sum of squares: whole or a surd.
EvalResult exact_norm(const mpq_class& squares) {
  return normalize_exact(simplify_expr(SymExpr::unary(SymKind::Sqrt, SymExpr::rational(squares))));
}

// An exact complex value keeps its norm exact (√(re² + im²) simplified); any other symbolic value
// is its complex number's magnitude, from the balls of its parts where they take the tree.
EvalResult symbolic_norm(const SymExpr& expr) {
  if (auto parts = split_complex_rational(expr)) {
    return exact_norm(parts->first * parts->first + parts->second * parts->second);
  }
  if (std::optional<Result<Complex>> ball = sym_complex_ball_value(expr)) {
    KIV_TRY(const Complex z, std::move(*ball));
    return Value(complex_ball_abs(z));
  }
  Result<Complex> z = sym_eval_complex(expr, "", Complex{0, 0});
  if (!z) return EvalError::message(kNormRefusal);
  return Value::number(std::hypot(z->re, z->im));
}

// A float computed from a matrix's kept floats, marked unsure where it was computed from unsure ones.
EvalResult kept_number_value(Result<Value::Number> x) {
  if (!x) return std::move(x).error();
  return Value(*x);
}

// An exact matrix's determinant, trace or sum is exact; one of a matrix whose entries keep more
// than their doubles is computed from those; the float one where neither is given.
EvalResult exact_or_float(std::optional<Result<mpq_class>> exact, std::optional<Result<Value::Number>> kept,
                          Result<double> (*of_floats)(const Matrix&), const Matrix& m) {
  if (exact) {
    if (!*exact) return std::move(*exact).error();
    return exact_from_rational(std::move(*exact).value());
  }
  if (kept) return kept_number_value(std::move(*kept));
  return number_value(of_floats(m));
}

// A matrix computed from kept floats where there are any, else by the double routine.
EvalResult kept_or_float(std::optional<Result<Matrix>> kept, Result<Matrix> (*of_floats)(const Matrix&),
                         const Matrix& m) {
  if (kept) return matrix_value(std::move(*kept));
  return matrix_value(of_floats(m));
}

}  // namespace

EvalResult builtin_det(const BuiltinCall& call) {
  return matrix_or_same_number(call, "det expects a matrix", [](const Matrix& m) {
    return exact_or_float(exact_matrix_determinant(m), kept_determinant(m), matrix_determinant, m);
  });
}

EvalResult builtin_inv(const BuiltinCall& call) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>())
    return kept_or_float(kept_inverse(*m), matrix_inverse, *m);
  // An exact number whose reciprocal a double cannot hold keeps it exactly, and a float's
  // reciprocal keeps its size past a double's range.
  if (is_exact_number(only) && sgn(exact_to_rational(only)) != 0) {
    const std::optional<double> x = matrix_scalar(only);
    if (x && (*x == 0 || !std::isfinite(1 / *x))) return exact_from_rational(1 / exact_to_rational(only));
  }
  if (const auto* x = only.get_if<Value::Number>(); x && keeps_more_than_double(*x)) {
    if (wide_compare(*x, mpq_class(0)) == 0) return EvalError::DivisionByZero{};
    return kept_number_value(tracked_float_step(BinaryOp::Div, number_of_integer(1), *x));
  }
  if (std::optional<double> x = matrix_scalar(only)) {
    if (*x == 0) return EvalError::DivisionByZero{};
    return number_value(guard_element(1 / *x));
  }
  return EvalError::message("inv expects a square matrix or number");
}

EvalResult builtin_transpose(const BuiltinCall& call) {
  return matrix_or_same_number(call, "transpose expects a matrix", [](const Matrix& m) -> EvalResult {
    if (std::optional<Result<Matrix>> exact = exact_matrix_transpose(m))
      return matrix_value(std::move(*exact));
    const uint64_t rows = m.rows, cols = m.cols;
    return matrix_value(move_entries(
        m, [](const Matrix& source) { return matrix_transpose(source); },
        [rows, cols](size_t i) -> std::optional<size_t> { return (i % rows) * cols + i / rows; }));
  });
}

EvalResult builtin_trace(const BuiltinCall& call) {
  return matrix_or_same_number(call, "trace expects a square matrix", [](const Matrix& m) {
    return exact_or_float(exact_matrix_trace(m), kept_trace(m), matrix_trace, m);
  });
}

EvalResult builtin_rank(const BuiltinCall& call) {
  return matrix_or_number(
      call, "rank expects a matrix",
      [](const Matrix& m) -> EvalResult {
        if (std::optional<Result<Value::Number>> kept = kept_rank(m)) {
          KIV_TRY(const Value::Number rank, std::move(*kept));
          return Value(rank);
        }
        KIV_TRY(uint64_t rank, matrix_rank(m));
        return Value::number(static_cast<double>(rank));
      },
      [](double x) -> EvalResult { return Value::number(x == 0 ? 0 : 1); });
}

EvalResult builtin_rref(const BuiltinCall& call) {
  KIV_TRY(Value only, call.arg(0));
  const auto* m = only.get_if<Value::Matrix>();
  if (!m) return EvalError::message("rref expects a matrix");
  return kept_or_float(kept_rref(*m), matrix_rref, *m);
}

EvalResult builtin_eigenvalues(const BuiltinCall& call) {
  return matrix_or_number(
      call, "eigenvalues expects a square matrix",
      [](const Matrix& m) {
        if (std::optional<Result<Matrix>> kept = kept_eigenvalues(m)) return matrix_value(std::move(*kept));
        Result<Matrix> values = matrix_eigenvalues(m);
        // The iteration's doubles only where they are refused or exact: else what balls enclose.
        if (values.ok() && !values->exact) {
          if (std::optional<Result<Matrix>> enclosed = enclosed_eigenvalues(m))
            return matrix_value(std::move(*enclosed));
        }
        return matrix_value(matrix_marked_unsure(std::move(values)));
      },
      [](double x) { return matrix_value(matrix_from_data(1, 1, {x})); });
}

EvalResult builtin_norm(const BuiltinCall& call) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>()) {
    if (std::optional<Result<mpq_class>> squares = exact_matrix_square_sum(*m)) {
      if (!*squares) return std::move(*squares).error();
      return exact_norm(**squares);
    }
    if (std::optional<Result<Value::Number>> kept = kept_norm(*m)) return kept_number_value(std::move(*kept));
    return number_value(guard_element(frobenius_norm(*m)));
  }
  if (is_exact_number(only)) return exact_from_rational(abs(exact_to_rational(only)));
  // A complex number's parts keep their balls: its magnitude is sure to the digits they are.
  if (const auto* z = only.get_if<Value::Complex>()) return Value(complex_ball_abs(*z));
  if (const auto* expr = only.get_if<Value::Symbolic>()) return symbolic_norm(*expr);
  if (const auto* x = only.get_if<Value::Number>()) return Value(kept_magnitude(*x));
  if (std::optional<double> x = matrix_scalar(only)) return Value::number(std::fabs(*x));
  return EvalError::message(kNormRefusal);
}

EvalResult builtin_dot(const BuiltinCall& call) {
  KIV_TRY(MatrixPair pair, two_matrices(call, "dot expects two vectors"));
  if (matrix_is_vector(pair.a) && matrix_is_vector(pair.b)) {
    if (std::optional<Result<mpq_class>> exact = exact_matrix_dot(pair.a, pair.b))
      return exact_number_value(std::move(*exact));
  }
  if (std::optional<Result<mpq_class>> exact = kept_exact_dot(pair.a, pair.b))
    return exact_number_value(std::move(*exact));
  if (std::optional<Result<Value::Number>> kept = kept_dot(pair.a, pair.b)) {
    KIV_TRY(const Value::Number dot, std::move(*kept));
    return Value(dot);
  }
  return number_value(matrix_dot(pair.a, pair.b));
}

EvalResult builtin_cross(const BuiltinCall& call) {
  KIV_TRY(MatrixPair pair, two_matrices(call, "cross expects two 3-element vectors"));
  if (matrix_is_vector(pair.a) && matrix_is_vector(pair.b)) {
    if (std::optional<Result<Matrix>> exact = exact_matrix_cross(pair.a, pair.b))
      return matrix_value(std::move(*exact));
  }
  if (std::optional<Result<Matrix>> kept = kept_cross(pair.a, pair.b)) return matrix_value(std::move(*kept));
  return matrix_value(matrix_cross(pair.a, pair.b));
}

EvalResult builtin_linsolve(const BuiltinCall& call) {
  KIV_TRY(MatrixPair pair,
          two_matrices(call, "linsolve(A, b) expects coefficient matrix A and right-hand-side b"));
  if (std::optional<Result<Matrix>> kept = kept_solve(pair.a, pair.b)) return matrix_value(std::move(*kept));
  return matrix_value(matrix_solve(pair.a, pair.b));
}

}  // namespace kiv
