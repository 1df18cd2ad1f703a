#include "kiv/engine/evaluator/sheet/aggregates.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/exact_fold.h"
#include "kiv/engine/evaluator/builtins/number_folds.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/evaluator/sheet/running_totals.h"
#include "kiv/engine/evaluator/units/unit_algebra.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/model/value_copy.h"

namespace kiv {
namespace {

// The numbers an aggregate gathers, as floats with all they keep, with the unit fixed by the first
// quantity met, and their exact values while every one of them is exact.
struct Collected {
  std::vector<Value::Number> numbers;
  // The lines' amounts known exactly though their floats are balls, by the index of their number:
  // read only where the total is a ball. Most sheets have none.
  std::vector<std::pair<size_t, const Value::Quantity*>> exact_amounts;
  std::vector<bool> percentages;  // which of the numbers came from a percentage
  // Exact values a float fold would read as balls of their own (1/3, 2^60 + 1): a sum reads them
  // summed exactly, as one ball.
  std::vector<mpq_class> exact_balls;
  // Lines whose values are real constant trees (24√15), which a sum reads as their balls, made no
  // float first; they stay the sheet's while the aggregate is computed.
  std::vector<const Value*> trees;
  std::optional<std::string> unit;
  ExactValues exact;

  size_t count() const { return numbers.size() + exact_balls.size() + trees.size(); }

  // Each tree as the float a fold reads it as; one without is no number of the fold.
  void trees_to_numbers() {
    for (const Value* value : trees) {
      if (std::optional<Value::Number> x = fold_number(*value)) {
        numbers.push_back(*x);
        percentages.push_back(false);
      }
    }
    trees.clear();
  }

