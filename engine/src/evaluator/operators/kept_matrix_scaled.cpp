#include "kiv/engine/evaluator/operators/kept_matrix_scaled.h"

#include <cmath>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/evaluator/operators/kept_magnitudes.h"

namespace kiv {
namespace {

// A matrix scaled by 2^-exponent: its doubles are those of its entries so scaled.
struct ScaledMatrix {
  Matrix doubles;
  Value::Number scale;  // 2^exponent, by which the entries were divided
};

// The power of two nearest below the largest magnitude among the entries; 1 for a zero matrix.
Value::Number power_of_two_below(const std::vector<Value::Number>& entries) {
  Value::Number largest = number_of_integer(0);
  for (const Value::Number& x : entries) {
    if (larger_in_magnitude(x, largest)) largest = kept_magnitude(x);
  }
  if (kept_is_zero(largest)) return number_of_integer(1);
  const Value::Number log2 = float_function(std::log2, WideFunction::Log2, largest);
  const std::optional<mpz_class> exponent = wide_to_integer(log2, RoundingRule::Floor);
  if (!exponent || !exponent->fits_slong_p()) return number_of_integer(1);
  const long e = exponent->get_si();
  mpz_class power = 1;
  mpz_mul_2exp(power.get_mpz_t(), power.get_mpz_t(), static_cast<mp_bitcnt_t>(e < 0 ? -e : e));
  return number_of_rational(e < 0 ? mpq_class(1, power) : mpq_class(power));
}

Result<ScaledMatrix> scaled_into_doubles(const Matrix& m) {
  std::vector<Value::Number> entries = matrix_entry_numbers(m);
  const Value::Number scale = power_of_two_below(entries);
  for (Value::Number& x : entries) {
    KIV_TRY(x, float_step(WideOp::Div, x, scale));
  }
  KIV_TRY(Matrix doubles, matrix_of_numbers(m.rows, m.cols, std::move(entries)));
  doubles.numbers = nullptr;
  doubles.exact = nullptr;
  return ScaledMatrix{std::move(doubles), scale};
}

// A count that may be larger: within a quarter of itself, so that it shows as itself, marked.
Value::Number unsure_count(uint64_t count) {
  return Value::Number::unsure(static_cast<double>(count), 0.25);
}

// Past the work a reduction on balls may take, the unsure entries leave no reduced form sure.
constexpr const char* kTooLargeToReduceMessage = "Matrix too large to reduce with unsure entries";

}  // namespace

std::optional<Result<Value::Number>> kept_rank(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !matrix_has_elements(m)) return std::nullopt;
  std::optional<Result<BallRowReduction>> reduced = ball_row_reduction(m);
  if (!reduced) {
    // Too large for balls: the doubles' rank at the entries' own scale, marked as no sure count.
    Result<ScaledMatrix> scaled = scaled_into_doubles(m);
    if (!scaled.ok()) return Result<Value::Number>(std::move(scaled).error());
    Result<uint64_t> rank = matrix_rank(scaled->doubles);
    if (!rank.ok()) return Result<Value::Number>(std::move(rank).error());
    return unsure_count(*rank);
  }
  if (!reduced->ok()) return Result<Value::Number>(std::move(*reduced).error());
  // The sure pivots counted, where the balls leave more possible: the rank to every digit known.
  if (!(*reduced)->sure) return unsure_count((*reduced)->rank);
  return Value::Number{static_cast<double>((*reduced)->rank)};
}

std::optional<Result<Matrix>> kept_rref(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !matrix_has_elements(m)) return std::nullopt;
  std::optional<Result<BallRowReduction>> reduced = ball_row_reduction(m);
  if (!reduced) return Result<Matrix>(EvalError::message(kTooLargeToReduceMessage));
  if (!reduced->ok()) return Result<Matrix>(std::move(*reduced).error());
  return std::move((*reduced)->reduced);
}

std::optional<Result<Matrix>> kept_eigenvalues(const Matrix& m) {
  if (!matrix_keeps_numbers(m) || !matrix_has_elements(m)) return std::nullopt;
  Result<ScaledMatrix> scaled = scaled_into_doubles(m);
  if (!scaled.ok()) return Result<Matrix>(std::move(scaled).error());
  Result<Matrix> values = matrix_eigenvalues(scaled->doubles);
  if (!values.ok()) return values;
  // Where the doubles find them, balls enclose them; else they stand as the doubles found them.
  if (std::optional<Result<Matrix>> enclosed = ball_eigenvalues(m)) return enclosed;
  if (m.rows > 2) {
    if (std::optional<Result<Matrix>> bounded = symmetric_ball_eigenvalues(m)) return bounded;
  }
  std::vector<Value::Number> back = matrix_entry_numbers(*values);
  for (Value::Number& x : back) {
    Result<Value::Number> scaled_back = float_step(WideOp::Mul, x, scaled->scale);
    if (!scaled_back.ok()) return Result<Matrix>(std::move(scaled_back).error());
    x = *scaled_back;
  }
  return matrix_marked_unsure(matrix_of_numbers(values->rows, values->cols, std::move(back)));
}

}  // namespace kiv
