#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/exact_fold.h"
#include "kiv/engine/evaluator/builtins/unit_fold.h"
#include "kiv/engine/evaluator/builtins/wide_folds.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/runtime/value_footprint.h"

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

// The exact elements of an exact matrix that has elements; none for any other.
const std::vector<mpq_class>* exact_elements(const Value& m) {
  const auto& matrix = m.as<Value::Matrix>();
  if (!matrix.exact || matrix.exact->empty()) return nullptr;
  return matrix.exact.get();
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
// Exact arguments are summed exactly as well; the exact sum is kept when every one was exact.
struct ArgumentSum {
  Value total;
  size_t count = 0;
  std::optional<mpq_class> exact;
};

Result<ArgumentSum> sum_arguments(const BuiltinCall& call, std::optional<Value> first, FoldTexts texts) {
  ArgumentFold fold(call, texts, value_as_f64);
  ExactSum exact;
  std::vector<double> amounts;
  std::vector<Value> arguments;
  amounts.reserve(call.count());
  arguments.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, argument_at(call, i, first));
    KIV_TRY(double x, fold.amount(argument, i));
    KIV_TRY(auto ok, exact.add(fold_exact_argument(argument)));
    (void)ok;
    amounts.push_back(x);
    arguments.push_back(std::move(argument));
  }
  if (exact.exact()) return ArgumentSum{Value(), call.count(), exact.sum()};
  if (auto wide = wide_sum(arguments)) {
    KIV_TRY(Value total, std::move(*wide));
    return ArgumentSum{std::move(total), call.count(), std::nullopt};
  }
  double total = 0;
  for (double x : amounts) {
    KIV_TRY(total, checked_add(total, x));
  }
  return ArgumentSum{fold.result(total), call.count(), std::nullopt};
}

