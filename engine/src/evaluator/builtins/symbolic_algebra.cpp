// The symbolic built-ins: differentiation, expansion, simplification, factoring and solving. Each
// reads its expression argument as written, never evaluated: with x bound to 3, diff(x^2) still
// differentiates x^2.

#include <cmath>
#include <string>

#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/poly/factor_command.h"
#include "kiv/engine/core/poly/solve_equation.h"
#include "kiv/engine/core/symbolic/differentiate.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/derivative_at_point.h"
#include "kiv/engine/evaluator/builtins/matrix_arguments.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

// diff and solve use this printed form directly as their variable name; the factor built-ins trim
// it first.
std::string source_of(const Expr& argument) {
  return format_expr(argument);
}

// The printed argument without white space at its ends, letter case kept.
std::string trimmed_source(const Expr& argument) {
  return std::string(unicode_trim(format_expr(argument)));
}

// For comparison with the domain words only. Variable names keep their case, so X and x stay
// different.
std::string lowered_word(const Expr& argument) {
  return unicode_lower(trimmed_source(argument));
}

// The expression argument as the algebra reads it, in `variable` when the built-in works in one.
std::string algebra_argument(const BuiltinCall& call, std::string_view variable = {}) {
  // The call must have at least one argument, since args[0] is read directly.
  return algebra_source(call.args[0], call.ev, variable);
}

Result<SymExpr> parsed_argument(const BuiltinCall& call, std::string_view variable = {}) {
  return parse_symbolic(algebra_argument(call, variable));
}

// A literal true or false written as the argument.
std::optional<bool> bool_literal(const Expr& argument) {
  // Looks at the syntax node without evaluating it, so a name bound to true does not count as a
  // flag.
  const auto* literal = argument.get_if<Expr::Literal>();
  if (!literal) return std::nullopt;
  const auto* flag = literal->value.get_if<Value::Bool>();
  if (!flag) return std::nullopt;
  return flag->value;
}

// Expects a lowered word. None means the word is no domain, which two-argument factor takes as a
// sign that it names the variable.
std::optional<FactorDomain> domain_word(const std::string& word) {
  if (word == "c" || word == "complex" || word == "true") return FactorDomain::Complex;
  if (word == "r" || word == "real") return FactorDomain::Real;
  if (word == "q" || word == "rational" || word == "false") return FactorDomain::Rational;
  return std::nullopt;
}

FactorDomain domain_of_flag(bool flag) {
  return flag ? FactorDomain::Complex : FactorDomain::Rational;
}

// The same variable goes to the reader of the argument and to the factoring, so the two cannot
// disagree about the unknown.
EvalResult factor_text(const BuiltinCall& call, const std::string& variable, FactorDomain domain) {
  KIV_TRY(std::string text,
          factor_polynomial(algebra_argument(call, variable), variable, domain, call.settings()));
  return Value::text(std::move(text));
}

// The domain is settled by the caller, so a second argument is always the variable, even c, r or
// q, which two-argument factor reads as domains.
EvalResult fixed_domain_factor(const BuiltinCall& call, FactorDomain domain) {
  if (call.count() < 1 || call.count() > 2) {
    const std::string name(call.name);
    return EvalError::message(name + " expects: " + name + "(poly, [var])");
  }
  const std::string variable = call.count() == 2 ? trimmed_source(call.args[1]) : "x";
  return factor_text(call, variable, domain);
}

// An empty list gives an empty text; "1" and "-1" give "1, -1".
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += ", ";
    out += text;
  }
  return out;
}

}  // namespace

EvalResult builtin_diff(const BuiltinCall& call) {
  if (call.count() < 1 || call.count() > 3)
    return EvalError::message("diff expects: diff(expr, [var], [at_val])");
  // The count is tested before args[1] is touched; with one argument the variable is x.
  const std::string variable = call.count() >= 2 ? source_of(call.args[1]) : "x";
  KIV_TRY(SymExpr expr, parsed_argument(call, variable));
  KIV_TRY(SymExpr derivative, differentiate(expr, variable));
  // Simplified once for both outcomes: printed when there is no third argument, otherwise
  // evaluated at the point that argument gives. For diff(x^2, x, 3) the derivative 2x is taken at
  // 3.
  const SymExpr simplified = simplify_expr(derivative);
  if (call.count() < 3) return Value::text(sym_display(simplified, 0, call.settings()));
  return derivative_value_at(call, simplified, variable);
}

// Works in no particular variable, so the argument is read with an empty one. Both parsing and
// expansion can fail, and either error is returned as it is.
EvalResult builtin_expand(const BuiltinCall& call) {
  KIV_TRY(SymExpr expr, parsed_argument(call));
  KIV_TRY(SymExpr expanded, expand_fully(expr));
  return Value::text(sym_display(expanded, 0, call.settings()));
}

EvalResult builtin_simplify(const BuiltinCall& call) {
  KIV_TRY(SymExpr expr, parsed_argument(call));
  return Value::text(sym_display(simplify_expr(expr), 0, call.settings()));
}