  // A percentage is a share, not an amount: among lines that carry a unit it is no part of their
  // total (a bare number's total still counts it by its numeric view, 10 % as 0.1).
  void drop_percentages_beside_a_unit() {
    if (!unit) return;
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (percentages[i]) continue;
      if (next < exact_amounts.size() && exact_amounts[next].first == i) exact_amounts[next++].first = kept;
      numbers[kept++] = numbers[i];
    }
    numbers.resize(kept);
  }
};

// Whether a double holds q exactly: a binary fraction of at most a double's bits.
bool fits_double(const mpq_class& q) {
  constexpr size_t kDoubleBits = 53;
  const mpz_srcptr den = q.get_den_mpz_t();
  if (mpz_scan1(den, 0) + 1 != mpz_sizeinbase(den, 2)) return false;
  const mpz_srcptr num = q.get_num_mpz_t();
  return mpz_sgn(num) == 0 || mpz_sizeinbase(num, 2) - mpz_scan1(num, 0) <= kDoubleBits;
}

// Adds the number a line's value contributes, if any; a quantity is taken in the aggregate's unit.
Result<std::monostate> collect_value(const Evaluator& ev, const Value& value, Collected& into) {
  if (const auto* q = value.get_if<Value::Quantity>()) {
    into.exact.add(std::nullopt);
    into.percentages.push_back(false);
    if (!into.unit || q->unit == *into.unit) {
      into.unit = q->unit;
      if (q->exact) into.exact_amounts.emplace_back(into.numbers.size(), q);
      into.numbers.push_back(q->number());
      return std::monostate{};
    }
    KIV_TRY(const Value::Number amount, scope_resolve_number(ev, q->number(), q->unit, *into.unit));
    if (q->exact) into.exact_amounts.emplace_back(into.numbers.size(), q);
    into.numbers.push_back(amount);
    return std::monostate{};
  }
  if (const auto* expr = value.get_if<Value::Symbolic>(); expr && expr->kind() != SymKind::Rational) {
    into.exact.add(std::nullopt);
    into.trees.push_back(&value);
    return std::monostate{};
  }
  std::optional<mpq_class> exact = fold_exact_argument(value);
  if (exact && (value.is<Value::BigRational>() || value.is<Value::BigInteger>()) && !fits_double(*exact)) {
    if (into.exact.exact()) into.exact.add(exact);
    // GMP's rationals are copied, not moved, where a vector grows: room for a block's few at once.
    constexpr size_t kFewExactValues = 8;
    if (into.exact_balls.empty()) into.exact_balls.reserve(kFewExactValues);
    into.exact_balls.push_back(std::move(*exact));
    return std::monostate{};
  }
  if (auto x = fold_number(value)) {
    into.exact.add(std::move(exact));
    into.numbers.push_back(*x);
    into.percentages.push_back(value.is<Value::Percentage>());
  }
  return std::monostate{};
}

// A blank line or a heading ends a block of lines above a total.
bool ends_block(const LineEntry& entry) {
  if (entry.is_subtotal) return true;
  // Only the first character after leading white space matters; plain ASCII text is answered
  // without trimming the whole line.
  const std::string_view text = entry.text;
  for (unsigned char c : text) {
    if (c >= 0x80) break;
    if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
    return c == '#';
  }
  const std::string_view trimmed = unicode_trim(text);
  return trimmed.empty() || trimmed.front() == '#';
}

Result<Collected> collect_block(const Evaluator& ev, std::optional<uint64_t> count) {
  Collected collected;
  for (size_t k = ev.lines.size(); k-- > 0;) {
    if (count && collected.count() >= *count) return collected;
    note_lines_from(ev, static_cast<uint64_t>(k));
    const LineEntry& entry = ev.lines[k];
    if (!count && ends_block(entry)) return collected;
    if (!entry.value) continue;
    KIV_TRY(auto ok, collect_value(ev, *entry.value, collected));
    (void)ok;
  }
  note_lines_to_start(ev);
  return collected;
}

template <class Keep>
Result<Collected> collect_in_order(const Evaluator& ev, Keep keep) {
  Collected collected;
  note_lines_to_start(ev);
  for (const LineEntry& entry : ev.lines) {
    if (!entry.value || !keep(entry)) continue;
    KIV_TRY(auto ok, collect_value(ev, *entry.value, collected));
    (void)ok;
  }
  return collected;
}

// The sum or mean of lines that are exact values and real constant trees alone, where their sum
// simplifies to an exact number (√2 beside -√2 and 0.1 is 0.1, not a ball about it); none otherwise.
std::optional<Value> exact_total_of_trees(AggregateKind kind, const Collected& collected) {
  const bool summed =
      kind == AggregateKind::Sum || kind == AggregateKind::GrandTotal || kind == AggregateKind::Average;
  if (!summed || collected.unit || collected.trees.empty()) return std::nullopt;
  SymExpr total = SymExpr::integer(0);
  const auto add = [&total](SymExpr term) {
    total = SymExpr::binary(SymKind::Add, std::move(total), std::move(term));
  };
  // A whole double of an exact line is that whole number.
  for (const Value::Number& x : collected.numbers) {
    if (x.inexact() || x.tail() != 0 || !is_exact_whole_double(x.value())) return std::nullopt;
    add(SymExpr::rational(mpq_class(x.value())));
  }
  for (const mpq_class& q : collected.exact_balls) add(SymExpr::rational(q));
  for (const Value* tree : collected.trees) add(tree->as<Value::Symbolic>());
  const SymExpr simplified = simplify_expr(total);
  if (simplified.kind() != SymKind::Rational) return std::nullopt;
  if (kind == AggregateKind::Average)
    return exact_mean_result(simplified.rational_value() / static_cast<unsigned long>(collected.count()));
  return exact_result(simplified.rational_value());
}

// The numbers are not empty; min and max never choose a NaN.
Result<Value::Number> combine(AggregateKind kind, Collected& collected) {
  std::vector<Value::Number>& numbers = collected.numbers;
  const bool summed =
      kind == AggregateKind::Sum || kind == AggregateKind::GrandTotal || kind == AggregateKind::Average;
  if (summed && !collected.trees.empty()) {
    std::vector<const SymExpr*> trees;
    for (const Value* value : collected.trees) trees.push_back(&value->as<Value::Symbolic>());
    const size_t count = kind == AggregateKind::Average ? collected.count() : 0;
    if (auto total = numbers_total_with_trees(numbers, collected.exact_balls, trees, count))
      return std::move(*total);
  }
  collected.trees_to_numbers();
  if (kind == AggregateKind::Count) return Value::Number{static_cast<double>(collected.count())};
  if (!collected.exact_balls.empty() && summed) {
    // Balls take exact values of any size: the sum is no exact result, so no size limit holds it.
    if (kind == AggregateKind::Average)
      return numbers_mean(numbers, collected.exact_balls, collected.count());
    return numbers_total(numbers, collected.exact_balls);
  }
  for (const mpq_class& q : collected.exact_balls) numbers.push_back(number_ball_of_rational(q));
  switch (kind) {
    case AggregateKind::Sum:
    case AggregateKind::GrandTotal: return numbers_total(numbers);
    case AggregateKind::Average: return numbers_mean(numbers);
    case AggregateKind::Min: return numbers_extreme(numbers, false).value;
    case AggregateKind::Max: return numbers_extreme(numbers, true).value;
    case AggregateKind::Median: {
      KIV_TRY(const NumberChoice median, numbers_median(numbers));
      return median.value;
    }
    case AggregateKind::Count: break;
  }
  return numbers_total(numbers);
}

// The aggregate of exact values, kept exact; none for a count, which is a plain number.
std::optional<Result<Value>> exact_aggregate(AggregateKind kind, std::vector<mpq_class> values) {
  switch (kind) {
    case AggregateKind::Sum:
    case AggregateKind::GrandTotal: {
      KIV_TRY(mpq_class total, exact_total(values));
      return Result<Value>(exact_result(std::move(total)));
    }
    case AggregateKind::Average: {
      KIV_TRY(mpq_class total, exact_total(values));
      return Result<Value>(exact_mean_result(total / static_cast<unsigned long>(values.size())));
    }
    case AggregateKind::Min:
      return Result<Value>(exact_result(*std::min_element(values.begin(), values.end())));
    case AggregateKind::Max:
      return Result<Value>(exact_result(*std::max_element(values.begin(), values.end())));
    case AggregateKind::Median: return Result<Value>(exact_mean_result(exact_median(std::move(values))));
    case AggregateKind::Count: return std::nullopt;
  }
  return std::nullopt;
}

// The exact sum or mean of amounts whose every one is known exactly, one of them a ball about its
// exact value, asked only where the float result is a ball; none for another aggregate, or where
// a value is unsure or a constant tree.
std::optional<mpq_class> exact_amount_total(const Evaluator& ev, AggregateKind kind,
                                            const Collected& collected, size_t count) {
  const bool summed =
      kind == AggregateKind::Sum || kind == AggregateKind::GrandTotal || kind == AggregateKind::Average;
  // Totals of doubles alone are left to the fold, which sums their decimals.
  if (!summed || count == 0 || !collected.unit ||
      (collected.exact_amounts.empty() && collected.exact_balls.empty()))
    return std::nullopt;
  mpq_class total = 0;
  size_t next = 0;
  for (size_t i = 0; i < collected.numbers.size(); ++i) {
    const Value::Quantity* q = nullptr;
    if (next < collected.exact_amounts.size() && collected.exact_amounts[next].first == i)
      q = collected.exact_amounts[next++].second;
    const std::optional<mpq_class> x =
        q ? exact_amount_in_unit_of(ev, *q, *collected.unit) : exact_amount_of(collected.numbers[i], nullptr);
    if (!x) return std::nullopt;
    total += *x;
  }
  for (const mpq_class& q : collected.exact_balls) total += q;
  if (kind == AggregateKind::Average) total /= static_cast<unsigned long>(count);
  return total;
}

// A count is a plain number; any other aggregate is in the unit of the quantities, if any, with
// its exact form where the amounts are known exactly.
// `exact_count` counts the values summed, 0 where one was a constant tree.
Value aggregate_value(const Evaluator& ev, AggregateKind kind, const Collected& collected,
                      const Value::Number& number, size_t exact_count) {
  if (!collected.unit || kind == AggregateKind::Count) return number;
  const std::optional<mpq_class> exact =
      number.inexact() ? exact_amount_total(ev, kind, collected, exact_count) : std::nullopt;
  return Value::Quantity::of(*collected.unit, number, kept_exact_form(number, exact));
}

Result<Collected> collect_grand_total(const Evaluator& ev) {
  KIV_TRY(Collected subtotals, collect_in_order(ev, [](const LineEntry& e) { return e.is_subtotal; }));
  if (subtotals.count() > 0) return subtotals;
  return collect_in_order(ev, [](const LineEntry& e) { return !e.is_subtotal && !e.is_grand_total; });
}

// The grand total from the sums kept as the lines went by, the same as the walk's when no quantity
// took part (the sums add in document order, as the walk does); none when one did.
std::optional<EvalResult> grand_total_from_running(const Evaluator& ev) {
  RunningTotals& running = ev.running_totals;
  running.catch_up(ev.lines);
  const RunningSum& sum =
      running.subtotals.count > 0 || running.subtotals.quantity ? running.subtotals : running.others;
  // A sum past a double's range is walked again: the lines it rests on are read afresh.
  if (sum.quantity || sum.sum.is_wide()) return std::nullopt;
  note_lines_to_start(ev);
  if (sum.count == 0)
    return EvalResult(EvalError::message("No subtotals or values to aggregate for grandtotal"));
  if (sum.failed) return EvalResult(*sum.failed);
  if (sum.exact.exact()) return EvalResult(exact_result(sum.exact.sum()));
  return EvalResult(Value(sum.sum));
}

}  // namespace

