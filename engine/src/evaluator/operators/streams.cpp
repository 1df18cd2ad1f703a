// Streams take an operator element by element; Range builds a stream of whole numbers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/evaluator/operators/bitwise.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/evaluator/runtime/value_footprint.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

constexpr uint64_t kMaxRangeElements = 100000;
// The memory the results of one element-wise operation may take together (matrices, texts, exact
// numbers): each element may be large, and a stream has up to 100,000 of them.
constexpr size_t kElementResultsBytesCap = size_t{256} << 20;

// An element the stream cannot produce counts as empty.
Value element_at(const Stream& stream, uint64_t index) {
  auto element = stream_element(stream, index);
  return element ? std::move(*element) : Value::Empty{};
}

EvalError length_mismatch(BinaryOp op, uint64_t left, uint64_t right) {
  return EvalError::message(with_operator_name("Stream length mismatch: cannot evaluate '{}' between ", op) +
                            "stream of length " + std::to_string(left) + " and stream of length " +
                            std::to_string(right));
}

// The elements of a value at every level of nesting: a stream of streams counts the elements of its
// inner streams, any other value counts one.
uint64_t elements_across_levels(const Value& value) {
  const auto* stream = value.get_if<Value::Stream>();
  if (!stream || !stream->box) return 1;
  const auto* values = stream->box->get_if<Stream::Values>();
  if (!values) return stream_len(*stream->box);
  uint64_t count = 0;
  for (const Value& item : values->items) count += elements_across_levels(item);
  return count;
}

// The results gathered so far stay within the size limit of exact results (the stream is one
// result), within the element limit of a range counted across the levels of nested streams
// ("0 .. 9 .. 9" makes a stream of streams), and within kElementResultsBytesCap, so a runaway
// operation stops at the element that passes a limit, long before memory runs out.
class ElementResultsBound {
 public:
  explicit ElementResultsBound(size_t exact_bits_cap) : exact_bits_cap_(exact_bits_cap) {}

  Result<std::monostate> add(const Value& element) {
    elements_ += elements_across_levels(element);
    if (elements_ > kMaxRangeElements)
      return EvalError::message("Range domain exceeds maximum size (100,000)");
    exact_bits_ += exact_bits_of(element);
    if (exact_bits_ > exact_bits_cap_) return stream_digits_exceeded(exact_bits_cap_);
    tally_.add(element);
    if (tally_.bytes() > kElementResultsBytesCap) return EvalError::message("Stream results exceed 256 MiB");
    return std::monostate{};
  }

 private:
  size_t exact_bits_cap_;
  size_t exact_bits_ = 0;
  uint64_t elements_ = 0;
  FootprintTally tally_;
};

// The bits of the exact whole powers an element-wise "^" of a numeric stream and a whole number
// would make together, from the sizes of bases and exponents alone; 0 where the operands are
// anything else. Lets a power whose results would pass their limit be refused before it is computed.
double whole_power_bits(const Stream& stream, const Value& scalar, bool stream_is_base) {
  const auto* numeric = stream.get_if<Stream::Numeric>();
  const auto* number = scalar.get_if<Value::Number>();
  if (!numeric || numeric->unit || !number || std::trunc(number->value()) != number->value()) return 0;
  double bits = 0;
  for (double x : numeric->values) {
    const double base = stream_is_base ? x : number->value();
    const double exponent = stream_is_base ? number->value() : x;
    if (std::trunc(base) != base || std::fabs(base) < 2 || exponent < 2) continue;
    bits += exponent * std::log2(std::fabs(base));
  }
  return bits;
}

// A float that keeps more than its double (the part of its value the double leaves out, that it is
// unsure, a size past a double's range), plain or as an amount.
bool element_keeps_more_than_double(const Value& element) {
  if (const auto* x = element.get_if<Value::Number>()) return keeps_more_than_double(*x);
  if (const auto* q = element.get_if<Value::Quantity>()) return keeps_more_than_double(q->number());
  return false;
}

// The results as a stream: one of floats that keep more than their doubles keeps them as values of
// their own, so that (1 .. 3) * exp(36.428) - 6614231431412456 starts at 0.654…, not at 1.
Value stream_of_results(std::vector<Value> results) {
  if (std::any_of(results.begin(), results.end(), element_keeps_more_than_double))
    return make_stream_value(Stream::Values{std::move(results)});
  return values_to_stream(std::move(results));
}

