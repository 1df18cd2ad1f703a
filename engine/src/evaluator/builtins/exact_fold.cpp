/*
 * Reads evaluator values as exact rationals and folds them, so that sums, means and medians of
 * exact input never pass through a rounding double. Each value is first read as an optional
 * rational, and the two accumulators take that optional as it is. One empty reading switches an
 * accumulator off for good, so exact() must be checked before its values or sum are used. Finished
 * rationals become values again through the two result functions.
 */
#include "kiv/engine/evaluator/builtins/exact_fold.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {

std::optional<mpq_class> fold_exact_argument(const Value& value) {
  if (is_exact_number(value)) return exact_to_rational(value);
  if (const auto* based = value.get_if<Value::BasedInteger>()) return mpq_class(based->value);
  // A whole double up to 2^53 is the integer it holds: "0b101" beside 2^60 keeps the sum exact. An
  // inexact one only looks whole.
  if (const auto* number = value.get_if<Value::Number>();
      number && !number->inexact() && is_exact_whole_double(number->value()))
    return mpq_class(bigint_from_double(number->value()));
  return std::nullopt;
}

std::optional<mpq_class> fold_exact_element(const Value& value) {
  if (const auto* number = value.get_if<Value::Number>()) {
    // Truncation leaves an infinity unchanged, so without the finite test it would count as whole.
    if (number->inexact() || !std::isfinite(number->value()) ||
        std::trunc(number->value()) != number->value())
      return std::nullopt;
    return mpq_class(bigint_from_double(number->value()));
  }
  return fold_exact_argument(value);
}

void ExactValues::add(std::optional<mpq_class> value) {
  if (!exact_) return;
  if (!value) {
    exact_ = false;
    values_.clear();
    return;
  }
  values_.push_back(std::move(*value));
}

Result<std::monostate> ExactSum::add(std::optional<mpq_class> value) {
  if (!exact_) return std::monostate{};
  if (!value) {
    exact_ = false;
    return std::monostate{};
  }
  // The size is bounded from both operands before adding, so an oversized sum is never built and
  // sum_ keeps its earlier value.
  if (!exact_bits_fit(bit_size(sum_) + bit_size(*value) + 1)) return EvalError(EvalError::Overflow{});
  sum_ += *value;
  return std::monostate{};
}

std::optional<mpz_class> whole_doubles_sum(const std::vector<double>& values) {
  // 2^63: every whole double below it in magnitude is an int64, and 2^64 of them fit the 128 bits.
  constexpr double kBound = 9223372036854775808.0;
  __int128 total = 0;
  for (double x : values) {
    // The comparison is negated so that NaN fails it too; only then is the cast to int64_t
    // defined.
    if (!(std::fabs(x) < kBound) || std::trunc(x) != x) return std::nullopt;
    total += static_cast<int64_t>(x);
  }
  const bool negative = total < 0;
  const auto magnitude = static_cast<unsigned __int128>(negative ? -total : total);
  // The magnitude enters GMP as two 64-bit halves, high one first: -5 gives 0 and 5, and the sign
  // returns last.
  mpz_class sum(static_cast<unsigned long>(magnitude >> 64));
  sum <<= 64;
  sum += static_cast<unsigned long>(magnitude & ~uint64_t{0});
  if (negative) sum = -sum;
  return sum;
}

Result<mpq_class> exact_total(const std::vector<mpq_class>& values) {
  ExactSum sum;
  for (const mpq_class& value : values) {
    KIV_TRY(auto ok, sum.add(value));
    (void)ok;
  }
  return sum.sum();
}

Value exact_result(mpq_class q) {
  return exact_from_rational(std::move(q));
}

Value exact_mean_result(mpq_class q) {
  if (!bigrat_is_integer(q)) {
    const double x = bigrat_to_double(q);
    // 3/2 survives the round trip through a double and becomes 1.5; 1/3 does not and stays a
    // rational.
    if (std::isfinite(x) && bigrat_from_double(x) == q) return Value::number(x);
  }
  return exact_from_rational(std::move(q));
}

mpq_class exact_median(std::vector<mpq_class> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // For 1, 2, 4, 8 the middle index is 2, so the even case averages 2 and 4 to 3.
  if (values.size() % 2 == 1) return values[middle];
  return mpq_class((values[middle - 1] + values[middle]) / 2);
}

}  // namespace kiv
