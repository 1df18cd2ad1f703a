#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/exact_fold.h"
#include "kiv/engine/evaluator/builtins/number_folds.h"
#include "kiv/engine/evaluator/builtins/unit_fold.h"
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

// A fold of a whole matrix as a number, or its error: of the floats its entries keep where it keeps
// them, else of its doubles.
EvalResult matrix_fold(Result<double> (*fold)(const Matrix&),
                       Result<Value::Number> (*kept_fold)(const std::vector<Value::Number>&),
                       const Value& m) {
  const auto& matrix = m.as<Value::Matrix>();
  if (matrix_keeps_numbers(matrix) && !matrix.numbers->empty()) {
    KIV_TRY(const Value::Number x, kept_fold(*matrix.numbers));
    return Value(x);
  }
  KIV_TRY(double x, fold(matrix));
  return Value::number(x);
}

// The exact elements of an exact matrix that has elements; none for any other.
const std::vector<mpq_class>* exact_elements(const Value& m) {
  const auto& matrix = m.as<Value::Matrix>();
  if (!matrix.exact || matrix.exact->empty()) return nullptr;
  return matrix.exact.get();
}

// The float an argument of min or max reads: numbers, exact numbers and constants with a real value
// (pi, √2), not every numeric view.
std::optional<Value::Number> real_kept_number(const Value& value) {
  if (!real_number(value)) return std::nullopt;
  return fold_number(value);
}

Result<Value::Number> add(const Value::Number& running, const Value::Number& x) {
  return numbers_add(running, x);
}
Result<Value::Number> keep_extreme(const Value::Number& running, const Value::Number& x, bool largest) {
  return numbers_extreme({running, x}, largest).value;
}
Result<Value::Number> kept_smallest(const std::vector<Value::Number>& numbers) {
  return numbers_extreme(numbers, false).value;
}
Result<Value::Number> kept_largest(const std::vector<Value::Number>& numbers) {
  return numbers_extreme(numbers, true).value;
}
Result<Value::Number> keep_smaller(const Value::Number& running, const Value::Number& x) {
  return keep_extreme(running, x, false);
}
Result<Value::Number> keep_larger(const Value::Number& running, const Value::Number& x) {
  return keep_extreme(running, x, true);
}

// The exact form of a sum of amounts that is a ball, where every amount is known exactly.
ExactForm exact_amounts_total(const Value::Number& total, const std::vector<Value::Number>& amounts,
                              const std::vector<ExactForm>& forms) {
  // Totals of doubles alone are left to the fold, which sums their decimals.
  if (!total.inexact() ||
      std::none_of(forms.begin(), forms.end(), [](const ExactForm& f) { return bool(f); }))
    return nullptr;
  mpq_class sum = 0;
  for (size_t i = 0; i < amounts.size(); ++i) {
    const std::optional<mpq_class> x = exact_amount_of(amounts[i], forms[i].get());
    if (!x) return nullptr;
    sum += *x;
  }
  return kept_exact_form(total, std::move(sum));
}

// The sum of the arguments and how many there were; the first may already be evaluated.
// Exact arguments are summed exactly as well; the exact sum is kept when every one was exact.
struct ArgumentSum {
  Value total;
  size_t count = 0;
  std::optional<mpq_class> exact;
};

Result<ArgumentSum> sum_arguments(const BuiltinCall& call, std::optional<Value> first, FoldTexts texts) {
  ArgumentFold fold(call, texts, fold_number);
  ExactSum exact;
  std::vector<Value::Number> amounts;
  std::vector<ExactForm> forms;
  amounts.reserve(call.count());
  forms.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, argument_at(call, i, first));
    KIV_TRY(ExactAmount x, fold.exact_amount(argument, i));
    KIV_TRY(auto ok, exact.add(fold_exact_argument(argument)));
    (void)ok;
    amounts.push_back(x.number);
    forms.push_back(std::move(x.exact));
  }
  if (exact.exact()) return ArgumentSum{Value(), call.count(), exact.sum()};
  KIV_TRY(const Value::Number total, numbers_total(amounts));
  return ArgumentSum{fold.result(total, exact_amounts_total(total, amounts, forms)), call.count(),
                     std::nullopt};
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
  KIV_TRY(const NumberChoice median, numbers_median(std::move(gathered.amounts)));
  return gathered.result(median.value);
}

// The median of a matrix's elements, as of a list of the same numbers; 0 for the empty matrix, as
// its mean.
EvalResult matrix_median(const Value& m) {
  if (const auto* exact = exact_elements(m)) return exact_mean_result(exact_median(*exact));
  const auto& matrix = m.as<Value::Matrix>();
  if (matrix.entries.empty()) return Value::number(0);
  KIV_TRY(const NumberChoice median, numbers_median(matrix_entry_numbers(matrix)));
  return Value(median.value);
}

EvalResult divide_total(const Value& total, size_t count) {
  if (const auto* quantity = total.get_if<Value::Quantity>()) {
    KIV_TRY(const Value::Number mean, number_over_count(quantity->number(), count));
    // A mean of amounts known exactly is known exactly; asked only for a ball.
    std::optional<mpq_class> exact = mean.inexact() && count > 0 && quantity->exact
                                         ? std::optional<mpq_class>(*quantity->exact)
                                         : std::nullopt;
    if (exact) *exact /= static_cast<unsigned long>(count);
    return Value(Value::Quantity::of(quantity->unit, mean, kept_exact_form(mean, std::move(exact))));
  }
  KIV_TRY(const Value::Number mean, number_over_count(total.as<Value::Number>(), count));
  return Value(mean);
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
  KIV_TRY(StreamFold fold, fold_stream(stream, Value::Number{0}, add, call));
  if (fold.folded == 0) return Value::number(0);
  return divide_total(fold.result(), fold.folded);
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
  Result<Value::Number> (*of_kept_matrix)(const std::vector<Value::Number>&);
};

