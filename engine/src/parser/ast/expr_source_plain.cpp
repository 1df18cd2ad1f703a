/*
 * Turns a syntax tree into a short one-line label by walking it recursively, with each kind's
 * method appending its piece to one shared string. Nodes that define something give only their
 * head: an assignment its name, a function its name and parameters. A kind without a method here
 * is written as a fixed placeholder and sets a flag that stays set for the rest of the walk.
 * expr_to_plain_text returns the label regardless, while expr_short_name reads the flag after the
 * walk and returns nothing when it is set.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "kiv/engine/core/display/value_display_parts.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/parser/ast/expr_source.h"
#include "kiv/engine/parser/ast/expr_source_parts.h"

// The plain-text printer: short names for plot labels, with only the parentheses that binding needs.

namespace kiv {
namespace {

constexpr double kNearInteger = 1e-9;

// The limits are tested before the cast because casting a double outside the int64_t range is
// undefined. 2^63 is exact as a double but one more than the largest int64_t, hence >=; -2^63
// itself fits, hence <. NaN would pass both tests, but the caller's fraction check already sends
// NaN and the infinities to plain_float_text.
int64_t truncated_saturated(double x) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (x >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (x < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

// 3.0000000001 reads "3"; 2.9999999999 stays as written, since only the fraction is dropped.
std::string plain_number_text(double x) {
  double whole = std::trunc(x);
  if (std::fabs(x - whole) < kNearInteger) return plain_decimal(truncated_saturated(whole));
  return plain_float_text(x);
}

class PlainWriter {
 public:
  // Keeps a reference, so the string must outlive the writer; text is appended after whatever the
  // string already holds.
  explicit PlainWriter(std::string& out) : out_(out) {}

  // Whether a part had no short name and was written as the placeholder.
  bool wrote_placeholder() const { return unnamed_; }

  void write(const Expr& expr) {
    switch (expr.kind()) {
      case Expr::Kind::Literal: return literal(expr.as<Expr::Literal>());
      case Expr::Kind::Identifier: return text(expr.as<Expr::Identifier>().name);
      case Expr::Kind::Assign: return text(expr.as<Expr::Assign>().name);
      case Expr::Kind::Binary: return binary(expr.as<Expr::Binary>());
      case Expr::Kind::Unary: return unary(expr.as<Expr::Unary>());
      case Expr::Kind::Call: return call(expr.as<Expr::Call>());
      case Expr::Kind::FunctionDef: return definition(expr.as<Expr::FunctionDef>());
      case Expr::Kind::MatrixLiteral: return matrix(expr.as<Expr::MatrixLiteral>());
      case Expr::Kind::Index: return index(expr.as<Expr::Index>());
      case Expr::Kind::Equation: return equation(expr.as<Expr::Equation>());
      case Expr::Kind::Dice: return dice(expr.as<Expr::Dice>());
      case Expr::Kind::Recurrence: return recurrence(expr.as<Expr::Recurrence>());
      default: unnamed_ = true; return text(kUnnamedExpression);
    }
  }

 private:
  void text(std::string_view s) { out_ += s; }

  void joined(const std::vector<Expr>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text(", ");
      write(items[i]);
    }
  }

  void literal(const Expr::Literal& n) {
    if (const auto* number = n.value.get_if<Value::Number>()) return text(plain_number_text(number->value()));
    text(literal_source_text(n.value));
  }

  // An operand keeps the brackets its binding needs, so that "(x + y) * 2" is not read as
  // x + y * 2; kinds written as a placeholder name stand alone.
  void operand(const Expr& expr, bool grouped) {
    if (grouped) text("(");
    write(expr);
    if (grouped) text(")");
  }

  // Kinds outside this list get a default Binding instead of the one from binding_of, because
  // their label can be shorter than their source: an assignment y = 2 + 3 is written y, with
  // nothing inside to bracket.
  static Binding plain_binding(const Expr& expr) {
    switch (expr.kind()) {
      case Expr::Kind::Literal:
      case Expr::Kind::Binary:
      case Expr::Kind::Unary:
      case Expr::Kind::Equation: return binding_of(expr);
      default: return Binding{};
    }
  }

  void binary(const Expr::Binary& n) {
    operand(*n.left, left_operand_needs_parentheses(n.op, plain_binding(*n.left)));
    text(plain_operator_text(n.op));
    operand(*n.right, right_operand_needs_parentheses(n.op, plain_binding(*n.right)));
  }

  void unary(const Expr::Unary& n) {
    if (n.op == UnaryOp::Percent) {
      write(*n.operand);
      return text("%");
    }
    text(n.op == UnaryOp::Neg ? "-" : n.op == UnaryOp::Plus ? "+" : "~");
    // An operand that binds looser than a prefix is bracketed, so negating x + y gives "-(x + y)".
    operand(*n.operand, plain_binding(*n.operand).strength < kPrefixed);
  }

  void call(const Expr::Call& n) {
    text(n.name);
    text("(");
    joined(n.args);
    text(")");
  }

  void definition(const Expr::FunctionDef& n) {
    text(n.name);
    text("(");
    for (size_t i = 0; i < n.params.size(); ++i) {
      if (i > 0) text(", ");
      text(n.params[i]);
    }
    text(")");
  }

  void matrix(const Expr::MatrixLiteral& n) {
    text("[");
    for (size_t r = 0; r < n.rows.size(); ++r) {
      if (r > 0) text(", ");
      text("[");
      joined(n.rows[r]);
      text("]");
    }
    text("]");
  }

  void index(const Expr::Index& n) {
    write(*n.target);
    text("[");
    joined(n.indices);
    text("]");
  }

  // "d20", "2d6", "4d6 drop lowest", "d20 with advantage": one die's count is not written.
  void dice(const Expr::Dice& n) {
    const Expr& count = *n.count;
    const auto* literal = count.get_if<Expr::Literal>();
    const auto* number = literal ? literal->value.get_if<Value::Number>() : nullptr;
    // The count is left out only when it is the literal number 1; any other is written, so a
    // variable count n with 6 sides gives "nd6".
    if (!number || number->value() != 1) write(count);
    text("d");
    write(*n.sides);
    // Dropping one die is spelled out and any other number is abbreviated: 4d6 with 2 dropped
    // reads "4d6 dl2".
    if (n.drop_lowest) text(*n.drop_lowest == 1 ? " drop lowest" : " dl" + std::to_string(*n.drop_lowest));
    if (n.keep_highest) text(" kh" + std::to_string(*n.keep_highest));
    if (n.advantage) text(" with advantage");
    if (n.disadvantage) text(" with disadvantage");
  }

  void recurrence(const Expr::Recurrence& n) {
    write(*n.seed);
    text(" then ");
    write(*n.step);
    text(n.mode.kind == RecurrenceMode::Kind::Until ? " until " : " over ");
    write(*n.domain);
  }

  void equation(const Expr::Equation& n) {
    write(*n.left);
    text(" = ");
    write(*n.right);
  }

  std::string& out_;
  bool unnamed_ = false;
};

}  // namespace

std::string expr_to_plain_text(const Expr& expr) {
  std::string out;
  PlainWriter(out).write(expr);
  return out;
}

std::optional<std::string> expr_short_name(const Expr& expr) {
  std::string out;
  PlainWriter writer(out);
  writer.write(expr);
  // The flag can come from any depth, so one unnamed argument inside a call is enough to discard
  // the whole name.
  if (writer.wrote_placeholder()) return std::nullopt;
  return out;
}

}  // namespace kiv
