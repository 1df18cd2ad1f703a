#include "kiv/engine/evaluator/sheet/statement.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/double_text_reach.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/activities/activity_hooks.h"
#include "kiv/engine/evaluator/nodes/amount_tree.h"
#include "kiv/engine/evaluator/nodes/complex_value_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/runtime/dice_roll.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/float_ball_arb.h"
#include "kiv/engine/model/float_ball_tree.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

constexpr size_t kPreviewPoints = 16;

// A line that assigns nothing ("name =") or an unfinished "then" opens a piecewise definition of
// that name; every other statement except an arm closes it.
void track_piecewise_header(const Expr& statement, Evaluator& ev) {
  if (statement.is<Expr::PiecewiseArm>()) return;
  ev.piecewise_matched = false;
  ev.piecewise_name.reset();
  const auto* assign = statement.get_if<Expr::Assign>();
  if (!assign || !assign->value) return;
  if (assign->value->is<Expr::EmptyStatement>() || assign->value->is<Expr::IncompleteRecurrence>()) {
    ev.piecewise_name = assign->name;
  }
}

// The text of an arm's value part; "" when it fails.
std::string arm_branch_text(const Expr::PiecewiseArm& arm, Evaluator& ev) {
  if (!arm.value) return "";
  EvalResult value = eval_expr(*arm.value, ev);
  return value.ok() ? format_value(*value, ev.settings) : "";
}

// The status of an arm line: it yields the definition's value only when no arm above it in the
// same definition did.
void mark_arm(LineRecord& record, const std::string& branch, bool yields) {
  record.result = (yields ? "✓ " : "✗ ") + branch;
  record.piecewise = wire::PiecewiseStatusDto{true, yields, branch};
}

// The expression of a statement, without the name it binds.
const Expr& statement_value(const Expr& statement) {
  const auto* assignment = statement.get_if<Expr::Assign>();
  return assignment && assignment->value ? *assignment->value : statement;
}

// The text of a line that takes a complex number apart around constant trees (abs(i·sin(π/20)·10^17),
// re(π·10^20 + 2i) - 314159265358979323846), from its ball at more bits; none for another line.
std::optional<std::string> complex_part_line_text(const Expr& statement, const Evaluator& ev) {
  const std::optional<ComplexLineTree> line = complex_line_tree_of(statement_value(statement), ev);
  if (!line) return std::nullopt;
  return complex_line_tree_text(*line, ev.settings);
}

// The text of a line's complex number, or where the line is a constant tree ((cos(π/20)·10^18 +
// e^9·i) - 987688340595137726), the text of its ball at more bits: each part's sure digits. An
// unsure number keeps the tree, so that a line reading it through "prev" or a line reference
// computes it again too.
std::string complex_line_text(Value& value, std::string text, const Expr& statement, const Evaluator& ev) {
  const std::optional<SymExpr> tree = constant_tree_of(statement_value(statement), ev);
  std::optional<std::string> sure =
      tree ? sym_complex_ball_text(*tree, ev.settings) : complex_part_line_text(statement, ev);
  if (tree && !statement.is<Expr::Assign>()) keep_complex_tree(value.as<Value::Complex>(), *tree);
  return sure ? std::move(*sure) : text;
}

// The text of a line's amount, or where the line writes amounts of one unit from constants (exp(40)
// km · 10^40 - 2353… km), the text of its number's ball at more bits, in its unit; a marked amount
// keeps the tree, so that a line reading it through "prev" or a line reference computes it again.
std::string amount_line_text(Value& value, std::string text, const Expr& statement, const Evaluator& ev) {
  // An amount shown unmarked is sure to its places (100 m + 5 cm): a line that reads it is left to
  // its ball.
  if (!text.starts_with("\u2248")) return text;
  const SymExpr* tree =
      keep_amount_tree(value, statement_value(statement), ev, !statement.is<Expr::Assign>());
  if (!tree) return text;
  const Value::Quantity& q = value.as<Value::Quantity>();
  std::optional<std::string> shown =
      sym_ball_line_text(*tree, format_value(Value(q.amount), ev.settings), ev.settings);
  return shown ? amount_in_unit_text(std::move(*shown), q.unit) : text;
}