bool any_wide(const std::vector<Value::Number>& numbers) {
  return std::any_of(numbers.begin(), numbers.end(), [](const Value::Number& x) { return x.is_wide(); });
}

// A value chosen among plain arguments: an exact one as it was given where some argument lies past
// a double's range (max(π, 10^400) is 10^400), else its float.
Value chosen_argument(const Value& argument, const Value::Number& number, bool wide) {
  if (wide && is_exact_number(argument)) return argument;
  return Value(number);
}

EvalResult extreme_of_arguments(const BuiltinCall& call, const Extreme& extreme) {
  // Not every numeric view: numbers, exact numbers and constants with a real value (pi, √2).
  ArgumentFold fold(call, extreme.texts, real_kept_number);
  ExactValues exact;
  std::vector<Value::Number> numbers;
  std::vector<Value> arguments;
  numbers.reserve(call.count());
  arguments.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, call.arg(i));
    KIV_TRY(const Value::Number x, fold.amount(argument, i));
    exact.add(fold_exact_argument(argument));
    numbers.push_back(x);
    arguments.push_back(std::move(argument));
  }
  if (exact.exact()) return exact_result(exact_extreme(exact.values(), extreme.largest));
  const NumberChoice chosen = numbers_extreme(numbers, extreme.largest);
  Value result = fold.result(chosen.value);
  if (result.is<Value::Quantity>() || !chosen.at) return result;
  return chosen_argument(arguments[*chosen.at], chosen.value, any_wide(numbers));
}

// min and max: one argument is folded when it is a stream and returned as it is otherwise.
EvalResult extreme_of(const BuiltinCall& call, const Extreme& extreme) {
  if (call.count() > 1) return extreme_of_arguments(call, extreme);
  KIV_TRY(Value only, fold_argument(call));
  if (only.is<Value::Matrix>()) {
    if (const auto* exact = exact_elements(only)) return exact_result(exact_extreme(*exact, extreme.largest));
    return matrix_fold(extreme.of_matrix, extreme.of_kept_matrix, only);
  }
  if (const auto* stream = only.get_if<Value::Stream>()) {
    if (auto exact = exact_stream_values(stream_of(*stream)); exact && !exact->empty()) {
      return exact_result(exact_extreme(*exact, extreme.largest));
    }
    KIV_TRY(StreamFold fold,
            fold_stream(stream_of(*stream), Value::Number{extreme.start}, extreme.keep, call));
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
      return matrix_fold(matrix_sum, numbers_total, only);
    }
    if (const auto* stream = only.get_if<Value::Stream>()) {
      if (auto whole = whole_stream_sum(stream_of(*stream))) return exact_result(std::move(whole->total));
      if (auto exact = exact_stream_values(stream_of(*stream))) {
        KIV_TRY(mpq_class total, exact_total(*exact));
        return exact_result(std::move(total));
      }
      KIV_TRY(StreamFold fold, fold_stream(stream_of(*stream), Value::Number{0}, add, call));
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
      return matrix_fold(matrix_mean, numbers_mean, only);
    }
    if (const auto* stream = only.get_if<Value::Stream>()) return stream_mean(stream_of(*stream), call);
    first = std::move(only);
  }
  KIV_TRY(ArgumentSum sum, sum_arguments(call, std::move(first), kAvgTexts));
  if (sum.exact) return exact_mean_result(*sum.exact / static_cast<unsigned long>(sum.count));
  return divide_total(sum.total, sum.count);
}

EvalResult builtin_median(const BuiltinCall& call) {
  std::optional<Value> first;
  if (call.count() == 1) {
    KIV_TRY(Value only, fold_argument(call));
    if (const auto* stream = only.get_if<Value::Stream>()) return stream_median(stream_of(*stream), call);
    if (only.is<Value::Matrix>()) return matrix_median(only);
    first = std::move(only);
  }
  ArgumentFold fold(call, kMedianTexts, fold_number);
  ExactValues exact;
  std::vector<Value::Number> amounts;
  std::vector<Value> arguments;
  amounts.reserve(call.count());
  arguments.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value argument, argument_at(call, i, first));
    KIV_TRY(const Value::Number x, fold.amount(argument, i));
    exact.add(fold_exact_argument(argument));
    amounts.push_back(x);
    arguments.push_back(std::move(argument));
  }
  if (exact.exact()) return exact_mean_result(exact_median(std::move(exact).take()));
  const bool wide = any_wide(amounts);
  KIV_TRY(const NumberChoice median, numbers_median(std::move(amounts)));
  Value result = fold.result(median.value);
  // An odd count's median is one of the arguments, chosen as min and max choose.
  if (result.is<Value::Quantity>() || !median.at) return result;
  return chosen_argument(arguments[*median.at], median.value, wide);
}

EvalResult builtin_min(const BuiltinCall& call) {
  return extreme_of(call, Extreme{keep_smaller, kInfinity, false, kMinTexts, matrix_min, kept_smallest});
}

EvalResult builtin_max(const BuiltinCall& call) {
  return extreme_of(call, Extreme{keep_larger, -kInfinity, true, kMaxTexts, matrix_max, kept_largest});
}

}  // namespace kiv