// A range's whole numbers beside an exact fraction, or in a quotient with an integer, are the
// integers they are, so that the results stay exact ((1 .. 3) * 1e-400, (1 .. 3) / 3): a double
// element would make each of them a float.
bool whole_range_beside_exact(const Stream& stream, BinaryOp op, const Value& scalar) {
  const auto* numeric = stream.get_if<Stream::Numeric>();
  const bool integer_step = scalar.is<Value::BigInteger>() && op == BinaryOp::Div;
  if (!numeric || numeric->unit || !(scalar.is<Value::BigRational>() || integer_step)) return false;
  return std::all_of(numeric->values.begin(), numeric->values.end(), is_exact_whole_double);
}

// An exact result a double holds to the bit, within its range, is that double, so that a range
// times 0.5 stays a stream of numbers; any other stays exact.
Value as_double_where_exact(Value element) {
  if (!is_exact_number(element)) return element;
  const mpq_class q = exact_to_rational(element);
  const double x = bigrat_to_double(q);
  if ((x != 0 && !std::isnormal(x)) || bigrat_from_double(x) != q) return element;
  return Value::number(x);
}

// Pairs element i of each side (or the one scalar with every element) through the whole chain.
// One element may take long (a huge exact power), so the cancel mark is read before each.
// `settle` is applied to each result before it counts against the limits.
template <class PairAt>
Result<std::vector<Value>> element_results(uint64_t n, BinaryOp op, const Evaluator& ev, PairAt pair_at,
                                           Value (*settle)(Value) = nullptr) {
  std::vector<Value> results;
  results.reserve(n);
  ElementResultsBound bound(ev.element_wise_exact_bits);
  for (uint64_t i = 0; i < n; ++i) {
    if (evaluation_cancelled()) return cancelled_error();
    auto [left, right] = pair_at(i);
    KIV_TRY(Value element, apply_binary_op(std::move(left), op, std::move(right), ev));
    if (settle) element = settle(std::move(element));
    if (auto within = bound.add(element); !within.ok()) return within.error();
    results.push_back(std::move(element));
  }
  return results;
}

template <class PairAt>
EvalResult element_wise(uint64_t n, BinaryOp op, const Evaluator& ev, PairAt pair_at) {
  KIV_TRY(std::vector<Value> results, element_results(n, op, ev, pair_at));
  return stream_of_results(std::move(results));
}

// Element i of a range whose elements are whole doubles within 2^53, as its integer.
Value whole_element_at(const Stream& stream, uint64_t index) {
  return Value::integer(static_cast<int64_t>(stream.as<Stream::Numeric>().values[index]));
}

template <class PairAt>
EvalResult exact_element_wise(uint64_t n, BinaryOp op, const Evaluator& ev, PairAt pair_at) {
  KIV_TRY(std::vector<Value> results, element_results(n, op, ev, pair_at, as_double_where_exact));
  return stream_of_results(std::move(results));
}

// A unit given to whole numbers ("(10^16 .. 10^16 + 3) km" is the stream times one km) makes a
// stream of doubles, which past 2^53 round the numbers: the stream keeps the numbers as its exact
// amounts, where each double is the number's own rounding in the unit given.
// Any other results make the stream stream_of_results makes.
EvalResult with_exact_amounts(Result<std::vector<Value>> results,
                              const std::shared_ptr<const Stream>& numbers, BinaryOp op,
                              const Value& scalar) {
  if (!results.ok()) return std::move(results).error();
  const auto* one = scalar.get_if<Value::Quantity>();
  if (op != BinaryOp::Mul || !one || one->amount.value() != 1.0 || one->amount.is_wide())
    return stream_of_results(std::move(*results));
  const Value result = values_to_stream(*results);
  const auto* items = numbers->get_if<Stream::Values>();
  const auto* stream = result.get_if<Value::Stream>();
  const auto* amounts = stream ? stream_of(*stream).get_if<Stream::Numeric>() : nullptr;
  if (!items || !amounts || amounts->unit != one->unit || amounts->values.size() != items->items.size())
    return stream_of_results(std::move(*results));
  constexpr int64_t kExactDoubleLimit = int64_t{1} << 53;
  bool past_doubles = false;
  for (size_t i = 0; i < items->items.size(); ++i) {
    const auto* whole = items->items[i].get_if<Value::BigInteger>();
    if (!whole || bigint_to_double(*whole) != amounts->values[i])
      return stream_of_results(std::move(*results));
    const std::optional<int64_t> small = bigint_to_i64(*whole);
    past_doubles = past_doubles || !small || *small > kExactDoubleLimit || *small < -kExactDoubleLimit;
  }
  if (!past_doubles) return stream_of_results(std::move(*results));
  Stream::Numeric kept = *amounts;
  kept.exact_amounts = numbers;
  return make_stream_value(std::move(kept));
}

}  // namespace