// NaN sorts last, so that sorting stays a strict weak order.
bool ascending(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// The middle amount, or the mean of the two middle ones; `amounts` is not empty.
Result<double> median_of_amounts(std::vector<double> amounts) {
  std::sort(amounts.begin(), amounts.end(), ascending);
  const size_t middle = amounts.size() / 2;
  if (amounts.size() % 2 == 1) return amounts[middle];
  KIV_TRY(double pair, checked_add(amounts[middle - 1], amounts[middle]));
  return checked_div(pair, 2);
}

// The exact values of a stream's numeric elements when every one of them is exact; missing and
// non-numeric elements are skipped, as the float folds skip them. None when an element is a float
// or a quantity: the fold is then a float fold.
std::optional<std::vector<mpq_class>> exact_stream_values(const Stream& stream) {
  if (const auto* numeric = stream.get_if<Stream::Numeric>(); numeric && numeric->unit) return std::nullopt;
  ExactValues values;
  const uint64_t length = stream_len(stream);
  for (uint64_t i = 0; i < length && values.exact(); ++i) {
    std::optional<Value> element = stream_element(stream, i);
    if (!element) continue;
    if (element->is<Value::Quantity>()) return std::nullopt;
    std::optional<mpq_class> x = fold_exact_element(*element);
    if (!x && !value_as_f64(*element)) continue;
    values.add(std::move(x));
  }
  if (!values.exact()) return std::nullopt;
  return std::move(values).take();
}

// The exact sum and count of a stream of whole numbers without a unit (a range), summed without an
// exact value per element: a plot folds such a range at every sample. None for any other stream.
struct WholeStreamSum {
  mpq_class total;
  size_t count = 0;
};
std::optional<WholeStreamSum> whole_stream_sum(const Stream& stream) {
  const auto* numeric = stream.get_if<Stream::Numeric>();
  if (!numeric || numeric->unit) return std::nullopt;
  std::optional<mpz_class> total = whole_doubles_sum(numeric->values);
  if (!total) return std::nullopt;
  return WholeStreamSum{mpq_class(*total), numeric->values.size()};
}

// The only argument of a fold. A stream it makes is folded and never kept, so the size limit of
// exact results applies to what the fold keeps (checked by the exact sum), not to the elements
// together; they are held to the larger limit of folded streams and the memory cap of element-wise
// results.
EvalResult fold_argument(const BuiltinCall& call) {
  struct CapRestore {
    Evaluator& ev;
    size_t cap;
    ~CapRestore() { ev.element_wise_exact_bits = cap; }
  } restore{call.ev, call.ev.element_wise_exact_bits};
  call.ev.element_wise_exact_bits = std::max(call.ev.element_wise_exact_bits, kMaxFoldedStreamBits);
  return call.arg(0);
}

// The median of a stream's numeric elements, by the fold's quantity rule: the first quantity fixes
// the unit and drops the numbers before it.
EvalResult stream_median(const Stream& stream, const BuiltinCall& call) {
  if (auto exact = exact_stream_values(stream)) {
    if (exact->empty()) return Value::number(0);
    return exact_mean_result(exact_median(std::move(*exact)));
  }
  KIV_TRY(StreamAmounts gathered, stream_amounts(stream, call));
  if (gathered.amounts.empty()) return Value::number(0);
  KIV_TRY(double median, median_of_amounts(std::move(gathered.amounts)));
  return gathered.result(median);
}

// The median of a matrix's elements, as of a list of the same numbers; 0 for the empty matrix, as
// its mean.
EvalResult matrix_median(const Value& m) {
  if (const auto* exact = exact_elements(m)) return exact_mean_result(exact_median(*exact));
  const auto& matrix = m.as<Value::Matrix>();
  if (matrix.entries.empty()) return Value::number(0);
  KIV_TRY(double median, median_of_amounts(matrix.entries));
  return Value::number(median);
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
  if (auto whole = whole_stream_sum(stream)) {
    if (whole->count == 0) return Value::number(0);
    return exact_mean_result(whole->total / static_cast<unsigned long>(whole->count));
  }
  if (auto exact = exact_stream_values(stream)) {
    if (exact->empty()) return Value::number(0);
    KIV_TRY(mpq_class total, exact_total(*exact));
    return exact_mean_result(total / static_cast<unsigned long>(exact->size()));
  }
  KIV_TRY(StreamFold fold, fold_stream(stream, 0, add, call));
  if (fold.folded == 0) return Value::number(0);
  return divide_total(fold.result(), static_cast<double>(fold.folded));
}

// The smallest (or largest) of exact values, which are not empty.
mpq_class exact_extreme(const std::vector<mpq_class>& values, bool largest) {
  const auto at = largest ? std::max_element(values.begin(), values.end())
                          : std::min_element(values.begin(), values.end());
  return *at;
}

// The running value of min or max, and which of the two it is.
struct Extreme {
  FoldStep keep;
  double start;
  bool largest;
  FoldTexts texts;
  Result<double> (*of_matrix)(const Matrix&);
};

EvalResult extreme_of_arguments(const BuiltinCall& call, const Extreme& extreme) {
  // Not every numeric view: numbers, exact numbers and constants with a real value (pi, √2).
  ArgumentFold fold(call, extreme.texts, real_number);
  ExactValues exact;
  double running = extreme.start;
  std::vector<Value> arguments;
  arguments.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, call.arg(i));
    KIV_TRY(double x, fold.amount(argument, i));
    exact.add(fold_exact_argument(argument));
    KIV_TRY(running, extreme.keep(running, x));
    arguments.push_back(std::move(argument));
  }
  if (exact.exact()) return exact_result(exact_extreme(exact.values(), extreme.largest));
  if (auto wide = wide_extreme(arguments, extreme.largest)) return std::move(*wide);
  return fold.result(running);
}

