#include "kiv/engine/evaluator/nodes/constant_tree.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/evaluator/builtins/builtin_call.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/amount_tree.h"
#include "kiv/engine/evaluator/nodes/complex_value_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree_walk.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/nodes/function_bodies.h"
#include "kiv/engine/evaluator/sheet/aggregates.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/model/float_ball_arb.h"
#include "kiv/engine/model/float_ball_tree.h"
#include "kiv/engine/model/unicode.h"

namespace kiv::tree_walk {
namespace {

SymExpr pi_tree() {
  return SymExpr::var("pi");
}

// A number written with the imaginary unit ("4i") names nothing else.
bool names_only_imaginary_unit(const SymExpr& e) {
  std::vector<std::string> names;
  sym_variables(e, names);
  for (const std::string& name : names) {
    if (!is_imaginary_unit_name(name)) return false;
  }
  return true;
}

Tree literal_tree(const Value& v) {
  if (const auto* s = v.get_if<Value::Symbolic>()) {
    if (names_only_imaginary_unit(*s)) return *s;
    return std::nullopt;
  }
  if (const auto* n = v.get_if<Value::BigInteger>()) return SymExpr::rational(mpq_class(n->value()));
  if (const auto* q = v.get_if<Value::BigRational>()) return SymExpr::rational(q->value());
  const auto* x = v.get_if<Value::Number>();
  return x ? exact_float_tree(*x) : std::nullopt;
}

// A symbolic value that names only e, π and the imaginary unit is a constant.
bool names_only_constants(const SymExpr& e) {
  std::vector<std::string> names;
  sym_variables(e, names);
  for (const std::string& name : names) {
    if (name != "e" && !is_pi_name(name) && !is_imaginary_unit_name(name)) return false;
  }
  return true;
}

}  // namespace

// The constant a bound value stands for: an exact number, a symbolic constant, or a float bound from
// a constant, which keeps its tree. None for any other value (a random draw, the clock, a control).
Tree bound_tree(const Value& v) {
  if (const auto* x = v.get_if<Value::Number>()) {
    const SymExpr* tree = float_ball_tree(*x);
    return tree ? Tree(*tree) : std::nullopt;
  }
  if (const auto* n = v.get_if<Value::BigInteger>()) return SymExpr::rational(mpq_class(n->value()));
  if (const auto* q = v.get_if<Value::BigRational>()) return SymExpr::rational(q->value());
  if (const auto* s = v.get_if<Value::Symbolic>(); s && names_only_constants(*s)) return *s;
  if (const auto* z = v.get_if<Value::Complex>()) return complex_value_tree(*z);
  return std::nullopt;
}

namespace {

bool same_name_in_any_case(std::string_view a, std::string_view b) {
  return a == b || unicode_lower(a) == unicode_lower(b);
}

// Whether a running call binds the name in some spelling: its binding in the scope is the call's.
bool bound_by_running_call(const Evaluator& ev, std::string_view name) {
  for (const CallFrame* frame = ev.call_frame; frame; frame = frame->caller) {
    for (const std::string& param : *frame->params) {
      if (same_name_in_any_case(param, name)) return true;
    }
  }
  return false;
}

}  // namespace

// The tree a parameter stands for, as the innermost binding of its spelling in the walk: a tree the
// walk holds, or the argument of a running call read where that call was made. `found`: the name
// is answered so, or none is to be looked for in the scope (the walk's parameter in another case,
// which the call would have hidden its binding beneath, or a name a call the walk stands outside of
// binds).
Tree parameter_tree(const TreeWalk& w, std::string_view name, int depth, bool& found) {
  found = true;
  if (w.params) {
    for (const auto& [param, tree] : *w.params) {
      if (same_name_in_any_case(param, name)) return param == name ? Tree(tree) : std::nullopt;
    }
  }
  for (const CallFrame* frame = w.frame; frame; frame = frame->caller) {
    for (size_t k = 0; k < frame->params->size() && k < frame->args->size(); ++k) {
      if ((*frame->params)[k] == name)
        return tree_of((*frame->args)[k], TreeWalk{w.ev, w.visits_left, nullptr, frame->caller}, depth);
    }
  }
  // The scope holds what the line's own calls bound, which an argument read where a caller made it
  // does not see.
  found = w.frame != w.ev.call_frame && bound_by_running_call(w.ev, name);
  return std::nullopt;
}

namespace {

Tree identifier_tree(const std::string& name, const TreeWalk& w, int depth) {
  bool parameter = false;
  if (Tree param = parameter_tree(w, name, depth, parameter); parameter) return param;
  if (const Value* bound = scope_get(w.ev, name)) return bound_tree(*bound);
  if (name == "pi" || name == "\u03c0") return pi_tree();
  if (name == "e") return SymExpr::var("e");
  if (name == "tau") return node(SymKind::Mul, SymExpr::integer(2), pi_tree());
  if (is_imaginary_unit_name(name)) return SymExpr::var("i");
  // Unbound, an aggregate's word is the aggregate of the lines above.
  const std::optional<AggregateKind> aggregate = aggregate_word(name);
  return aggregate ? lines_aggregate_tree(*aggregate, std::nullopt, w) : std::nullopt;
}

// The angle unit a literal amount names ("rad", "deg", "°"); none for another literal.
std::optional<bool> degrees_unit(const Expr& expr) {
  const auto* literal = expr.get_if<Expr::Literal>();
  const auto* amount = literal ? literal->value.get_if<Value::Quantity>() : nullptr;
  if (!amount || amount->amount.is_wide()) return std::nullopt;
  if (amount->unit == "rad") return false;
  if (amount->unit == "deg" || amount->unit == "\u00b0") return true;
  return std::nullopt;
}

// An angle in radians: an argument in the angle unit, or one written with "rad" or "deg" ("pi rad"
// is π times an amount of one radian).
Tree angle_tree(const Expr& arg, const TreeWalk& w, int depth) {
  std::optional<bool> degrees;
  Tree x;
  if (const auto* product = arg.get_if<Expr::Binary>(); product && product->op == BinaryOp::Mul) {
    degrees = degrees_unit(*product->right);
    if (degrees && product->right->as<Expr::Literal>().value.as<Value::Quantity>().amount.value() != 1)
      return std::nullopt;
    if (degrees) x = tree_of(*product->left, w, depth);
  }
  if (!degrees) {
    if (const std::optional<bool> unit = degrees_unit(arg)) {
      degrees = unit;
      x = literal_tree(Value::number(arg.as<Expr::Literal>().value.as<Value::Quantity>().amount.value()));
    }
  }
  if (!degrees) {
    x = tree_of(arg, w, depth);
    if (!x) return std::nullopt;
    // A complex argument is in radians whatever the angle unit, as complex results are.
    if (contains_imaginary_unit(*x)) return x;
    // Without a unit, an angle that names π is read in radians, as the trigonometric functions do.
    if (contains_variable(*x, "pi") || angle_unit_is_radians(w.ev.settings)) {
      degrees = false;
    } else if (angle_unit_is_degrees(w.ev.settings)) {
      degrees = true;
    }
  }
  if (!x || !degrees) return std::nullopt;
  if (!*degrees) return x;
  return node(SymKind::Div, node(SymKind::Mul, std::move(*x), pi_tree()), SymExpr::integer(180));
}

// The rule by which floor, ceil, trunc and round make a whole number; none for another name.
std::optional<RoundingRule> whole_number_rule(const std::string& name) {
  if (name == "floor") return RoundingRule::Floor;
  if (name == "ceil") return RoundingRule::Ceil;
  if (name == "trunc") return RoundingRule::Trunc;
  if (name == "round") return RoundingRule::HalfUp;
  return std::nullopt;
}

// Whether the tree holds a float, which its ball knows only to a unit in its last place: no bits
// narrow it enough to tell a whole number it lies next to.
bool holds_float(const SymExpr& e) {
  if (e.is_binary()) return holds_float(e.left()) || holds_float(e.right());
  if (e.is_unary()) return holds_float(e.arg());
  return e.kind() == SymKind::Float;
}

// The whole number a tree rounds to, settled at as many bits as it takes, as the rounding functions
// settle it: b - floor(b) for b = exp(40)·10^80.
Tree whole_number_tree(const SymExpr& x, RoundingRule rule) {
  if (holds_float(x)) return std::nullopt;
  std::optional<mpz_class> whole = sym_ball_whole(x, rule);
  if (!whole) return std::nullopt;
  return SymExpr::rational(mpq_class(*whole));
}

// A call of a user function, as its body read where the line calls it with each parameter standing
// for its argument's tree, as the call binds them: f(exp(40)) for "f(t) = t·10^40 - …". A call in a
// body the walk reads, or in an argument of a running call, is left to its floats: the body it reads
// depends on the names bound while that call runs.
Tree user_call_tree(const Expr::Call& call, const UserFunction& function, const TreeWalk& w, int depth) {
  if (w.params || w.frame != w.ev.call_frame || call.args.size() != function.params.size())
    return std::nullopt;
  const std::shared_ptr<const Expr> body = body_read_at_call(function, w.ev);
  if (!body) return std::nullopt;
  ParameterTrees params;
  params.reserve(call.args.size());
  for (size_t k = 0; k < call.args.size(); ++k) {
    Tree arg = tree_of(call.args[k], w, depth);
    if (!arg) return std::nullopt;
    params.emplace_back(function.params[k], std::move(*arg));
  }
  return tree_of(*body, TreeWalk{w.ev, w.visits_left, &params, w.frame}, depth);
}

Tree call_tree(const Expr::Call& call, const TreeWalk& w, int depth) {
  if (const UserFunction* function = scope_get_function(w.ev, call.name))
    return user_call_tree(call, *function, w, depth);
  bool parameter = false;
  parameter_tree(w, call.name, depth, parameter);
  if (parameter || scope_get(w.ev, call.name)) return std::nullopt;
  if (call.args.size() != 1) return arguments_aggregate_tree(call, w, depth);
  const std::string& name = call.name;
  if (name == "sin" || name == "cos" || name == "tan") {
    Tree angle = angle_tree(call.args[0], w, depth);
    if (!angle) return std::nullopt;
    const SymKind kind = name == "sin" ? SymKind::Sin : name == "cos" ? SymKind::Cos : SymKind::Tan;
    return SymExpr::unary(kind, std::move(*angle));
  }
  Tree x = tree_of(call.args[0], w, depth);
  if (!x) return std::nullopt;
  if (const std::optional<RoundingRule> rule = whole_number_rule(name)) return whole_number_tree(*x, *rule);
  if (name == "exp") return SymExpr::unary(SymKind::Exp, std::move(*x));
  if (name == "ln") return SymExpr::unary(SymKind::Ln, std::move(*x));
  if (name == "sqrt") return SymExpr::unary(SymKind::Sqrt, std::move(*x));
  if (name == "log" || name == "log2")
    return node(SymKind::Div, SymExpr::unary(SymKind::Ln, std::move(*x)),
                SymExpr::unary(SymKind::Ln, SymExpr::integer(name == "log" ? 10 : 2)));
  if (name == "sinh" || name == "cosh") {
    SymExpr up = SymExpr::unary(SymKind::Exp, *x);
    SymExpr down = SymExpr::unary(SymKind::Exp, SymExpr::unary(SymKind::Neg, std::move(*x)));
    const SymKind kind = name == "sinh" ? SymKind::Sub : SymKind::Add;
    return node(SymKind::Div, node(kind, std::move(up), std::move(down)), SymExpr::integer(2));
  }
  return arguments_aggregate_tree(call, w, depth);
}

// x mod y, the remainder on the side of x, as x - y·n for n the whole quotient toward zero, settled
// at as many bits as it takes: (exp(40)·10^30) mod 7.
Tree remainder_tree(SymExpr x, SymExpr y) {
  Tree quotient = whole_number_tree(node(SymKind::Div, x, y), RoundingRule::Trunc);
  if (!quotient) return std::nullopt;
  return node(SymKind::Sub, std::move(x), node(SymKind::Mul, std::move(y), std::move(*quotient)));
}

Tree binary_tree(const Expr::Binary& b, const TreeWalk& w, int depth) {
  const std::optional<SymKind> kind = b.op == BinaryOp::Mod ? SymKind::Sub : arithmetic_node_kind(b.op);
  if (!kind) return std::nullopt;
  Tree left = tree_of(*b.left, w, depth);
  if (!left) return b.op == BinaryOp::Mul ? number_by_share_tree(b, std::nullopt, w, depth) : std::nullopt;
  Tree right = tree_of(*b.right, w, depth);
  if (!right)
    return b.op == BinaryOp::Mod || b.op == BinaryOp::Pow
               ? std::nullopt
               : number_by_share_tree(b, std::move(left), w, depth);
  if (b.op == BinaryOp::Mod) return remainder_tree(std::move(*left), std::move(*right));
  return node(*kind, std::move(*left), std::move(*right));
}

// Whether no line between the entry's and the one being evaluated could have bound a name: each
// is blank, a comment or a line that failed without assigning.
bool nothing_bound_since(const LineEntry& entry, const Evaluator& ev) {
  // The entries hold every line above the one being evaluated, each at its place.
  if (ev.line_number != ev.lines.size() + 1) return false;
  const size_t index = ev.lines.index_of(entry);
  // The line reads every entry from that one on: an edit of any of them evaluates it anew.
  note_lines_from(ev, static_cast<uint64_t>(index));
  for (size_t k = index + 1; k < ev.lines.size(); ++k) {
    const LineEntry& after = ev.lines[k];
    if (after.value || after.failed_assignment) return false;
  }
  return true;
}

}  // namespace

// For an unsure float of a line that assigned nothing, where no line since could have bound a name
// and no call is running, the line's statement is read and walked again, as the same names mean the
// same there. Its ball must meet the float's.
Tree entry_tree(const LineEntry* entry, const TreeWalk& w, int depth) {
  if (!entry || w.line_above) return std::nullopt;
  if (Tree kept = bound_tree(*entry->value)) return kept;
  const auto* x = entry->value->get_if<Value::Number>();
  if (!x || !x->inexact() || w.params || w.ev.call_frame || !nothing_bound_since(*entry, w.ev))
    return std::nullopt;
  const std::optional<Expr> statement = parse_like_a_line(entry->text, w.ev, {});
  if (!statement || statement->is<Expr::Assign>()) return std::nullopt;
  Tree tree = tree_of(*statement, TreeWalk{w.ev, w.visits_left, nullptr, nullptr, true}, depth);
  if (!tree || !tree_meets_float(*tree, *x)) return std::nullopt;
  return tree;
}

Tree tree_of(const Expr& expr, const TreeWalk& w, int depth) {
  if (++depth > kDeepestConstantTree || *w.visits_left == 0) return std::nullopt;
  --*w.visits_left;
  if (const auto* literal = expr.get_if<Expr::Literal>()) return literal_tree(literal->value);
  if (const auto* name = expr.get_if<Expr::Identifier>()) return identifier_tree(name->name, w, depth);
  if (const auto* ref = expr.get_if<Expr::LineRef>()) return entry_tree(line_ref_entry(*ref, w.ev), w, depth);
  if (expr.is<Expr::Prev>()) return entry_tree(previous_line_entry(w.ev), w, depth);
  if (const auto* aggregate = expr.get_if<Expr::Aggregate>())
    return lines_aggregate_tree(aggregate->kind, aggregate->count, w);
  if (const auto* of = expr.get_if<Expr::PercentOf>()) return percent_of_tree(*of, w, depth);
  if (const auto* call = expr.get_if<Expr::Call>()) return call_tree(*call, w, depth);
  if (const auto* b = expr.get_if<Expr::Binary>()) return binary_tree(*b, w, depth);
  if (const auto* u = expr.get_if<Expr::Unary>()) {
    if (u->op != UnaryOp::Neg && u->op != UnaryOp::Plus) return std::nullopt;
    Tree x = tree_of(*u->operand, w, depth);
    if (!x || u->op == UnaryOp::Plus) return x;
    return SymExpr::unary(SymKind::Neg, std::move(*x));
  }
  return std::nullopt;
}

}  // namespace kiv::tree_walk

