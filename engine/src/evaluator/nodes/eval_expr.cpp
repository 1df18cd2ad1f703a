/*
 * Turns one node of an expression tree into a value or an error by dispatching on its kind.
 * eval_expr charges a step, checks the stack and then visits the node with NodeEvaluator, whose
 * overloads pass it to the evaluation function for that kind. Handlers such as eval_equation come
 * back to eval_expr for their operands, so nested nodes meet the same checks. The Evaluator,
 * passed along by reference, carries the shared state, including the step budget and the plotting
 * flags.
 */
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/compound_nodes.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/evaluator/plots/plot_nodes.h"
#include "kiv/engine/evaluator/runtime/stack_headroom.h"
#include "kiv/engine/evaluator/sheet/aggregates.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

// One handler per kind of node.
struct NodeEvaluator {
  // The call operators are const, but that does not reach through a reference, so handlers can
  // still change the evaluator.
  Evaluator& ev;

  // There is no catch-all overload here, unlike in WalkedChildren, so a new kind of node needs its
  // own line.
  EvalResult operator()(const Expr::Literal& n) const { return n.value; }
  // Names, line references and "prev" can yield a plot that was made elsewhere, so these three go
  // through read_while_plotting.
  EvalResult operator()(const Expr::Identifier& n) const {
    return read_while_plotting(eval_identifier(n, ev));
  }
  EvalResult operator()(const Expr::LineRef& n) const { return read_while_plotting(eval_line_ref(n, ev)); }
  EvalResult operator()(const Expr::Prev&) const { return read_while_plotting(previous_line_value(ev)); }
  EvalResult operator()(const Expr::Today&) const { return eval_today(ev); }
  EvalResult operator()(const Expr::Now&) const { return eval_now(ev); }
  EvalResult operator()(const Expr::Tomorrow&) const { return eval_tomorrow(ev); }
  EvalResult operator()(const Expr::Yesterday&) const { return eval_yesterday(ev); }
  EvalResult operator()(const Expr::Binary& n) const { return eval_binary(n, ev); }
  EvalResult operator()(const Expr::Unary& n) const { return eval_unary(n, ev); }
  EvalResult operator()(const Expr::PercentOf& n) const { return eval_percent_of(n, ev); }
  EvalResult operator()(const Expr::AsPercentOf& n) const { return eval_as_percent_of(n, ev); }
  EvalResult operator()(const Expr::PercentChange& n) const { return eval_percent_change(n, ev); }
  EvalResult operator()(const Expr::Between& n) const { return eval_between(n, ev); }
  EvalResult operator()(const Expr::ConvertUnit& n) const { return eval_convert_zone(n, ev); }
  EvalResult operator()(const Expr::Timestamp& n) const { return eval_timestamp(n, ev); }
  EvalResult operator()(const Expr::DateOf& n) const { return eval_date_of(n, ev); }
  EvalResult operator()(const Expr::ConvertFormat& n) const { return eval_convert_format(n, ev); }
  EvalResult operator()(const Expr::Call& n) const { return eval_call(n.name, n.args, ev); }
  EvalResult operator()(const Expr::FunctionDef& n) const { return eval_function_def(n, ev); }
  EvalResult operator()(const Expr::Aggregate& n) const { return eval_aggregate_line(n, ev); }
  EvalResult operator()(const Expr::Assign& n) const { return eval_assign(n, ev); }
  EvalResult operator()(const Expr::Plot& n) const { return eval_plot(n, ev); }
  EvalResult operator()(const Expr::Plot3d& n) const { return eval_plot3d(n, ev); }
  EvalResult operator()(const Expr::MatrixLiteral& n) const { return eval_matrix_literal(n, ev); }
  EvalResult operator()(const Expr::Index& n) const { return eval_index(n, ev); }
  EvalResult operator()(const Expr::Equation& n) const { return eval_equation(n, ev); }
  EvalResult operator()(const Expr::Dice& n) const { return eval_dice(n, ev); }
  EvalResult operator()(const Expr::CoinFlip& n) const { return eval_coin_flip(n, ev); }
  EvalResult operator()(const Expr::Conditional& n) const { return eval_conditional(n, ev); }
  EvalResult operator()(const Expr::Piecewise& n) const { return eval_piecewise(n, ev); }
  EvalResult operator()(const Expr::PiecewiseArm& n) const { return eval_piecewise_arm(n, ev); }
  EvalResult operator()(const Expr::Recurrence& n) const { return eval_recurrence(n, ev); }
  // eval_expr takes "prior" out before it visits, so this overload only completes the set;
  // reaching it means the node was dispatched some other way.
  EvalResult operator()(const Expr::Prior&) const { throw EnginePanic("prior is evaluated by the frame"); }
  EvalResult operator()(const Expr::Field& n) const { return eval_field(n, ev); }
  EvalResult operator()(const Expr::RecordLiteral& n) const { return eval_record_literal(n, ev); }
  // A recurrence still incomplete gives an empty value rather than an error, as comments and empty
  // statements do.
  EvalResult operator()(const Expr::IncompleteRecurrence&) const { return Value(Value::Empty{}); }
  EvalResult operator()(const Expr::TextLiteral& n) const { return Value::text(n.text); }
  EvalResult operator()(const Expr::Comment&) const { return Value(Value::Empty{}); }
  EvalResult operator()(const Expr::EmptyStatement&) const { return Value(Value::Empty{}); }

  // A plot read by name or reference while a plot samples ("p = plot x", then "plot p + 1") is a
  // plot of a plot, which the outer plot refuses.
  EvalResult read_while_plotting(EvalResult value) const {
    // ok() is tested first because only a successful result has a value to inspect. The flag is
    // raised here and not lowered, and the value passes through unchanged.
    if (ev.plotting && value.ok() && (value->is<Value::Plot>() || value->is<Value::Plot3d>()))
      ev.plot_in_plot = true;
    return value;
  }
};

}  // namespace

EvalResult eval_expr(const Expr& node, Evaluator& ev) {
  // A fallback replaces this pointer instead of starting a nested call, so a chain of "prior"
  // fallbacks stays in one stack frame.
  const Expr* current = &node;
  for (;;) {
    // Charged on each turn, before the literal shortcut: a "prior" that falls back to a literal
    // costs two steps, one for each node.
    if (!step_budget_take(ev)) return step_budget_refusal(ev);
    // A literal is only copied, in the frame its parent's check left room for: most nodes are
    // literals, and they skip the check and the dispatch.
    if (const auto* literal = current->get_if<Expr::Literal>()) return NodeEvaluator{ev}(*literal);
    // This has to precede eval_prior and the visit, which need more stack; an overflow could not
    // be turned into an error result afterwards.
    if (stack_nearly_exhausted()) return nested_too_deeply_to_evaluate();
    const auto* prior = current->get_if<Expr::Prior>();
    if (!prior) return current->visit(NodeEvaluator{ev});
    // "prior" may hand over to its fallback, which pays its own step like any other node.
    PriorOutcome outcome = eval_prior(*prior, ev);
    // A result that is present may itself hold an error. The test asks whether eval_prior has
    // answered, not whether it succeeded.
    if (outcome.result) return std::move(*outcome.result);
    // Read only when there is no result, and the next turn dereferences it, so eval_prior must
    // then have set it.
    current = outcome.fallback;
  }
}

}  // namespace kiv
