#include "kiv/engine/evaluator/nodes/constant_tree.h"

#include <cmath>
#include <string>
#include <vector>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/evaluator/builtins/builtin_call.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/float_ball_tree.h"

namespace kiv {
namespace {

// Past this depth a line is left to its floats: the walk below recurses.
constexpr int kDeepestConstantTree = 200;
// The most nodes a float bound to a name keeps of its tree: names bound from names ("b = a + a",
// "c = b + b") would otherwise double it at every line.
constexpr size_t kLargestBoundTree = 256;

using Tree = std::optional<SymExpr>;

SymExpr node(SymKind kind, SymExpr a, SymExpr b) {
  return SymExpr::binary(kind, std::move(a), std::move(b));
}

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
  // A typed float stands for the decimal it shows.
  const auto* x = v.get_if<Value::Number>();
  if (!x || x->inexact() || x->is_wide() || !std::isfinite(x->value())) return std::nullopt;
  std::optional<mpq_class> decimal = parse_exact_decimal(shortest_double_text(std::fabs(x->value())));
  if (!decimal) return SymExpr::number(x->value());
  return SymExpr::rational(x->value() < 0 ? mpq_class(-*decimal) : *decimal);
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
  return std::nullopt;
}

Tree identifier_tree(const std::string& name, const Evaluator& ev) {
  if (const Value* bound = scope_get(ev, name)) return bound_tree(*bound);
  if (name == "pi" || name == "\u03c0") return pi_tree();
  if (name == "e") return SymExpr::var("e");
  if (name == "tau") return node(SymKind::Mul, SymExpr::integer(2), pi_tree());
  if (is_imaginary_unit_name(name)) return SymExpr::var("i");
  return std::nullopt;
}

Tree tree_of(const Expr& expr, const Evaluator& ev, int depth);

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
Tree angle_tree(const Expr& arg, const Evaluator& ev, int depth) {
  std::optional<bool> degrees;
  Tree x;
  if (const auto* product = arg.get_if<Expr::Binary>(); product && product->op == BinaryOp::Mul) {
    degrees = degrees_unit(*product->right);
    if (degrees && product->right->as<Expr::Literal>().value.as<Value::Quantity>().amount.value() != 1)
      return std::nullopt;
    if (degrees) x = tree_of(*product->left, ev, depth);
  }
  if (!degrees) {
    if (const std::optional<bool> unit = degrees_unit(arg)) {
      degrees = unit;
      x = literal_tree(Value::number(arg.as<Expr::Literal>().value.as<Value::Quantity>().amount.value()));
    }
  }
  if (!degrees) {
    x = tree_of(arg, ev, depth);
    if (!x) return std::nullopt;
    // A complex argument is in radians whatever the angle unit, as complex results are.
    if (contains_imaginary_unit(*x)) return x;
    // Without a unit, an angle that names π is read in radians, as the trigonometric functions do.
    if (contains_variable(*x, "pi") || angle_unit_is_radians(ev.settings)) {
      degrees = false;
    } else if (angle_unit_is_degrees(ev.settings)) {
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

Tree call_tree(const Expr::Call& call, const Evaluator& ev, int depth) {
  if (call.args.size() != 1 || scope_get_function(ev, call.name) || scope_get(ev, call.name))
    return std::nullopt;
  const std::string& name = call.name;
  if (name == "sin" || name == "cos" || name == "tan") {
    Tree angle = angle_tree(call.args[0], ev, depth);
    if (!angle) return std::nullopt;
    const SymKind kind = name == "sin" ? SymKind::Sin : name == "cos" ? SymKind::Cos : SymKind::Tan;
    return SymExpr::unary(kind, std::move(*angle));
  }
  Tree x = tree_of(call.args[0], ev, depth);
  if (!x) return std::nullopt;
  if (const std::optional<RoundingRule> rule = whole_number_rule(name)) return whole_number_tree(*x, *rule);
  if (name == "exp") return SymExpr::unary(SymKind::Exp, std::move(*x));
  if (name == "ln") return SymExpr::unary(SymKind::Ln, std::move(*x));
  if (name == "sqrt") return SymExpr::unary(SymKind::Sqrt, std::move(*x));
  if (name == "log")
    return node(SymKind::Div, SymExpr::unary(SymKind::Ln, std::move(*x)),
                SymExpr::unary(SymKind::Ln, SymExpr::integer(10)));
  if (name == "sinh" || name == "cosh") {
    SymExpr up = SymExpr::unary(SymKind::Exp, *x);
    SymExpr down = SymExpr::unary(SymKind::Exp, SymExpr::unary(SymKind::Neg, std::move(*x)));
    const SymKind kind = name == "sinh" ? SymKind::Sub : SymKind::Add;
    return node(SymKind::Div, node(kind, std::move(up), std::move(down)), SymExpr::integer(2));
  }
  return std::nullopt;
}

// x mod y, the remainder on the side of x, as x - y·n for n the whole quotient toward zero, settled
// at as many bits as it takes: (exp(40)·10^30) mod 7.
Tree remainder_tree(SymExpr x, SymExpr y) {
  Tree quotient = whole_number_tree(node(SymKind::Div, x, y), RoundingRule::Trunc);
  if (!quotient) return std::nullopt;
  return node(SymKind::Sub, std::move(x), node(SymKind::Mul, std::move(y), std::move(*quotient)));
}

Tree binary_tree(const Expr::Binary& b, const Evaluator& ev, int depth) {
  SymKind kind;
  switch (b.op) {
    case BinaryOp::Add: kind = SymKind::Add; break;
    case BinaryOp::Sub: kind = SymKind::Sub; break;
    case BinaryOp::Mul: kind = SymKind::Mul; break;
    case BinaryOp::Div: kind = SymKind::Div; break;
    case BinaryOp::Pow: kind = SymKind::Pow; break;
    case BinaryOp::Mod: kind = SymKind::Sub; break;
    default: return std::nullopt;
  }
  Tree left = tree_of(*b.left, ev, depth);
  if (!left) return std::nullopt;
  Tree right = tree_of(*b.right, ev, depth);
  if (!right) return std::nullopt;
  if (b.op == BinaryOp::Mod) return remainder_tree(std::move(*left), std::move(*right));
  return node(kind, std::move(*left), std::move(*right));
}

Tree tree_of(const Expr& expr, const Evaluator& ev, int depth) {
  if (++depth > kDeepestConstantTree) return std::nullopt;
  if (const auto* literal = expr.get_if<Expr::Literal>()) return literal_tree(literal->value);
  if (const auto* name = expr.get_if<Expr::Identifier>()) return identifier_tree(name->name, ev);
  if (const auto* call = expr.get_if<Expr::Call>()) return call_tree(*call, ev, depth);
  if (const auto* b = expr.get_if<Expr::Binary>()) return binary_tree(*b, ev, depth);
  if (const auto* u = expr.get_if<Expr::Unary>()) {
    if (u->op != UnaryOp::Neg && u->op != UnaryOp::Plus) return std::nullopt;
    Tree x = tree_of(*u->operand, ev, depth);
    if (!x || u->op == UnaryOp::Plus) return x;
    return SymExpr::unary(SymKind::Neg, std::move(*x));
  }
  return std::nullopt;
}

}  // namespace

std::optional<SymExpr> constant_tree_of(const Expr& expr, const Evaluator& ev) {
  return tree_of(expr, ev, 0);
}

std::optional<SymExpr> angle_tree_of(const Expr& arg, const Evaluator& ev) {
  return angle_tree(arg, ev, 0);
}

namespace {

// Whether the tree has at most `most` nodes, counted down in `most` until it runs out.
bool tree_within(const SymExpr& e, size_t& most) {
  if (most == 0) return false;
  --most;
  if (e.is_binary()) return tree_within(e.left(), most) && tree_within(e.right(), most);
  return !e.is_unary() || tree_within(e.arg(), most);
}

}  // namespace

void keep_constant_tree(Value& value, const Expr& expr, const Evaluator& ev) {
  auto* x = value.get_if<Value::Number>();
  if (!x || !x->inexact() || std::isnan(x->value()) || float_ball_tree(*x)) return;
  std::optional<SymExpr> tree = constant_tree_of(expr, ev);
  size_t most = kLargestBoundTree;
  if (tree && tree_within(*tree, most)) *x = float_ball_with_tree(*x, std::move(*tree));
}

}  // namespace kiv