namespace kiv {

std::optional<SymKind> arithmetic_node_kind(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return SymKind::Add;
    case BinaryOp::Sub: return SymKind::Sub;
    case BinaryOp::Mul: return SymKind::Mul;
    case BinaryOp::Div: return SymKind::Div;
    case BinaryOp::Pow: return SymKind::Pow;
    default: return std::nullopt;
  }
}

bool tree_meets_float(const SymExpr& tree, const Value::Number& x) {
  const std::optional<Value::Number> computed = sym_ball_number(tree);
  if (!computed) return false;
  Ball a;
  Ball b;
  arb_of_float_ball(a.get(), *computed);
  arb_of_float_ball(b.get(), x);
  return arb_overlaps(a.get(), b.get()) != 0;
}

std::optional<SymExpr> exact_float_tree(const Value::Number& x) {
  if (x.inexact() || x.is_wide() || !std::isfinite(x.value())) return std::nullopt;
  if (const PreciseMidpoint* precise = x.precise()) {
    std::optional<mpq_class> exact = rational_of_arf(arb_midref(precise->get()));
    return exact ? std::optional(SymExpr::rational(*exact)) : std::nullopt;
  }
  // A typed float stands for the decimal it shows.
  std::optional<mpq_class> decimal = parse_exact_decimal(shortest_double_text(std::fabs(x.value())));
  if (!decimal) return SymExpr::number(x.value());
  return SymExpr::rational(x.value() < 0 ? mpq_class(-*decimal) : *decimal);
}