// The text of a line's percentage, or where the line writes one from constants ((exp(40) · 10^40 -
// 2353…)%), the text of its number's ball at more bits; a marked percentage keeps the tree, so that
// a line reading it computes it again.
std::string percentage_line_text(Value& value, std::string text, const Expr& statement, const Evaluator& ev) {
  auto& p = value.as<Value::Percentage>();
  if (!text.starts_with("\u2248") || p.exact) return text;
  std::optional<SymExpr> own;
  const SymExpr* tree = float_ball_tree(p.value);
  if (!tree && !statement.is<Expr::Assign>()) {
    own = percentage_tree_of(statement_value(statement), ev);
    if (own && !tree_meets_float(*own, p.value)) own.reset();
    tree = own ? &*own : nullptr;
  }
  if (!tree) return text;
  std::optional<std::string> shown =
      sym_ball_line_text(*tree, format_value(Value(p.value), ev.settings), ev.settings);
  if (own) keep_tree(p.value, std::move(*own));
  return shown ? std::move(*shown) + "%" : text;
}

// The text of a line's float, or where the line is a constant tree (ln(2)*10^17 - 69314718055994530)
// whose ball at more bits shows other digits than the double, the ball's: only digits it guarantees.
std::string line_value_text(Value& value, const Expr& statement, const Evaluator& ev) {
  std::string text = format_value(value, ev.settings);
  if (value.is<Value::Complex>()) return complex_line_text(value, std::move(text), statement, ev);
  if (value.is<Value::Quantity>()) return amount_line_text(value, std::move(text), statement, ev);
  if (value.is<Value::Percentage>()) return percentage_line_text(value, std::move(text), statement, ev);
  const auto* number = value.get_if<Value::Number>();
  if (!number || !number->inexact() || number->is_wide() || !std::isfinite(number->value())) return text;
  // Computed from its own copy: the tree may be too large for the float to keep. The float keeps
  // it, so that a line reading it through "prev" or a line reference computes it again too, with
  // the names as they stand here, even where a line between binds them again. An assignment's own
  // tree was kept before it bound its name, which a walk now would read anew.
  const SymExpr* kept = float_ball_tree(*number);
  std::optional<SymExpr> own =
      kept || statement.is<Expr::Assign>() ? std::nullopt : constant_tree_of(statement_value(statement), ev);
  // A ball held by Arb bounds the line's exact value: inside the last of the places and apart from
  // the number the text writes, it settles the text as the tree's ball at more bits would. A text
  // cut short by a wide ball is left to the tree, which may show more of the places.
  if (number->precise()) {
    const DoubleTextReach told = double_text_reach(*number, text, ev.settings, true);
    if (told.inside && told.apart) {
      if (own) keep_tree(*value.get_if<Value::Number>(), std::move(*own));
      return text.starts_with("\u2248") ? text : with_mark(std::move(text));
    }
  }
  const SymExpr* tree = kept ? kept : own ? &*own : nullptr;
  if (!tree) return complex_part_line_text(statement, ev).value_or(std::move(text));
  // A real part of a complex number kept its tree with the imaginary unit in it: its ball is a
  // complex one, about the real axis.
  std::optional<std::string> shown = contains_imaginary_unit(*tree)
                                         ? sym_complex_ball_text(*tree, ev.settings)
                                         : sym_ball_line_text(*tree, text, ev.settings);
  if (own) keep_tree(*value.get_if<Value::Number>(), std::move(*own));
  return shown ? std::move(*shown) : text;
}

void fill_value(LineRecord& record, Value&& value, const std::optional<std::string>& branch, bool yields,
                const Expr& statement, const Evaluator& ev) {
  record.numeric_value = value_as_f64(value);
  record.detail = value_unit(value);
  if (branch) {
    mark_arm(record, *branch, yields);
  } else {
    record.result = line_value_text(value, statement, ev);
    if (const auto* stream = value.get_if<Value::Stream>())
      record.stream = stream_summary(stream_of(*stream), ev.settings);
  }
  record.value = std::move(value);
}

uint8_t preview_height(double x, double min, double max) {
  double scaled = std::round((x - min) / (max - min) * 255.0);
  return static_cast<uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

std::vector<uint8_t> sketch(const std::vector<double>& samples, double min, double max) {
  const size_t n = samples.size();
  const size_t k = std::min(n, kPreviewPoints);
  std::vector<uint8_t> preview;
  preview.reserve(k);
  const bool flat = std::fabs(max - min) < 1e-9;
  for (size_t j = 0; j < k; ++j) {
    size_t index = k == 1 ? 0 : j * (n - 1) / (k - 1);
    preview.push_back(flat ? 128 : preview_height(samples[index], min, max));
  }
  return preview;
}

}  // namespace

