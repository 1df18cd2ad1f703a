/*
 * Finds the names an expression uses, sifts out those that already have a meaning, and writes
 * expressions as text for the algebra. For an equation, equation_unknown collects the names of
 * both sides, filters them and picks one, which eval_equation then hands to algebra_source as the
 * name to leave unreplaced. Plots have their own filter, free_identifiers. Nothing is stored
 * between calls: the answers depend on what the Evaluator's scope binds at that moment.
 */
#include "kiv/engine/evaluator/nodes/identifiers.h"

#include <algorithm>
#include <array>

#include "kiv/engine/evaluator/builtins/builtin_table.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/keyword_table.h"
#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"
#include "kiv/engine/parser/filler_words.h"

namespace kiv {
namespace {

// Entries are in lower case because callers lower a name before looking it up here.
constexpr std::array<std::string_view, 20> kMathFunctionNames{
    "ln",   "sin",  "cos",  "tan",  "abs",  "exp",  "log",  "asin",  "acos",  "atan",
    "sinh", "cosh", "tanh", "sqrt", "cbrt", "log2", "ceil", "floor", "round", "trunc",
};

// The names above plus min, max, atan2 and hypot, which take more than one argument. A name added
// to one table usually concerns the other too.
constexpr std::array<std::string_view, 24> kBuiltinFunctionNames{
    "ln",   "sin",  "cos",  "tan",  "abs",  "exp",  "log",  "min",   "max",   "asin",  "acos",  "atan",
    "sinh", "cosh", "tanh", "sqrt", "cbrt", "log2", "ceil", "atan2", "floor", "round", "trunc", "hypot",
};

template <size_t N>
bool contains(const std::array<std::string_view, N>& table, std::string_view name) {
  return std::find(table.begin(), table.end(), name) != table.end();
}

// Spelling counts, so "a" and "A" are two names, while "z + z" adds z once; equation_unknown
// relies on that when it counts names.
void add_name(const std::string& name, std::vector<std::string>& names) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The children the identifier walk looks into, in order; the other kinds hide theirs.
struct WalkedChildren {
  // Holds plain pointers into the tree being walked, so the tree must outlive the walk.
  std::vector<const Expr*>& out;

