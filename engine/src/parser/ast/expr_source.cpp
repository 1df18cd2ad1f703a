/*
 * Rebuilds source text from an expression tree by walking it recursively. Both format_expr
 * overloads start an empty string and lend it to a SourceWriter; write picks the emit overload for
 * the node's kind, and emit appends its words and calls write for the children. Everything lands
 * in that one string in reading order, so no text is built per node and joined later. Where an
 * operand could regroup, binding_of tells how tightly its text holds and grouped adds the
 * parentheses. The optional name lookup is asked only for identifiers.
 */
#include "kiv/engine/parser/ast/expr_source.h"

#include <optional>

#include "kiv/engine/core/display/value_display_parts.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/parser/ast/expr_source_parts.h"

// The source-text printer. Parentheses are written only where the parser would otherwise group
// the text differently (see expr_source_binding.cpp).

namespace kiv {
namespace {

// Borrows the output string and the lookup without owning them, so both must outlive the writer.
// format_expr keeps to this by using a temporary writer within one statement.
class SourceWriter {
 public:
  SourceWriter(std::string& out, const NameValues* names) : out_(out), names_(names) {}

  // The generic lambda leaves the choice to overload resolution, so a node kind added to the tree
  // without an emit overload here stops the build.
  void write(const Expr& expr) {
    expr.visit([this](const auto& node) { emit(node); });
  }

 private:
  void text(std::string_view s) { out_ += s; }

  void grouped(const Expr& expr, bool parentheses) {
    if (parentheses) text("(");
    write(expr);
    if (parentheses) text(")");
  }

  // Operands of prefix and postfix forms: anything looser than `strength` is grouped.
  void operand_tighter_than(const Expr& expr, uint8_t strength) {
    // An operand of equal strength stays bare. Against kPrefixed, "-x" (5) is written as it is and
    // "a + b" (2) is grouped; against kAtom (6) both are grouped, which gives "(-x)[1]" for an
    // index.
    grouped(expr, binding_of(expr).strength < strength);
  }

  void joined(const std::vector<Expr>& items, std::string_view separator) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text(separator);
      write(items[i]);
    }
  }

