#pragma once

// The evaluation of each kind of node, called by the dispatch in eval_expr.cpp.

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The node a box holds; parsed trees always fill the boxes that evaluation reads.
const Expr& child_of(const Box<Expr>& box);

EvalResult eval_identifier(const Expr::Identifier& node, Evaluator& ev);
// The constant or truth word a name stands for when no variable has it (pi, e, i, tau, yes…).
std::optional<Value> builtin_constant(std::string_view name);
EvalResult eval_line_ref(const Expr::LineRef& node, const Evaluator& ev);
// The entry of the line a reference names, where it stands; none where the line has no value.
const LineEntry* line_ref_entry(const Expr::LineRef& node, const Evaluator& ev);
// An aggregate line ("total", "sum 3").
EvalResult eval_aggregate_line(const Expr::Aggregate& node, Evaluator& ev);
EvalResult eval_binary(const Expr::Binary& node, Evaluator& ev);
EvalResult eval_function_def(const Expr::FunctionDef& node, Evaluator& ev);
EvalResult eval_assign(const Expr::Assign& node, Evaluator& ev);
EvalResult eval_call(const std::string& name, const std::vector<Expr>& args, Evaluator& ev);

// One reading of the context's clock (the system clock when it has none).
ClockReading read_clock(Evaluator& ev);

// Date words, read from the context's clock in the machine's local zone.
EvalResult eval_today(Evaluator& ev);
EvalResult eval_now(Evaluator& ev);
EvalResult eval_tomorrow(Evaluator& ev);
EvalResult eval_yesterday(Evaluator& ev);

// Spans between dates, zone conversions of dates and times, timestamps and the dates of timestamps.
EvalResult eval_between(const Expr::Between& node, Evaluator& ev);
EvalResult eval_convert_zone(const Expr::ConvertUnit& node, Evaluator& ev);
EvalResult eval_timestamp(const Expr::Timestamp& node, Evaluator& ev);
EvalResult eval_date_of(const Expr::DateOf& node, Evaluator& ev);

// "prior" when the context holds a previous recurrence value. Without one, a node with a fallback
// answers `fallback` (the caller evaluates it in the same frame) and one without fails.
struct PriorOutcome {
  std::optional<EvalResult> result;
  const Expr* fallback = nullptr;
};
PriorOutcome eval_prior(const Expr::Prior& node, const Evaluator& ev);

EvalResult eval_recurrence(const Expr::Recurrence& node, Evaluator& ev);

EvalResult eval_equation(const Expr::Equation& node, Evaluator& ev);
EvalResult eval_conditional(const Expr::Conditional& node, Evaluator& ev);
EvalResult eval_piecewise(const Expr::Piecewise& node, Evaluator& ev);
EvalResult eval_piecewise_arm(const Expr::PiecewiseArm& node, Evaluator& ev);

// Dice and coins: roll or flip once per line, then show the line's roll or side again (chance_nodes.cpp).
EvalResult eval_dice(const Expr::Dice& node, Evaluator& ev);
EvalResult eval_coin_flip(const Expr::CoinFlip& node, Evaluator& ev);

// "x in hex", "x in frac", "5 km in mi": number formats, units, currencies and angles.
EvalResult eval_convert_format(const Expr::ConvertFormat& node, Evaluator& ev);

}  // namespace kiv