// min and max: one argument is folded when it is a stream and returned as it is otherwise.
EvalResult extreme_of(const BuiltinCall& call, const Extreme& extreme) {
  if (call.count() > 1) return extreme_of_arguments(call, extreme);
  KIV_TRY(Value only, fold_argument(call));
  if (only.is<Value::Matrix>()) {
    if (const auto* exact = exact_elements(only)) return exact_result(exact_extreme(*exact, extreme.largest));
    return matrix_fold(extreme.of_matrix, only);
  }
  if (const auto* stream = only.get_if<Value::Stream>()) {
    if (auto exact = exact_stream_values(stream_of(*stream)); exact && !exact->empty()) {
      return exact_result(exact_extreme(*exact, extreme.largest));
    }
    KIV_TRY(StreamFold fold, fold_stream(stream_of(*stream), extreme.start, extreme.keep, call));
    return fold.result();
  }
  return only;
}

}  // namespace

EvalResult builtin_sum(const BuiltinCall& call) {
  std::optional<Value> first;
  if (call.count() == 1) {
    KIV_TRY(Value only, fold_argument(call));
    if (only.is<Value::Matrix>()) {
      if (const auto* exact = exact_elements(only)) {
        KIV_TRY(mpq_class total, exact_total(*exact));
        return exact_result(std::move(total));
      }
      return matrix_fold(matrix_sum, only);
    }
    if (const auto* stream = only.get_if<Value::Stream>()) {
      if (auto whole = whole_stream_sum(stream_of(*stream))) return exact_result(std::move(whole->total));
      if (auto exact = exact_stream_values(stream_of(*stream))) {
        KIV_TRY(mpq_class total, exact_total(*exact));
        return exact_result(std::move(total));
      }
      KIV_TRY(StreamFold fold, fold_stream(stream_of(*stream), 0, add, call));
      return fold.result();
    }
    first = std::move(only);
  }
  KIV_TRY(ArgumentSum sum, sum_arguments(call, std::move(first), kSumTexts));
  if (sum.exact) return exact_result(std::move(*sum.exact));
  return std::move(sum.total);
}

EvalResult builtin_avg(const BuiltinCall& call) {
  std::optional<Value> first;
  if (call.count() == 1) {
    KIV_TRY(Value only, fold_argument(call));
    if (only.is<Value::Matrix>()) {
      if (const auto* exact = exact_elements(only)) {
        KIV_TRY(mpq_class total, exact_total(*exact));
        return exact_mean_result(total / static_cast<unsigned long>(exact->size()));
      }
      return matrix_fold(matrix_mean, only);
    }
    if (const auto* stream = only.get_if<Value::Stream>()) return stream_mean(stream_of(*stream), call);
    first = std::move(only);
  }
  KIV_TRY(ArgumentSum sum, sum_arguments(call, std::move(first), kAvgTexts));
  if (sum.exact) return exact_mean_result(*sum.exact / static_cast<unsigned long>(sum.count));
  return divide_total(sum.total, static_cast<double>(sum.count));
}

EvalResult builtin_median(const BuiltinCall& call) {
  std::optional<Value> first;
  if (call.count() == 1) {
    KIV_TRY(Value only, fold_argument(call));
    if (const auto* stream = only.get_if<Value::Stream>()) return stream_median(stream_of(*stream), call);
    if (only.is<Value::Matrix>()) return matrix_median(only);
    first = std::move(only);
  }
  ArgumentFold fold(call, kMedianTexts, value_as_f64);
  ExactValues exact;
  std::vector<double> amounts;
  std::vector<Value> arguments;
  amounts.reserve(call.count());
  arguments.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, argument_at(call, i, first));
    KIV_TRY(double x, fold.amount(argument, i));
    exact.add(fold_exact_argument(argument));
    amounts.push_back(x);
    arguments.push_back(std::move(argument));
  }
  if (exact.exact()) return exact_mean_result(exact_median(std::move(exact).take()));
  if (auto wide = wide_median(arguments)) return std::move(*wide);
  KIV_TRY(double median, median_of_amounts(std::move(amounts)));
  return fold.result(median);
}

EvalResult builtin_min(const BuiltinCall& call) {
  return extreme_of(call, Extreme{keep_smaller, kInfinity, false, kMinTexts, matrix_min});
}

EvalResult builtin_max(const BuiltinCall& call) {
  return extreme_of(call, Extreme{keep_larger, -kInfinity, true, kMaxTexts, matrix_max});
}

}  // namespace kiv
