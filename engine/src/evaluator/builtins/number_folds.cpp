#include "kiv/engine/evaluator/builtins/number_folds.h"

#include <algorithm>
#include <cmath>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"

namespace kiv {
namespace {

bool is_nan_number(const Value::Number& x) {
  return !x.is_wide() && std::isnan(x.value);
}

}  // namespace

bool numbers_in_order(const Value::Number& a, const Value::Number& b) {
  if (is_nan_number(a)) return false;
  if (is_nan_number(b)) return true;
  return wide_compare(a, b) < 0;
}

Result<Value::Number> numbers_add(const Value::Number& a, const Value::Number& b) {
  return tracked_float_step(BinaryOp::Add, a, b);
}

Result<Value::Number> numbers_halved(const Value::Number& a) {
  return tracked_float_step(BinaryOp::Div, a, Value::Number{2});
}

Result<Value::Number> numbers_total(const std::vector<Value::Number>& numbers) {
  Value::Number total{0};
  for (const Value::Number& x : numbers) {
    KIV_TRY(total, numbers_add(total, x));
  }
  return total;
}

Result<Value::Number> numbers_mean(const std::vector<Value::Number>& numbers) {
  KIV_TRY(const Value::Number total, numbers_total(numbers));
  return tracked_float_step(BinaryOp::Div, total, Value::Number{static_cast<double>(numbers.size())});
}

Result<Value::Number> numbers_median(std::vector<Value::Number> numbers) {
  const size_t middle = numbers.size() / 2;
  std::nth_element(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(middle), numbers.end(),
                   numbers_in_order);
  if (numbers.size() % 2 == 1) return numbers[middle];
  const auto below = std::max_element(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(middle),
                                      numbers_in_order);
  KIV_TRY(const Value::Number pair, numbers_add(*below, numbers[middle]));
  return numbers_halved(pair);
}

size_t numbers_extreme_at(const std::vector<Value::Number>& numbers, bool largest) {
  size_t at = 0;
  for (size_t i = 1; i < numbers.size(); ++i) {
    if (is_nan_number(numbers[i])) continue;
    const bool better = is_nan_number(numbers[at]) || (largest ? numbers_in_order(numbers[at], numbers[i])
                                                               : numbers_in_order(numbers[i], numbers[at]));
    if (better) at = i;
  }
  return at;
}

}  // namespace kiv
