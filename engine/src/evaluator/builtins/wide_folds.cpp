#include "kiv/engine/evaluator/builtins/wide_folds.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/values/numeric_views.h"

namespace kiv {
namespace {

bool is_plain_number(const Value& v) {
  return v.is<Value::Number>() || is_exact_number(v) || v.is<Value::Symbolic>();
}

// The float of every argument when one of them lies past a double's range; none otherwise.
std::optional<std::vector<Value::Number>> wide_numbers(const std::vector<Value>& arguments) {
  bool beyond = false;
  for (const Value& argument : arguments) {
    if (!is_plain_number(argument)) return std::nullopt;
    // A double view within the range (zero aside, which a tiny value also reads as) is its float.
    const std::optional<double> view = value_as_f64(argument);
    if (!view || std::isnan(*view)) return std::nullopt;
    beyond = beyond || leaves_double_range(*view, true);
  }
  if (!beyond) return std::nullopt;
  std::vector<Value::Number> numbers;
  numbers.reserve(arguments.size());
  bool wide = false;
  for (const Value& argument : arguments) {
    std::optional<Value::Number> n = value_as_number(argument);
    if (!n) return std::nullopt;
    wide = wide || n->is_wide();
    numbers.push_back(*n);
  }
  if (!wide) return std::nullopt;
  return numbers;
}

// An argument as a fold's answer: an exact one as it is, any other as its float.
Value chosen(const Value& argument, const Value::Number& number) {
  if (is_exact_number(argument)) return argument;
  return Value(number);
}

// The arguments' positions in ascending order of their values.
std::vector<size_t> ascending_order(const std::vector<Value::Number>& numbers) {
  std::vector<size_t> order(numbers.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return wide_compare(numbers[a], numbers[b]) < 0; });
  return order;
}

}  // namespace

std::optional<EvalResult> wide_sum(const std::vector<Value>& arguments) {
  const auto numbers = wide_numbers(arguments);
  if (!numbers) return std::nullopt;
  Value::Number total{0};
  for (const Value::Number& x : *numbers) {
    Result<Value::Number> sum = wide_arithmetic(WideOp::Add, total, x);
    if (!sum.ok()) return EvalResult(std::move(sum).error());
    total = *sum;
  }
  return EvalResult(Value(total));
}

std::optional<Value> wide_extreme(const std::vector<Value>& arguments, bool largest) {
  const auto numbers = wide_numbers(arguments);
  if (!numbers) return std::nullopt;
  const std::vector<size_t> order = ascending_order(*numbers);
  const size_t at = largest ? order.back() : order.front();
  return chosen(arguments[at], (*numbers)[at]);
}

std::optional<EvalResult> wide_median(const std::vector<Value>& arguments) {
  const auto numbers = wide_numbers(arguments);
  if (!numbers) return std::nullopt;
  const std::vector<size_t> order = ascending_order(*numbers);
  const size_t middle = order.size() / 2;
  if (order.size() % 2 == 1) return EvalResult(chosen(arguments[order[middle]], (*numbers)[order[middle]]));
  Result<Value::Number> pair =
      wide_arithmetic(WideOp::Add, (*numbers)[order[middle - 1]], (*numbers)[order[middle]]);
  if (!pair.ok()) return EvalResult(std::move(pair).error());
  Result<Value::Number> mean = wide_arithmetic(WideOp::Div, *pair, Value::Number{2});
  if (!mean.ok()) return EvalResult(std::move(mean).error());
  return EvalResult(Value(*mean));
}

}  // namespace kiv