StageOutcome stream_stage(BinaryOperands& ops, const Evaluator& ev) {
  const auto* left = ops.left.get_if<Value::Stream>();
  const auto* right = ops.right.get_if<Value::Stream>();
  if (left && right) {
    // The boxes are held here, so the operands' streams outlive the loop whatever happens to ops.
    std::shared_ptr<const Stream> a = left->box, b = right->box;
    const uint64_t n = stream_len(*a), m = stream_len(*b);
    if (n != m) return length_mismatch(ops.op, n, m);
    return element_wise(n, ops.op, ev,
                        [&](uint64_t i) { return std::pair(element_at(*a, i), element_at(*b, i)); });
  }
  if (ops.op == BinaryOp::Pow && (left || right)) {
    const double bits =
        left ? whole_power_bits(*left->box, ops.right, true) : whole_power_bits(*right->box, ops.left, false);
    if (bits > static_cast<double>(ev.element_wise_exact_bits))
      return stream_digits_exceeded(ev.element_wise_exact_bits);
  }
  if (left && whole_range_beside_exact(*left->box, ops.op, ops.right)) {
    std::shared_ptr<const Stream> a = left->box;
    const Value& scalar = ops.right;
    return exact_element_wise(stream_len(*a), ops.op, ev,
                              [&](uint64_t i) { return std::pair(whole_element_at(*a, i), scalar); });
  }
  if (right && whole_range_beside_exact(*right->box, ops.op, ops.left)) {
    std::shared_ptr<const Stream> b = right->box;
    const Value& scalar = ops.left;
    return exact_element_wise(stream_len(*b), ops.op, ev,
                              [&](uint64_t i) { return std::pair(scalar, whole_element_at(*b, i)); });
  }
  if (left) {
    std::shared_ptr<const Stream> a = left->box;
    const Value& scalar = ops.right;
    return with_exact_amounts(
        element_results(stream_len(*a), ops.op, ev,
                        [&](uint64_t i) { return std::pair(element_at(*a, i), scalar); }),
        a, ops.op, scalar);
  }
  if (right) {
    std::shared_ptr<const Stream> b = right->box;
    const Value& scalar = ops.left;
    return with_exact_amounts(
        element_results(stream_len(*b), ops.op, ev,
                        [&](uint64_t i) { return std::pair(scalar, element_at(*b, i)); }),
        b, ops.op, scalar);
  }
  return StageOutcome::declined();
}

EvalResult number_range(double from, double to, std::optional<std::string> unit) {
  // Rounded half away from zero, then saturated (a NaN end is 0).
  const int64_t a = saturating_i64(std::round(from));
  const int64_t b = saturating_i64(std::round(to));
  const uint64_t distance = b >= a ? static_cast<uint64_t>(b) - static_cast<uint64_t>(a)
                                   : static_cast<uint64_t>(a) - static_cast<uint64_t>(b);
  if (distance >= kMaxRangeElements) return EvalError::message("Range domain exceeds maximum size (100,000)");
  std::vector<double> values;
  values.reserve(distance + 1);
  const int64_t step = b >= a ? 1 : -1;
  for (int64_t x = a;; x += step) {
    values.push_back(static_cast<double>(x));
    if (x == b) break;
  }
  return make_stream_value(Stream::Numeric{std::move(values), std::move(unit)});
}

EvalResult integer_range(const mpz_class& from, const mpz_class& to) {
  // Within the doubles' whole numbers the range is the plain one; past them each element is exact.
  if (abs(from) <= exact_double_limit() && abs(to) <= exact_double_limit())
    return number_range(from.get_d(), to.get_d(), std::nullopt);
  const mpz_class distance = abs(to - from);
  if (distance >= kMaxRangeElements) return EvalError::message("Range domain exceeds maximum size (100,000)");
  std::vector<Value> values;
  values.reserve(distance.get_ui() + 1);
  const int step = to >= from ? 1 : -1;
  for (mpz_class x = from;; x += step) {
    values.push_back(Value::integer(x));
    if (x == to) break;
  }
  return values_to_stream(std::move(values));
}

}  // namespace kiv