EvalResult builtin_factor(const BuiltinCall& call) {
  if (call.count() < 1 || call.count() > 3)
    return EvalError::message("factor expects: factor(poly, [var], [domain])");
  std::string variable = "x";
  // The domain from the settings holds unless an argument below replaces it.
  FactorDomain domain = call.settings().factor_domain;
  if (call.count() == 3) {
    variable = trimmed_source(call.args[1]);
    // With three arguments the places are fixed: the second is the variable and the third the
    // domain. A third argument that is neither a flag nor a known word leaves the domain of the
    // settings in force.
    if (std::optional<bool> flag = bool_literal(call.args[2])) {
      domain = domain_of_flag(*flag);
    } else if (std::optional<FactorDomain> word = domain_word(lowered_word(call.args[2]))) {
      domain = *word;
    }
  } else if (call.count() == 2) {
    // A lone second argument may be a domain or a variable, and the domain is tried first:
    // factor(p, real) factors in x over the reals, factor(p, y) in y over the domain of the
    // settings. To use c, r or q as the variable, give the domain as well.
    if (std::optional<bool> flag = bool_literal(call.args[1])) {
      domain = domain_of_flag(*flag);
    } else if (std::optional<FactorDomain> word = domain_word(lowered_word(call.args[1]))) {
      domain = *word;
    } else {
      variable = trimmed_source(call.args[1]);
    }
  }
  return factor_text(call, variable, domain);
}

EvalResult builtin_factor_rational(const BuiltinCall& call) {
  return fixed_domain_factor(call, FactorDomain::Rational);
}
EvalResult builtin_factor_real(const BuiltinCall& call) {
  return fixed_domain_factor(call, FactorDomain::Real);
}
EvalResult builtin_factor_complex(const BuiltinCall& call) {
  return fixed_domain_factor(call, FactorDomain::Complex);
}

// Whether an equation holds a number too large for a double (1e400): printed back it would read as a
// name, so the equation is refused as an overflow instead of failing on an unknown "inf".
bool has_non_finite_literal(const Expr& expr) {
  // Walks the tree and stops at the first hit. A literal is a leaf and counts only when it is a
  // Number; node kinds not tested here give false.
  if (const auto* literal = expr.get_if<Expr::Literal>()) {
    const auto* number = literal->value.get_if<Value::Number>();
    return number && !std::isfinite(number->value());
  }
  if (const auto* binary = expr.get_if<Expr::Binary>())
    return has_non_finite_literal(*binary->left) || has_non_finite_literal(*binary->right);
  if (const auto* unary = expr.get_if<Expr::Unary>()) return has_non_finite_literal(*unary->operand);
  if (const auto* equation = expr.get_if<Expr::Equation>())
    return has_non_finite_literal(*equation->left) || has_non_finite_literal(*equation->right);
  if (const auto* call = expr.get_if<Expr::Call>()) {
    // Arguments are searched too, so sin(1e400) inside an equation is found.
    for (const Expr& arg : call->args) {
      if (has_non_finite_literal(arg)) return true;
    }
  }
  return false;
}

namespace {

// The unknown of solve's equation when no variable is given: x, or the equation's one free name.
std::string solved_for(const Expr& equation, const Evaluator& ev) {
  // An expression without an equals sign has no two sides, so it is passed as both; its free names
  // are the same either way.
  if (const auto* sides = equation.get_if<Expr::Equation>()) {
    return equation_unknown(*sides->left, *sides->right, ev, SheetValues::Constants);
  }
  return equation_unknown(equation, equation, ev, SheetValues::Constants);
}

}  // namespace

EvalResult builtin_solve(const BuiltinCall& call) {
  if (call.count() < 1 || call.count() > 2) {
    return EvalError::message("solve expects: solve(equation, [var]) or solve(matrixA, matrixB)");
  }
  if (call.count() == 2) {
    // Two matrices make a linear system; any other pair (failures included) is an equation and
    // its variable.
    EvalResult a = call.arg(0);
    // Both arguments are evaluated before either is tested. A failure is dropped here, not
    // returned: in solve(x^2 = 4, x) an unbound x must not stop the equation from being solved.
    EvalResult b = call.arg(1);
    if (a.ok() && b.ok() && a->is<Value::Matrix>() && b->is<Value::Matrix>()) {
      return matrix_value(matrix_solve(a->as<Value::Matrix>(), b->as<Value::Matrix>()));
    }
  }
  // Has to come before algebra_argument turns the equation into text. The matrix case has already
  // returned by now.
  if (has_non_finite_literal(call.args[0])) return EvalError::Overflow{};
  // A variable given by the caller is used as printed; the search for a free name runs only for
  // the one-argument form.
  const std::string variable =
      call.count() == 2 ? source_of(call.args[1]) : solved_for(call.args[0], call.ev);
  KIV_TRY(std::vector<std::string> roots,
          solve_equation(algebra_argument(call, variable), variable, call.settings()));
  return Value::text(joined(roots));
}

}  // namespace kiv
