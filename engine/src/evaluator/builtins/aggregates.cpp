#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/unit_fold.h"

namespace kiv {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr FoldTexts kSumTexts{"sum expects numeric arguments",
                              "Cannot sum unitless numbers and quantities together"};
constexpr FoldTexts kAvgTexts{"avg expects numeric arguments",
                              "Cannot average unitless numbers and quantities together"};
constexpr FoldTexts kMedianTexts{"median expects numeric arguments",
                                 "Cannot compute median of mixed unitless numbers and quantities"};
constexpr FoldTexts kMinTexts{"min expects numeric arguments",
                              "Cannot compare unitless numbers and quantities together"};
constexpr FoldTexts kMaxTexts{"max expects numeric arguments",
                              "Cannot compare unitless numbers and quantities together"};

// A fold of a whole matrix as a number, or its error.
EvalResult matrix_fold(Result<double> (*fold)(const Matrix&), const Value& m) {
  KIV_TRY(double x, fold(m.as<Value::Matrix>()));
  return Value::number(x);
}

Result<double> add(double running, double x) {
  return checked_add(running, x);
}
Result<double> keep_smaller(double running, double x) {
  return x < running ? x : running;
}
Result<double> keep_larger(double running, double x) {
  return x > running ? x : running;
}

// The sum of the arguments and how many there were; the first may already be evaluated.
struct ArgumentSum {
  Value total;
  size_t count = 0;
};

Result<ArgumentSum> sum_arguments(const BuiltinCall& call, std::optional<Value> first, FoldTexts texts) {
  ArgumentFold fold(call, texts, value_as_f64);
  double total = 0;
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, argument_at(call, i, first));
    KIV_TRY(double x, fold.amount(argument, i));
    KIV_TRY(total, checked_add(total, x));
  }
  return ArgumentSum{fold.result(total), call.count()};
}

EvalResult divide_total(const Value& total, double divisor) {
  if (const auto* quantity = total.get_if<Value::Quantity>()) {
    KIV_TRY(double mean, checked_div(quantity->amount, divisor));
    return Value(Value::Quantity{quantity->unit, mean});
  }
  KIV_TRY(double mean, checked_div(total.as<Value::Number>().value, divisor));
  return Value::number(mean);
}

// The mean of a stream is taken over the elements that were folded, so skipped elements do not
// count; nothing folded gives 0, as an empty stream does.
EvalResult stream_mean(const Stream& stream, const BuiltinCall& call) {
  KIV_TRY(StreamFold fold, fold_stream(stream, 0, add, call));
  if (fold.folded == 0) return Value::number(0);
  return divide_total(fold.result(), static_cast<double>(fold.folded));
}

EvalResult extreme_of_arguments(const BuiltinCall& call, FoldStep keep, double start, FoldTexts texts) {
  // Not every numeric view: numbers, exact numbers and constants with a real value (pi, √2).
  ArgumentFold fold(call, texts, real_number);
  double running = start;
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, call.arg(i));
    KIV_TRY(double x, fold.amount(argument, i));
    KIV_TRY(running, keep(running, x));
  }
  return fold.result(running);
}

// min and max: one argument is folded when it is a stream and returned as it is otherwise.
EvalResult extreme(const BuiltinCall& call, FoldStep keep, double start, FoldTexts texts,
                   Result<double> (*of_matrix)(const Matrix&)) {
  if (call.count() > 1) return extreme_of_arguments(call, keep, start, texts);
  KIV_TRY(Value only, call.arg(0));
  if (only.is<Value::Matrix>()) return matrix_fold(of_matrix, only);
  if (const auto* stream = only.get_if<Value::Stream>()) {
    KIV_TRY(StreamFold fold, fold_stream(stream_of(*stream), start, keep, call));
    return fold.result();
  }
  return only;
}

// NaN sorts last, so that sorting stays a strict weak order.
bool ascending(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace

EvalResult builtin_sum(const BuiltinCall& call) {
  std::optional<Value> first;
  if (call.count() == 1) {
    KIV_TRY(Value only, call.arg(0));
    if (only.is<Value::Matrix>()) return matrix_fold(matrix_sum, only);
    if (const auto* stream = only.get_if<Value::Stream>()) {
      KIV_TRY(StreamFold fold, fold_stream(stream_of(*stream), 0, add, call));
      return fold.result();
    }
    first = std::move(only);
  }
  KIV_TRY(ArgumentSum sum, sum_arguments(call, std::move(first), kSumTexts));
  return std::move(sum.total);
}

EvalResult builtin_avg(const BuiltinCall& call) {
  std::optional<Value> first;
  if (call.count() == 1) {
    KIV_TRY(Value only, call.arg(0));
    if (only.is<Value::Matrix>()) return matrix_fold(matrix_mean, only);
    if (const auto* stream = only.get_if<Value::Stream>()) return stream_mean(stream_of(*stream), call);
    first = std::move(only);
  }
  KIV_TRY(ArgumentSum sum, sum_arguments(call, std::move(first), kAvgTexts));
  return divide_total(sum.total, static_cast<double>(sum.count));
}

EvalResult builtin_median(const BuiltinCall& call) {
  ArgumentFold fold(call, kMedianTexts, value_as_f64);
  std::vector<double> amounts;
  amounts.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, call.arg(i));
    KIV_TRY(double x, fold.amount(argument, i));
    amounts.push_back(x);
  }
  std::sort(amounts.begin(), amounts.end(), ascending);
  const size_t middle = amounts.size() / 2;
  if (amounts.size() % 2 == 1) return fold.result(amounts[middle]);
  KIV_TRY(double pair, checked_add(amounts[middle - 1], amounts[middle]));
  KIV_TRY(double mean, checked_div(pair, 2));
  return fold.result(mean);
}

EvalResult builtin_min(const BuiltinCall& call) {
  return extreme(call, keep_smaller, kInfinity, kMinTexts, matrix_min);
}

EvalResult builtin_max(const BuiltinCall& call) {
  return extreme(call, keep_larger, -kInfinity, kMaxTexts, matrix_max);
}

}  // namespace kiv