  // An empty box adds nothing, so the overloads need not check for absent children.
  void add(const Box<Expr>& box) const {
    if (box) out.push_back(box.get());
  }
  void operator()(const Expr::Binary& n) const { add(n.left), add(n.right); }
  void operator()(const Expr::PercentOf& n) const { add(n.percent), add(n.base); }
  void operator()(const Expr::AsPercentOf& n) const { add(n.part), add(n.whole); }
  void operator()(const Expr::PercentChange& n) const { add(n.from), add(n.to); }
  void operator()(const Expr::Unary& n) const { add(n.operand); }
  void operator()(const Expr::Timestamp& n) const { add(n.operand); }
  void operator()(const Expr::DateOf& n) const { add(n.operand); }
  void operator()(const Expr::Between& n) const { add(n.from), add(n.to); }
  void operator()(const Expr::ConvertUnit& n) const { add(n.operand); }
  void operator()(const Expr::ConvertFormat& n) const { add(n.operand); }
  // Only the arguments are children; collect_expr_identifiers deals with the called name itself.
  void operator()(const Expr::Call& n) const {
    for (const Expr& arg : n.args) out.push_back(&arg);
  }
  // The parameters are not taken out here, so those used in the body are collected like other
  // names.
  void operator()(const Expr::FunctionDef& n) const { add(n.body); }
  void operator()(const Expr::Assign& n) const { add(n.value); }
  void operator()(const Expr::Plot& n) const {
    add(n.expression);
    for (const auto& extra : n.further) add(extra);
  }
  // The further expressions come before the main one here, the reverse of Plot, which affects the
  // order in which names are met.
  void operator()(const Expr::Plot3d& n) const {
    for (const auto& extra : n.further) add(extra);
    add(n.expression);
  }
  void operator()(const Expr::Dice& n) const { add(n.count), add(n.sides); }
  // A kind without an overload above lands here and hides its children silently, so a new kind
  // whose names should be found needs its own overload.
  template <class Other>
  void operator()(const Other&) const {}
};

// "max(x, 1)": a name called with brackets that a built-in or a user function answers is no variable.
bool calls_a_function(const std::string& name, const Evaluator& ev) {
  // The built-in is looked up in lower case, the user function as spelled.
  return find_builtin(unicode_lower(name)) != nullptr || scope_get_function(ev, name) != nullptr;
}

}  // namespace

// Walks with its own stack instead of recursion, so a deeply nested tree does not use up the call
// stack.
void collect_expr_identifiers(const Expr& expr, const Evaluator& ev, std::vector<std::string>& names) {
  std::vector<const Expr*> pending{&expr};
  std::vector<const Expr*> children;
  while (!pending.empty()) {
    const Expr* node = pending.back();
    pending.pop_back();
    if (const auto* id = node->get_if<Expr::Identifier>()) add_name(id->name, names);
    // With k unknown as a function, "k(x)" gives k and then x, since the arguments are still
    // walked.
    if (const auto* call = node->get_if<Expr::Call>(); call && !calls_a_function(call->name, ev)) {
      add_name(call->name, names);
    }
    // Without this, the children of earlier nodes would be queued again.
    children.clear();
    node->visit(WalkedChildren{children});
    // Pushed in reverse so that the leftmost child is popped next: "a + b * c" gives a, b, c.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

bool bound_above_plot(std::string_view name, const Evaluator& ev) {
  return is_defined_in_scope(ev, name);
}

std::vector<std::string> free_identifiers(std::vector<std::string> names, const Evaluator& ev,
                                          const std::vector<std::string>& own) {
  std::erase_if(names, [&](const std::string& name) {
    const bool owned = std::find(own.begin(), own.end(), name) != own.end();
    const std::string lower = unicode_lower(name);
    // Unbound, an aggregate's word is the aggregate of the lines above ("plot total x"), no variable.
    const bool aggregate =
        aggregate_kind_from_keyword(static_cast<uint8_t>(keyword_of_lowered(lower))) != kNoAggregateKind;
    // With rate bound, the names x, pi, rate and total leave x; if own lists rate, it stays too.
    // Being listed in own spares a name only the last two tests, so a parameter spelled like a
    // constant is still dropped.
    return is_builtin_constant(name) || scope_get_function(ev, name) != nullptr ||
           contains(kMathFunctionNames, lower) || (!owned && (bound_above_plot(name, ev) || aggregate));
  });
  return names;
}

// Names bound to variables are kept here; equation_unknown removes them itself when it reads the
// sheet's bindings.
std::vector<std::string> unbound_identifiers(std::vector<std::string> names, const Evaluator& ev) {
  std::erase_if(names, [&](const std::string& name) {
    return is_builtin_constant(name) || is_builtin_function_name(name) ||
           scope_get_function(ev, name) != nullptr;
  });
  return names;
}

bool is_builtin_function_name(std::string_view name) {
  return contains(kBuiltinFunctionNames, unicode_lower(name));
}

// The printer asks the lambda about each name: null leaves the name as it is, a value is written
// in its place. With k bound to 3, "k * x" in x has k replaced under Bindings but not under
// Constants.
std::string algebra_source(const Expr& argument, const Evaluator& ev, std::string_view variable,
                           SheetValues values) {
  std::optional<Value> written;  // the value last written for a name, read at once by the printer
  return format_expr(argument, [&](std::string_view name) -> const Value* {
    // Tested first, so the working variable stays a name even when the sheet binds it.
    if (name == variable) return nullptr;
    if (!is_builtin_constant(name)) return values == SheetValues::Bindings ? scope_get(ev, name) : nullptr;
    const WordBindings bindings{.exact = scope_has_spelling(ev, name)};
    // Here the sheet's value replaces the constant's word whichever setting `values` has.
    if (word_meaning(name, bindings) == WordMeaning::Binding) return scope_get(ev, name);
    // The algebra has no word for τ: it reads 2π.
    if (name != "tau" && name != "\u03c4") return nullptr;
    written = builtin_constant(name);
    return written ? &*written : nullptr;
  });
}

bool is_math_function_name(std::string_view name) {
  return contains(kMathFunctionNames, unicode_lower(name));
}

// "2z = 8" gives z. "a + b = 3" gives x when both are free, but b when a is bound and `values` is
// Bindings.
std::string equation_unknown(const Expr& left, const Expr& right, const Evaluator& ev, SheetValues values) {
  std::vector<std::string> names;
  collect_expr_identifiers(left, ev, names);
  collect_expr_identifiers(right, ev, names);
  names = unbound_identifiers(std::move(names), ev);
  if (values == SheetValues::Bindings)
    std::erase_if(names, [&](const std::string& name) { return is_defined_in_scope(ev, name); });
  // No names or several also give x, even if x does not occur. The size test guards front(), which
  // needs a non-empty list.
  if (names.size() != 1 || names.front() == "x") return "x";
  return names.front();
}

}  // namespace kiv