  void joined(const std::vector<std::string>& names, std::string_view separator) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) text(separator);
      text(names[i]);
    }
  }

  // Adds neither parentheses nor spaces. The word brings its own spacing, which lets dice pass a
  // bare "d" and the word forms pass " to " or " and ".
  void infix(const Expr& left, std::string_view word, const Expr& right) {
    write(left);
    text(word);
    write(right);
  }

  void emit(const Expr::Literal& n) { text(literal_source_text(n.value)); }
  // A name that stands for a value of the context is written as that value, grouped so that it
  // stays one operand whatever it is ("(-2)", "(3 + 4i)").
  void emit(const Expr::Identifier& n) {
    // Two things can be missing: the pointer is null in the one-argument format_expr, and a
    // std::function may itself be empty, in which case calling it would throw. A name without a
    // value falls through to its own spelling.
    const Value* value = names_ && *names_ ? (*names_)(n.name) : nullptr;
    if (!value) return text(n.name);
    text("(");
    text(literal_source_text(*value));
    text(")");
  }
  void emit(const Expr::TextLiteral& n) { text(n.text); }
  void emit(const Expr::Comment& n) { text(n.text); }
  void emit(const Expr::LineRef& n) { text("line" + plain_decimal(static_cast<int64_t>(n.line))); }
  void emit(const Expr::Prev&) { text("prev"); }
  void emit(const Expr::Today&) { text("today"); }
  void emit(const Expr::Now&) { text("now"); }
  void emit(const Expr::Tomorrow&) { text("tomorrow"); }
  void emit(const Expr::Yesterday&) { text("yesterday"); }

  void emit(const Expr::Binary& n) {
    // The two sides have separate tests because grouping has a direction. For a - (b - c) both
    // strengths are 2 and Sub does not regroup, so the right side keeps its parentheses, while (a
    // - b) - c prints "a - b - c". Power is the reverse: (a ^ b) ^ c keeps them and a ^ (b ^ c)
    // does not.
    grouped(*n.left, left_operand_needs_parentheses(n.op, binding_of(*n.left)));
    text(" ");
    text(binary_op_text(n.op));
    text(" ");
    grouped(*n.right, right_operand_needs_parentheses(n.op, binding_of(*n.right)));
  }

  void emit(const Expr::Unary& n) {
    // The plus leaves no trace in the text. binding_of looks through it in the same way, so +(a +
    // b) times c still prints "(a + b) * c".
    if (n.op == UnaryOp::Plus) return write(*n.operand);
    if (n.op == UnaryOp::Percent) {
      // Anything short of an atom is grouped, prefixed forms included: "(-x)%" and "(10 + 2)%".
      grouped(*n.operand, binding_of(*n.operand).strength < kAtom);
      return text("%");
    }
    text(n.op == UnaryOp::Neg ? "-" : "~");
    // Must be taken after the sign and before the operand, so that it marks the operand's first
    // character. Binding alone does not reveal a leading minus: a literal whose text is "-2"
    // counts as an atom, so "--2" is first written and then becomes "-(-2)". The length check in
    // the condition covers an operand that writes nothing, such as an empty statement.
    size_t start = out_.size();
    bool parentheses = binding_of(*n.operand).strength < kPrefixed;
    grouped(*n.operand, parentheses);
    // "--x" would read as another token: a negated text that starts with a sign is grouped.
    if (!parentheses && n.op == UnaryOp::Neg && start < out_.size() && out_[start] == '-') {
      out_.insert(start, "(");
      text(")");
    }
  }

  // "of" binds tighter than every operator, so its operands are grouped unless they are one operand.
  void emit(const Expr::PercentOf& n) {
    operand_tighter_than(*n.percent, kPrefixed);
    text(" of ");
    operand_tighter_than(*n.base, kPrefixed);
  }
  void emit(const Expr::AsPercentOf& n) { infix(*n.part, " as % of ", *n.whole); }
  void emit(const Expr::PercentChange& n) {
    infix(*n.from, " to ", *n.to);
    text(" in %");
  }
  void emit(const Expr::Between& n) {
    text(n.unit ? *n.unit : "days");
    text(" between ");
    infix(*n.from, " and ", *n.to);
  }
  void emit(const Expr::ConvertUnit& n) {
    write(*n.operand);
    text(" in " + n.target);
  }
  void emit(const Expr::ConvertFormat& n) {
    write(*n.operand);
    text(" in " + n.target);
  }
  void emit(const Expr::Timestamp& n) { call_of("timestamp", *n.operand); }
  void emit(const Expr::DateOf& n) { call_of("date", *n.operand); }

  void call_of(std::string_view name, const Expr& argument) {
    text(name);
    text("(");
    write(argument);
    text(")");
  }

  void emit(const Expr::Call& n) {
    text(n.name);
    text("(");
    joined(n.args, ", ");
    text(")");
  }
  void emit(const Expr::FunctionDef& n) {
    text(n.name);
    text("(");
    joined(n.params, ", ");
    text(") = ");
    write(*n.body);
  }
  // Defined after the class, below the word table it reads.
  void emit(const Expr::Aggregate& n);
  void emit(const Expr::Assign& n) {
    text(n.name);
    text(" = ");
    write(*n.value);
  }
  void emit(const Expr::Plot& n) {
    text("plot ");
    write(*n.expression);
    if (n.from && n.to) text(" from " + plain_float_text(*n.from) + " to " + plain_float_text(*n.to));
  }
  void emit(const Expr::Plot3d& n) {
    text("plot3d ");
    write(*n.expression);
  }
  void emit(const Expr::MatrixLiteral& n) {
    text("[");
    // Commas separate the cells and semicolons the rows: "[a, b; c, d]".
    for (size_t r = 0; r < n.rows.size(); ++r) {
      if (r > 0) text("; ");
      joined(n.rows[r], ", ");
    }
    text("]");
  }
  void emit(const Expr::Index& n) {
    operand_tighter_than(*n.target, kAtom);
    text("[");
    joined(n.indices, ", ");
    text("]");
  }
  void emit(const Expr::Equation& n) { infix(*n.left, " = ", *n.right); }
  void emit(const Expr::Dice& n) { infix(*n.count, "d", *n.sides); }
  void emit(const Expr::CoinFlip& n) {
    // Presence is tested before the value, because a held false is a real call of tails and not a
    // missing one.
    if (!n.called) return text("flip coin");
    text(*n.called ? "coin(heads)" : "coin(tails)");
  }
  void emit(const Expr::Conditional& n) {
    infix(*n.value, " when ", *n.condition);
    text(" otherwise ");
    write(*n.alternative);
  }
  void emit(const Expr::Piecewise& n);
  // A null condition is how arm_line learns that this is the "otherwise" arm, so the pointer is
  // passed on unchecked.
  void emit(const Expr::PiecewiseArm& n) { arm_line(*n.value, n.condition.get()); }

  // "| value when condition", or "| value otherwise" without a condition.
  void arm_line(const Expr& value, const Expr* condition) {
    text("| ");
    write(value);
    if (!condition) return text(" otherwise");
    text(" when ");
    write(*condition);
  }

  void emit(const Expr::Recurrence& n) {
    infix(*n.seed, " then ", *n.step);
    text(n.mode.kind == RecurrenceMode::Kind::Until ? " until " : " over ");
    write(*n.domain);
  }
  void emit(const Expr::Prior& n) {
    text("prior");
    if (n.field) text("." + *n.field);
  }
  void emit(const Expr::Field& n) {
    operand_tighter_than(*n.target, kAtom);
    text("." + n.name);
  }
  void emit(const Expr::RecordLiteral& n) {
    text("{ ");
    for (size_t i = 0; i < n.fields.size(); ++i) {
      if (i > 0) text(", ");
      text(n.fields[i].key + ": ");
      write(n.fields[i].value);
    }
    text(" }");
  }
  void emit(const Expr::IncompleteRecurrence&) { text("_"); }
  void emit(const Expr::EmptyStatement&) {}

  // Grows by appending, apart from the "(" that a negation inserts. That position is kept as an
  // offset because appending may move the string's buffer.
  std::string& out_;
  // Null when names are to be printed as written.
  const NameValues* names_;
};