LineRecord base_record(std::string_view raw, uint64_t line_index, LineSpans spans, bool is_subtotal,
                       bool is_grand_total) {
  LineRecord record;
  record.raw = std::string(raw);
  record.spans = std::move(spans);
  record.line_index = line_index;
  record.is_subtotal = is_subtotal;
  record.is_grand_total = is_grand_total;
  return record;
}

std::optional<std::string> value_unit(const Value& value) {
  if (const auto* q = value.get_if<Value::Quantity>()) return q->unit;
  if (value.is<Value::Percentage>()) return std::string("%");
  if (const auto* s = value.get_if<Value::Stream>()) {
    if (const auto* numeric = stream_of(*s).get_if<Stream::Numeric>()) return numeric->unit;
  }
  return std::nullopt;
}

namespace {

// A line's entry in its roll history: the line's expression and the total it shows ("d6 * d6: 18",
// "d20 + 3: 10"), with every die it rolled. A line that fails keeps the dice's own sum, and one
// whose expression has no short name (a conditional) its dice terms.
RollState history_entry(RollState roll, const Expr& statement, const EvalResult& outcome) {
  const auto* assignment = statement.get_if<Expr::Assign>();
  if (std::optional<std::string> name = expr_short_name(assignment ? *assignment->value : statement)) {
    roll.expression = std::move(*name);
  }
  if (outcome.ok()) {
    if (std::optional<double> total = value_as_f64(*outcome)) roll.total = *total;
  }
  return roll;
}

// Fills a record made with the line's own fields.
void fill_statement_record(LineRecord& record, const Expr& statement, std::string_view raw,
                           uint64_t line_index, Evaluator& ev) {
  track_piecewise_header(statement, ev);
  const auto* arm = statement.get_if<Expr::PiecewiseArm>();
  std::optional<std::string> branch;
  if (arm) branch = arm_branch_text(*arm, ev);
  // A later arm that holds, and the otherwise arm after a match, show their value but yield nothing.
  const bool yields = !ev.piecewise_matched;

  EvalResult outcome = eval_expr(statement, ev);

  // Only the rolls of the terms that ran this time are shown and kept.
  std::vector<RollState> rolls = std::exchange(ev.line_rolls, {});
  rolls.resize(std::min(rolls.size(), ev.rolls_taken));
  ev.rolls_taken = 0;
  std::vector<bool> subtracted = std::exchange(ev.rolls_subtracted, {});
  subtracted.resize(rolls.size());
  std::optional<bool> coin = std::exchange(ev.coin_state, std::nullopt);
  std::optional<RollState> roll = line_roll_record(rolls, subtracted);
  // The history keeps the line's whole roll, every term with its dice, when any term rolled afresh
  // (the line's index is read from the context, which notes that the line depends on its place).
  if (std::exchange(ev.rolled_afresh, false) && roll)
    record_line_roll(ev.document_id, ev.line_index(), history_entry(*roll, statement, outcome));
  if (roll || coin) roll_cache_store(ev.document_id, line_index, raw, std::move(rolls), coin);

  if (!outcome.ok()) {
    record.is_error = true;
    record.error_message = eval_error_display(outcome.error());
    return;
  }
  record.roll = std::move(roll);
  record.coin = coin;
  // Moved once, straight into the record: moving an exact number allocates.
  Value& value = *outcome;
  if (!value.is<Value::Empty>()) {
    fill_value(record, std::move(value), branch, yields, statement, ev);
  } else if (branch) {
    mark_arm(record, *branch, false);
  } else {
    record.is_blank = true;
  }
}

}  // namespace

LineRecord evaluate_statement(const Expr& statement, std::string_view raw, uint64_t line_index,
                              LineSpans spans, bool is_subtotal, bool is_grand_total, Evaluator& ev) {
  // The record holds the token spans from the start, so that the failure below keeps them too.
  LineRecord record = base_record(raw, line_index, std::move(spans), is_subtotal, is_grand_total);
  try {
    fill_statement_record(record, statement, raw, line_index, ev);
  } catch (const EvaluationCancelled&) {
    // Superseded inside a routine without an error path (a long expansion, a long text): whatever
    // was filled in gives way to the error.
    record = base_record(raw, line_index, std::move(record.spans), is_subtotal, is_grand_total);
    record.is_error = true;
    record.error_message = eval_error_display(cancelled_error());
  } catch (const std::exception& failure) {
    // A fault of the engine met on this line is this line's error: the lines around it keep their
    // answers.
    record = base_record(raw, line_index, std::move(record.spans), is_subtotal, is_grand_total);
    record.is_error = true;
    record.error_message =
        eval_error_display(EvalError::message(std::string("Internal error: ") + failure.what()));
  }
  return record;
}

