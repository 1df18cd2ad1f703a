#include "kiv/engine/evaluator/plots/plot_constant_parts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/builtins/builtin_table.h"
#include "kiv/engine/model/outside_reads.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/primary_parser.h"

namespace kiv {
namespace {

// A node's part of the walk: whether its value is the same at every sample, and the node rebuilt
// where parts below it were computed (none when it stays as written).
struct Walked {
  bool constant = false;
  std::optional<Expr> rebuilt;
};

class ConstantParts {
 public:
  ConstantParts(std::initializer_list<std::string_view> axes, Evaluator& ev) : ev_(ev) {
    for (std::string_view axis : axes) {
      axes_.emplace_back(axis);
      axes_lower_.push_back(unicode_lower(axis));
    }
  }

  Expr run(const Expr& expr) {
    Walked walked = walk(expr);
    if (walked.constant) return computed(expr).value_or(expr);
    return walked.rebuilt ? std::move(*walked.rebuilt) : expr;
  }

 private:
  bool names_axis(std::string_view name) const {
    if (std::find(axes_.begin(), axes_.end(), name) != axes_.end()) return true;
    const std::string lower = unicode_lower(name);
    return std::find(axes_lower_.begin(), axes_lower_.end(), lower) != axes_lower_.end();
  }

  // Worth computing once: a leaf costs no more to read again.
  static bool worth_computing(const Expr& expr) {
    switch (expr.kind()) {
      case Expr::Kind::Literal:
      case Expr::Kind::Identifier:
      case Expr::Kind::LineRef:
      case Expr::Kind::TextLiteral: return false;
      default: return true;
    }
  }

  // The node's value, where computing it succeeds without a draw or a clock reading.
  std::optional<Expr> computed(const Expr& expr) {
    if (!worth_computing(expr)) return std::nullopt;
    const uint64_t reads = outside_reads();
    EvalResult value = eval_expr(expr, ev_);
    if (!value.ok() || outside_reads() != reads) return std::nullopt;
    return Expr::literal(std::move(*value));
  }

  // A node's children walked; where the node itself is not constant (it is not when one child is
  // not, or when it never is: a call of a user function), each constant child that may be replaced
  // is computed, so that only the largest constant parts are, each once.
  struct Children {
    bool constant = true;
    bool changed = false;
    std::vector<std::optional<Expr>> taken;  // per child: its value or it rebuilt; none as written
  };
  template <class Each>
  Children children(size_t count, Each child_at, bool replaceable, bool may_be_constant = true) {
    Children out;
    std::vector<Walked> walked;
    walked.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      walked.push_back(walk(child_at(i)));
      out.constant = out.constant && walked.back().constant;
    }
    if (out.constant && may_be_constant) return out;
    out.constant = false;
    out.taken.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      if (walked[i].constant)
        out.taken.push_back(replaceable ? computed(child_at(i)) : std::nullopt);
      else
        out.taken.push_back(std::move(walked[i].rebuilt));
      out.changed = out.changed || out.taken.back().has_value();
    }
    return out;
  }

  static Box<Expr> box_of(std::optional<Expr>& rebuilt, const Box<Expr>& written) {
    return rebuilt ? Box<Expr>(std::move(*rebuilt)) : written;
  }

  Walked walk(const Expr& expr) {
    if (const auto* id = expr.get_if<Expr::Identifier>())
      return {!names_axis(id->name) && !scope_get_function(ev_, id->name), std::nullopt};
    if (expr.is<Expr::Literal>() || expr.is<Expr::LineRef>() || expr.is<Expr::TextLiteral>())
      return {true, {}};
    if (const auto* binary = expr.get_if<Expr::Binary>()) {
      Children c = children(
          2, [&](size_t i) -> const Expr& { return i == 0 ? *binary->left : *binary->right; }, true);
      if (c.constant || !c.changed) return {c.constant, std::nullopt};
      return {false,
              Expr::Binary{binary->op, box_of(c.taken[0], binary->left), box_of(c.taken[1], binary->right)}};
    }
    if (const auto* unary = expr.get_if<Expr::Unary>()) {
      Children c = children(
          1, [&](size_t) -> const Expr& { return *unary->operand; }, true);
      if (c.constant || !c.changed) return {c.constant, std::nullopt};
      return {false, Expr::Unary{unary->op, box_of(c.taken[0], unary->operand)}};
    }
    if (const auto* percent = expr.get_if<Expr::PercentOf>()) {
      Children c = children(
          2, [&](size_t i) -> const Expr& { return i == 0 ? *percent->percent : *percent->base; }, true);
      if (c.constant || !c.changed) return {c.constant, std::nullopt};
      return {false,
              Expr::PercentOf{box_of(c.taken[0], percent->percent), box_of(c.taken[1], percent->base)}};
    }
    if (const auto* conversion = expr.get_if<Expr::ConvertUnit>()) {
      Children c = children(
          1, [&](size_t) -> const Expr& { return *conversion->operand; }, true);
      if (c.constant || !c.changed) return {c.constant, std::nullopt};
      return {false, Expr::ConvertUnit{conversion->target, box_of(c.taken[0], conversion->operand)}};
    }
    if (const auto* call = expr.get_if<Expr::Call>()) return walk_call(*call);
    return {false, std::nullopt};
  }

  // A user function's arguments are values, each computed once where it can be; a built-in may read
  // how its arguments are written (dice, digits, algebra), so only the parts within them are.
  Walked walk_call(const Expr::Call& call) {
    const bool user = scope_get_function(ev_, call.name) != nullptr;
    const bool builtin = !user && find_builtin(unicode_lower(call.name)) != nullptr;
    // Algebra in free names is read as written: a value put in would be no longer the same algebra.
    if (builtin && reads_algebra(call.name)) {
      bool constant = true;
      for (const Expr& arg : call.args) constant = constant && walk(arg).constant;
      return {constant, std::nullopt};
    }
    Children c = children(
        call.args.size(), [&](size_t i) -> const Expr& { return call.args[i]; }, user, builtin);
    if (c.constant) return {true, std::nullopt};
    if (!c.changed) return {false, std::nullopt};
    Expr::Call rebuilt{call.name, {}};
    rebuilt.args.reserve(call.args.size());
    for (size_t i = 0; i < call.args.size(); ++i)
      rebuilt.args.push_back(c.taken[i] ? std::move(*c.taken[i]) : call.args[i]);
    return {false, Expr(std::move(rebuilt))};
  }

  std::vector<std::string> axes_;
  std::vector<std::string> axes_lower_;
  Evaluator& ev_;
};

}  // namespace

Expr with_constant_parts(const Expr& expr, std::initializer_list<std::string_view> axes, Evaluator& ev) {
  return ConstantParts(axes, ev).run(expr);
}

}  // namespace kiv
