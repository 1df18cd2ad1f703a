#include "kiv/engine/evaluator/plots/plot_constant_parts.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/builtins/builtin_table.h"
#include "kiv/engine/evaluator/plots/plot_sampling.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/outside_reads.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/primary_parser.h"

namespace kiv {
namespace {

// A node's part of the walk: whether its value is the same at every sample, the node rebuilt where
// parts below it were computed (none when it stays as written), and whether it fails at every
// sample: a part of it that fails alone does, and every node above it that fails with its operand.
struct Walked {
  bool constant = false;
  std::optional<Expr> rebuilt;
  bool fails = false;
};

class ConstantParts {
 public:
  ConstantParts(std::initializer_list<std::string_view> axes, Evaluator& ev) : ev_(ev) {
    for (std::string_view axis : axes) {
      axes_.emplace_back(axis);
      axes_lower_.push_back(unicode_lower(axis));
    }
  }

  ConstantPartsOf run(const Expr& expr) {
    Walked walked = walk(expr);
    if (walked.constant) {
      std::optional<Expr> value = computed(expr);
      return {value ? std::move(*value) : expr, failed_};
    }
    return {walked.rebuilt ? std::move(*walked.rebuilt) : expr, walked.fails};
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

  // The node's value, where computing it succeeds without a draw or a clock reading; `failed_`
  // says whether it failed as it would at every sample (not for the spent budget).
  std::optional<Expr> computed(const Expr& expr) {
    failed_ = false;
    if (!worth_computing(expr)) return std::nullopt;
    const uint64_t reads = outside_reads();
    EvalResult value = eval_expr(expr, ev_);
    if (outside_reads() != reads) return std::nullopt;
    if (!value.ok()) {
      failed_ = ev_.steps_left > 0 && !evaluation_cancelled();
      return std::nullopt;
    }
    return Expr::literal(std::move(*value));
  }

  // A node's children walked; where the node itself is not constant (it is not when one child is
  // not, or when it never is: a call of a user function), each constant child that may be replaced
  // is computed, so that only the largest constant parts are, each once.
  struct Children {
    bool constant = true;
    bool changed = false;
    bool fails = false;  // a child fails at every sample, so does a node that fails with it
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
      out.fails = out.fails || walked.back().fails;
    }
    if (out.constant && may_be_constant) return out;
    out.constant = false;
    out.taken.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      if (walked[i].constant && replaceable) {
        out.taken.push_back(computed(child_at(i)));
        out.fails = out.fails || failed_;
      } else if (walked[i].constant) {
        out.taken.push_back(std::nullopt);
      } else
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
      if (c.constant || !c.changed) return {c.constant, std::nullopt, c.fails};
      return {false,
              Expr::Binary{binary->op, box_of(c.taken[0], binary->left), box_of(c.taken[1], binary->right)},
              c.fails};
    }
    if (const auto* unary = expr.get_if<Expr::Unary>()) {
      Children c = children(
          1, [&](size_t) -> const Expr& { return *unary->operand; }, true);
      if (c.constant || !c.changed) return {c.constant, std::nullopt, c.fails};
      return {false, Expr::Unary{unary->op, box_of(c.taken[0], unary->operand)}, c.fails};
    }
    if (const auto* percent = expr.get_if<Expr::PercentOf>()) {
      Children c = children(
          2, [&](size_t i) -> const Expr& { return i == 0 ? *percent->percent : *percent->base; }, true);
      if (c.constant || !c.changed) return {c.constant, std::nullopt, c.fails};
      return {false, Expr::PercentOf{box_of(c.taken[0], percent->percent), box_of(c.taken[1], percent->base)},
              c.fails};
    }
    if (const auto* conversion = expr.get_if<Expr::ConvertUnit>()) {
      Children c = children(
          1, [&](size_t) -> const Expr& { return *conversion->operand; }, true);
      if (c.constant || !c.changed) return {c.constant, std::nullopt, c.fails};
      return {false, Expr::ConvertUnit{conversion->target, box_of(c.taken[0], conversion->operand)}, c.fails};
    }
    if (const auto* call = expr.get_if<Expr::Call>()) return walk_call(*call);
    return {sealed_constant(expr), std::nullopt};
  }

  // A recurrence, a condition, an index, a field, an equation or a matrix is computed whole or not at
  // all: it is constant where nothing within it names an axis or a user function, draws, reads the
  // clock or binds (its own "prior" is its own).
  bool sealed_constant(const Expr& expr) {
    std::vector<const Expr*> pending{&expr};
    while (!pending.empty()) {
      const Expr& node = *pending.back();
      pending.pop_back();
      if (!sealed_children(node, pending)) return false;
    }
    return true;
  }

