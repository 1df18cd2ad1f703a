/*
 * Adds, averages and selects among floats while keeping what their doubles leave out. Folds over
 * floats alone ask fold_needs_balls which way to go: to the ball functions, whose sums and means
 * pass through checked_fold, or to tracked float steps and plain comparisons. Folds that also take
 * exact values or trees go straight to balls. Medians and extremes return a position with the
 * value when one input is the answer.
 */
#include "kiv/engine/evaluator/builtins/number_folds.h"
#include "kiv/engine/core/math/ball_arithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kiv/engine/core/math/ball_folds.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/kept_number.h"

namespace kiv {
namespace {

bool is_nan_number(const Value::Number& x) {
  // The wide test comes first, so value() is read only for a number that is not wide.
  return !x.is_wide() && std::isnan(x.value());
}

bool any_nan(const std::vector<Value::Number>& numbers) {
  return std::any_of(numbers.begin(), numbers.end(), is_nan_number);
}

// Ascending order, a strict weak one: a NaN comes after every number.
bool numbers_in_order(const Value::Number& a, const Value::Number& b) {
  // The order of these tests matters: two NaNs give false both ways, as a strict order requires,
  // and wide_compare is never handed a NaN.
  if (is_nan_number(a)) return false;
  if (is_nan_number(b)) return true;
  return wide_compare(a, b) < 0;
}

// A ball's sum as a guarded addition's: NaN is undefined, an infinity overflows.
Result<Value::Number> checked_fold(const Value::Number& x) {
  if (is_nan_number(x)) return EvalError::message("Result is undefined (NaN)");
  // A wide number is left out of this test, since a size past a double's range is a valid result
  // here and no overflow.
  if (!x.is_wide() && std::isinf(x.value())) return EvalError(EvalError::Overflow{});
  return x;
}

}  // namespace

std::optional<Value::Number> fold_number(const Value& value) {
  if (const auto* fraction = value.get_if<Value::BigRational>())
    return number_ball_of_rational(fraction->value());
  return kept_number(value);
}

Result<Value::Number> numbers_add(const Value::Number& a, const Value::Number& b) {
  const std::array<Value::Number, 2> pair{a, b};
  if (fold_needs_balls(pair)) return checked_fold(balls_total(pair));
  return tracked_float_step(BinaryOp::Add, a, b);
}

Result<Value::Number> numbers_total(const std::vector<Value::Number>& numbers) {
  if (fold_needs_balls(numbers)) return checked_fold(balls_total(numbers));
  // Steps run from left to right and the first that fails ends the sum.
  Value::Number total{0};
  for (const Value::Number& x : numbers) {
    KIV_TRY(total, tracked_float_step(BinaryOp::Add, total, x));
  }
  return total;
}

Result<Value::Number> numbers_total(const std::vector<Value::Number>& numbers,
                                    const std::vector<mpq_class>& exact) {
  return checked_fold(balls_total(numbers, exact));
}

Result<Value::Number> numbers_mean(const std::vector<Value::Number>& numbers,
                                   const std::vector<mpq_class>& exact, size_t count) {
  return checked_fold(balls_mean(numbers, exact, count));
}

std::optional<Result<Value::Number>> numbers_total_with_trees(const std::vector<Value::Number>& numbers,
                                                              const std::vector<mpq_class>& exact,
                                                              const std::vector<const SymExpr*>& trees,
                                                              size_t count) {
  std::optional<Value::Number> total = sym_balls_total(numbers, exact, trees, count);
  // An empty optional means a tree has no ball, which differs from a fold that failed: that one
  // comes back as an error inside the optional.
  if (!total) return std::nullopt;
  return checked_fold(*total);
}

Result<Value::Number> numbers_mean(const std::vector<Value::Number>& numbers) {
  if (fold_needs_balls(numbers)) return checked_fold(balls_mean(numbers));
  // number_over_count tests the total afresh, so a total that needs a ball is divided as one even
  // where the inputs needed none.
  KIV_TRY(const Value::Number total, numbers_total(numbers));
  return number_over_count(total, numbers.size());
}

Result<Value::Number> number_over_count(const Value::Number& x, size_t count) {
  if (fold_needs_balls(std::span<const Value::Number>(&x, 1))) return checked_fold(ball_over_count(x, count));
  return tracked_float_step(BinaryOp::Div, x, Value::Number{static_cast<double>(count)});
}

Result<NumberChoice> numbers_median(std::vector<Value::Number> numbers) {
  // A list with a NaN goes to the ordering below even if it needs balls, because numbers_in_order
  // gives a NaN a definite place, the last.
  if (fold_needs_balls(numbers) && !any_nan(numbers)) {
    BallChoice median = balls_median(numbers);
    KIV_TRY(Value::Number value, checked_fold(median.value));
    return NumberChoice{median.at, std::move(value)};
  }
  // Positions are ordered in place of the numbers, so the result can name where the median stands
  // in the input.
  std::vector<size_t> order(numbers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t middle = numbers.size() / 2;
  const auto before = [&](size_t a, size_t b) { return numbers_in_order(numbers[a], numbers[b]); };
  // A partial sort is enough: it puts the right position at `middle` and nothing greater before
  // it. For 5, 1, 3 the middle is 1 and order[1] is 2, the position of the 3.
  std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(middle), order.end(), before);
  if (numbers.size() % 2 == 1) return NumberChoice{order[middle], numbers[order[middle]]};
  // For an even count the lower middle value is the largest of the front part. With 4, 1, 3, 2 the
  // upper one is 3, the lower one 2 and the mean 2.5, which has no position. The front part has an
  // element because the input is not empty.
  const auto below =
      std::max_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(middle), before);
  KIV_TRY(const Value::Number pair, numbers_add(numbers[*below], numbers[order[middle]]));
  KIV_TRY(const Value::Number mean, tracked_float_step(BinaryOp::Div, pair, Value::Number{2}));
  return NumberChoice{std::nullopt, mean};
}

NumberChoice numbers_extreme(const std::vector<Value::Number>& numbers, bool largest) {
  if (fold_needs_balls(numbers)) {
    BallChoice extreme = balls_extreme(numbers, largest);
    return NumberChoice{extreme.at, std::move(extreme.value)};
  }
  size_t at = 0;
  for (size_t i = 1; i < numbers.size(); ++i) {
    if (is_nan_number(numbers[i])) continue;
    // A NaN in the lead gives way to the first number; if all are NaN, position 0 stays. The
    // largest is found by swapping the operands, not by negating the test, so ties keep the
    // earliest: among 2, 5, 5 it is position 1.
    const bool better = is_nan_number(numbers[at]) || (largest ? numbers_in_order(numbers[at], numbers[i])
                                                               : numbers_in_order(numbers[i], numbers[at]));
    if (better) at = i;
  }
  return NumberChoice{at, numbers[at]};
}

}  // namespace kiv