std::optional<SymExpr> constant_tree_of(const Expr& expr, const Evaluator& ev) {
  size_t visits_left = tree_walk::kMostTreeVisits;
  return tree_walk::tree_of(expr, tree_walk::TreeWalk{ev, &visits_left, nullptr, ev.call_frame}, 0);
}

std::optional<SymExpr> percentage_tree_of(const Expr& expr, const Evaluator& ev) {
  size_t visits_left = tree_walk::kMostTreeVisits;
  return tree_walk::percentage_tree(expr, tree_walk::TreeWalk{ev, &visits_left, nullptr, ev.call_frame}, 0);
}

std::optional<SymExpr> angle_tree_of(const Expr& arg, const Evaluator& ev) {
  size_t visits_left = tree_walk::kMostTreeVisits;
  return tree_walk::angle_tree(arg, tree_walk::TreeWalk{ev, &visits_left, nullptr, ev.call_frame}, 0);
}

namespace {

// The most nodes a float bound to a name keeps of its tree: names bound from names ("b = a + a",
// "c = b + b") would otherwise double it at every line.
constexpr size_t kLargestBoundTree = 256;

// Whether the tree has at most `most` nodes, counted down in `most` until it runs out.
bool tree_within(const SymExpr& e, size_t& most) {
  if (most == 0) return false;
  --most;
  if (e.is_binary()) return tree_within(e.left(), most) && tree_within(e.right(), most);
  return !e.is_unary() || tree_within(e.arg(), most);
}

// An unsure float that keeps no tree yet.
bool float_without_tree(const Value::Number& x) {
  return x.inexact() && !std::isnan(x.value()) && !float_ball_tree(x);
}

}  // namespace

void keep_constant_tree(Value& value, const Expr& expr, const Evaluator& ev) {
  if (value.is<Value::Quantity>()) {
    keep_amount_tree(value, expr, ev);
    return;
  }
  if (auto* p = value.get_if<Value::Percentage>(); p && !p->exact && float_without_tree(p->value)) {
    if (std::optional<SymExpr> tree = percentage_tree_of(expr, ev)) keep_tree(p->value, std::move(*tree));
    return;
  }
  if (auto* z = value.get_if<Value::Complex>(); z && z->inexact()) {
    if (std::optional<SymExpr> tree = constant_tree_of(expr, ev)) keep_complex_tree(*z, *tree);
    return;
  }
  auto* x = value.get_if<Value::Number>();
  if (!x || !float_without_tree(*x)) return;
  if (std::optional<SymExpr> tree = constant_tree_of(expr, ev)) keep_tree(*x, std::move(*tree));
}

void keep_tree(Value::Number& x, SymExpr tree) {
  size_t most = kLargestBoundTree;
  if (float_without_tree(x) && tree_within(tree, most)) x = float_ball_with_tree(x, std::move(tree));
}

}  // namespace kiv