  // Adds the node's children to `pending`; false where the node itself keeps it from being constant.
  bool sealed_children(const Expr& node, std::vector<const Expr*>& pending) {
    auto add = [&](const Box<Expr>& box) {
      if (box) pending.push_back(box.get());
    };
    auto add_all = [&](const std::vector<Expr>& list) {
      for (const Expr& each : list) pending.push_back(&each);
    };
    if (const auto* id = node.get_if<Expr::Identifier>())
      return !names_axis(id->name) && !scope_get_function(ev_, id->name);
    if (const auto* call = node.get_if<Expr::Call>()) {
      add_all(call->args);
      return !names_axis(call->name) && !scope_get_function(ev_, call->name);
    }
    if (node.is<Expr::Literal>() || node.is<Expr::LineRef>() || node.is<Expr::TextLiteral>()) return true;
    if (const auto* n = node.get_if<Expr::Binary>()) return add(n->left), add(n->right), true;
    if (const auto* n = node.get_if<Expr::Unary>()) return add(n->operand), true;
    if (const auto* n = node.get_if<Expr::PercentOf>()) return add(n->percent), add(n->base), true;
    if (const auto* n = node.get_if<Expr::ConvertUnit>()) return add(n->operand), true;
    if (const auto* n = node.get_if<Expr::Recurrence>())
      return add(n->seed), add(n->step), add(n->domain), true;
    if (const auto* n = node.get_if<Expr::Prior>()) return add(n->fallback), true;
    if (const auto* n = node.get_if<Expr::Conditional>())
      return add(n->value), add(n->condition), add(n->alternative), true;
    if (const auto* n = node.get_if<Expr::Index>()) return add(n->target), add_all(n->indices), true;
    if (const auto* n = node.get_if<Expr::Field>()) return add(n->target), true;
    if (const auto* n = node.get_if<Expr::Equation>()) return add(n->left), add(n->right), true;
    if (const auto* n = node.get_if<Expr::MatrixLiteral>()) {
      for (const std::vector<Expr>& row : n->rows) add_all(row);
      return true;
    }
    return false;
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
    // A user function's arguments are all computed before its body: it fails with any of them. A
    // built-in may not need every argument.
    const bool fails = user && c.fails;
    if (c.constant) return {true, std::nullopt};
    if (!c.changed) return {false, std::nullopt, fails};
    Expr::Call rebuilt{call.name, {}};
    rebuilt.args.reserve(call.args.size());
    for (size_t i = 0; i < call.args.size(); ++i)
      rebuilt.args.push_back(c.taken[i] ? std::move(*c.taken[i]) : call.args[i]);
    return {false, Expr(std::move(rebuilt)), fails};
  }

  std::vector<std::string> axes_;
  std::vector<std::string> axes_lower_;
  Evaluator& ev_;
  bool failed_ = false;
};

}  // namespace

ConstantPartsOf with_constant_parts(const Expr& expr, std::initializer_list<std::string_view> axes,
                                    Evaluator& ev) {
  return ConstantParts(axes, ev).run(expr);
}

namespace {

// Notes what an evaluation reads in a log of its own for a while, and hands the notes on to the
// line's log, when it keeps one, whatever way the evaluation leaves.
class ReadsKeptApart {
 public:
  explicit ReadsKeptApart(Evaluator& ev) : ev_(ev), line_log_(std::exchange(ev.reads, &part_)) {}
  ~ReadsKeptApart() {
    ev_.reads = line_log_;
    if (line_log_) line_log_->absorb(part_);
  }
  ReadsKeptApart(const ReadsKeptApart&) = delete;
  ReadsKeptApart& operator=(const ReadsKeptApart&) = delete;

  const LineReads& part() const { return part_; }

 private:
  Evaluator& ev_;
  LineReads part_;
  LineReads* line_log_;
};

}  // namespace

PlottedExpr::PlottedExpr(const Expr& written, std::initializer_list<std::string_view> axes, Evaluator& ev)
    : PlottedExpr(with_constant_parts(written, axes, ev), axes) {}

PlottedExpr::PlottedExpr(ConstantPartsOf parts, std::initializer_list<std::string_view> axes)
    : expr_(std::move(parts.expr)) {
  if (parts.fails_everywhere) everywhere_ = std::numeric_limits<double>::quiet_NaN();
  for (std::string_view axis : axes) axis_keys_.push_back(read_key(ReadKind::Variable, unicode_lower(axis)));
}

double PlottedExpr::sample(Evaluator& ev) {
  if (everywhere_) return *everywhere_;
  if (!sampled_) return first_sample(ev);
  return sample_value(expr_, ev);
}

double PlottedExpr::first_sample(Evaluator& ev) {
  sampled_ = true;
  const uint64_t outside = outside_reads();
  ReadsKeptApart watch(ev);
  const double value = sample_value(expr_, ev);
  const LineReads& reads = watch.part();
  const bool reads_axis = std::any_of(reads.names.begin(), reads.names.end(), [&](uint64_t key) {
    return std::find(axis_keys_.begin(), axis_keys_.end(), key) != axis_keys_.end();
  });
  // A name bound for a while and unbound again (the "delta" of a recurrence) leaves nothing behind.
  const bool leaves_bindings =
      std::any_of(reads.variables_written.begin(), reads.variables_written.end(),
                  [&](const std::string& name) { return ev.variables.contains(name); });
  const bool same_everywhere = !reads_axis && !leaves_bindings && reads.functions_written.empty() &&
                               !reads.budget_spent && outside_reads() == outside && !evaluation_cancelled();
  if (same_everywhere) everywhere_ = value;
  return value;
}

}  // namespace kiv