namespace {

// x with exactly two decimals, halves away from zero, as the inspector writes a double:
// "10000000000000003.00", "-0.33".
std::string with_two_decimals(const mpq_class& x) {
  const mpz_class& den = x.get_den();
  const mpz_class hundredths = (abs(x.get_num()) * 200 + den) / (2 * den);
  std::string digits = hundredths.get_str();
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
  return sgn(x) < 0 && sgn(hundredths) != 0 ? "-" + text : text;
}

// The least and greatest element known exactly, while every element is: doubles past 2^53 cannot
// hold 10^16 + 3, nor their difference.
class ExactExtremes {
 public:
  void add(const Value& element) {
    if (!exact_) return;
    std::optional<mpq_class> x = exact_element(element);
    // Amounts compare only within one unit, and never with plain numbers.
    const auto* quantity = element.get_if<Value::Quantity>();
    std::optional<std::string> unit = quantity ? std::optional(quantity->unit) : std::nullopt;
    if (seen_ && unit != unit_) x.reset();
    unit_ = std::move(unit);
    if (!x) {
      exact_ = false;
      return;
    }
    if (!seen_ || *x < min_) min_ = *x;
    if (!seen_ || *x > max_) max_ = *x;
    seen_ = true;
  }
  void fill(wire::StreamSummaryDto& summary) const {
    if (!exact_ || !seen_) return;
    summary.min_text = with_two_decimals(min_);
    summary.max_text = with_two_decimals(max_);
    summary.range_text = with_two_decimals(max_ - min_);
  }

 private:
  static std::optional<mpq_class> exact_element(const Value& element) {
    if (is_exact_number(element)) return exact_to_rational(element);
    if (const auto* number = element.get_if<Value::Number>()) return exact_float(*number);
    if (const auto* quantity = element.get_if<Value::Quantity>()) return exact_float(quantity->amount);
    return std::nullopt;
  }
  // A float of radius 0 as the number it is, to all the bits of its midpoint (10^16 + 3 km).
  static std::optional<mpq_class> exact_float(const Value::Number& x) {
    if (x.inexact()) return std::nullopt;
    if (const PreciseMidpoint* precise = x.precise()) return rational_of_arf(arb_midref(precise->get()));
    if (std::isfinite(x.value())) return bigrat_from_double(x.value());
    return std::nullopt;
  }

  bool exact_ = true;
  bool seen_ = false;
  std::optional<std::string> unit_;
  mpq_class min_;
  mpq_class max_;
};

// The number an element of a numeric stream stands for in the stream's unit: its exact amount
// where the stream keeps one, else its double.
Value amount_of(const Stream::Numeric& numeric, uint64_t index) {
  return stream_exact_amount(numeric, index).value_or(Value::number(numeric.values[index]));
}

}  // namespace

wire::StreamSummaryDto stream_summary(const Stream& stream, const EngineConfig& settings) {
  wire::StreamSummaryDto summary;
  summary.length = stream_len(stream);
  if (summary.length == 0) return summary;
  std::vector<double> samples;
  samples.reserve(summary.length);
  ExactExtremes exact;
  const auto* numeric = stream.get_if<Stream::Numeric>();
  for (uint64_t i = 0; i < summary.length; ++i) {
    std::optional<Value> element = stream_element(stream, i);
    if (!element) continue;
    exact.add(numeric ? amount_of(*numeric, i) : *element);
    if (auto x = value_as_f64(*element); x && std::isfinite(*x)) samples.push_back(*x);
    if (!summary.unit) summary.unit = value_unit(*element);
    if (i == 0) summary.first_text = stream_element_text(stream, i, settings);
    if (i + 1 == summary.length) summary.last_text = stream_element_text(stream, i, settings);
  }
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  for (double x : samples) min = std::min(min, x), max = std::max(max, x);
  summary.min = std::isfinite(min) ? min : 0;
  summary.max = std::isfinite(max) ? max : 1;
  summary.preview = sketch(samples, summary.min, summary.max);
  exact.fill(summary);
  return summary;
}

}  // namespace kiv