EvalResult aggregate_totals(const Evaluator& ev, AggregateKind kind, std::optional<uint64_t> count) {
  const bool grand = kind == AggregateKind::GrandTotal;
  if (grand) {
    if (std::optional<EvalResult> total = grand_total_from_running(ev)) return std::move(*total);
  }
  KIV_TRY(Collected collected, grand ? collect_grand_total(ev) : collect_block(ev, count));
  collected.drop_percentages_beside_a_unit();
  if (!collected.unit && collected.exact.exact() && collected.count() > 0) {
    if (auto exact = exact_aggregate(kind, std::move(collected.exact).take())) return std::move(*exact);
  }
  if (collected.count() == 0) {
    return EvalError::message(grand ? "No subtotals or values to aggregate for grandtotal"
                                    : "No numeric values to aggregate");
  }
  if (std::optional<Value> exact = exact_total_of_trees(kind, collected)) return std::move(*exact);
  // Constant trees are no exact amounts; the count is taken before the fold turns them to floats.
  const size_t exact_count = collected.trees.empty() ? collected.count() : 0;
  KIV_TRY(const Value::Number result, combine(kind, collected));
  return aggregate_value(ev, kind, collected, result, exact_count);
}

std::optional<std::vector<const LineEntry*>> aggregated_lines(const Evaluator& ev, AggregateKind kind,
                                                              std::optional<uint64_t> count, size_t most) {
  std::vector<const LineEntry*> values;
  const auto take = [&](const LineEntry& entry) {
    if (entry.value) values.push_back(&entry);
    return values.size() <= most;
  };
  if (kind == AggregateKind::GrandTotal) {
    const bool subtotals = std::any_of(ev.lines.begin(), ev.lines.end(),
                                       [](const LineEntry& e) { return e.is_subtotal && e.value; });
    for (const LineEntry& entry : ev.lines) {
      const bool read = subtotals ? entry.is_subtotal : !entry.is_subtotal && !entry.is_grand_total;
      if (read && !take(entry)) return std::nullopt;
    }
    return values;
  }
  for (size_t k = ev.lines.size(); k-- > 0;) {
    const LineEntry& entry = ev.lines[k];
    if (count && values.size() >= *count) break;
    if (!count && ends_block(entry)) break;
    if (!take(entry)) return std::nullopt;
  }
  return values;
}

const LineEntry* previous_line_entry(const Evaluator& ev) {
  for (size_t k = ev.lines.size(); k-- > 0;) {
    note_lines_from(ev, static_cast<uint64_t>(k));
    const LineEntry& entry = ev.lines[k];
    if (entry.value) return &entry;
  }
  note_lines_to_start(ev);
  return nullptr;
}

EvalResult previous_line_value(const Evaluator& ev) {
  if (const LineEntry* entry = previous_line_entry(ev)) return copy_value_checked(*entry->value);
  return EvalError::message("No previous evaluated line available");
}

}  // namespace kiv