// The words an aggregate is written with, by AggregateKind.
constexpr std::string_view kAggregateWords[] = {
    "sum",      // Sum
    "total",    // GrandTotal
    "average",  // Average
    "min",      // Min
    "max",      // Max
    "median",   // Median
    "count",    // Count
};

// The kind is used directly as an index, so the table must keep the order of AggregateKind, and a
// new kind needs its word at the same position. A Sum with a count of 3 prints "sum last 3".
void SourceWriter::emit(const Expr::Aggregate& n) {
  text(kAggregateWords[static_cast<size_t>(n.kind)]);
  if (n.count) text(" last " + plain_decimal(static_cast<int64_t>(*n.count)));
}

// The line break goes before each arm except the first, so the text never ends in one. A branch
// and a fallback give "| a when b", a break, then "| c otherwise"; a fallback without branches
// stands on a single line.
void SourceWriter::emit(const Expr::Piecewise& n) {
  bool first = true;
  for (const PiecewiseBranch& branch : n.branches) {
    if (!first) text("\n");
    first = false;
    arm_line(*branch.value, branch.condition.get());
  }
  if (!n.otherwise) return;
  if (!first) text("\n");
  arm_line(*n.otherwise, nullptr);
}

}  // namespace

std::string format_expr(const Expr& expr) {
  std::string out;
  SourceWriter(out, nullptr).write(expr);
  return out;
}

// The lookup is passed by address and used only until write returns. It is asked again at each
// occurrence of a name, so its answers should not change during the call.
std::string format_expr(const Expr& expr, const NameValues& names) {
  std::string out;
  SourceWriter(out, &names).write(expr);
  return out;
}

}  // namespace kiv
