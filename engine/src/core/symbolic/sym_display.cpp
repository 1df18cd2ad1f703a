/*
 * Turns a symbolic expression tree into one line of infix text. Each call of sym_display makes its
 * own writer, which walks the tree recursively and appends to a single string, handed over at the
 * end. Every step down passes a level that tells how tightly the surrounding operator binds, and
 * the node decides from it whether to bracket itself. The settings affect only how floats are
 * formatted.
 */
#include <string_view>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// A sum or difference is bracketed from level 2 up, a product, quotient or non-whole fraction from
// 3, and a power from 4.
class DisplayWriter {
 public:
  explicit DisplayWriter(const EngineConfig& settings) : settings_(settings) {}

  void write(const SymExpr& e, unsigned level) {
    switch (e.kind()) {
      case SymKind::Float: write_float(e.float_value()); return;
      case SymKind::Rational: write_rational(e.rational_value(), level); return;
      case SymKind::Var: out += e.var_name() == "pi" ? "\u03c0" : e.var_name(); return;
      case SymKind::Add: write_sum(e, level); return;
      // Level 2 on the right keeps the brackets of a - (b + c), while level 1 on the left lets a -
      // b - c run on.
      case SymKind::Sub: write_binary(e, " - ", 1, 2, level >= 2); return;
      case SymKind::Mul: write_binary(e, " * ", 2, 2, level >= 3); return;
      // Level 3 on the right keeps a / (b * c) apart from a / b * c.
      case SymKind::Div: write_binary(e, " / ", 2, 3, level >= 3); return;
      case SymKind::Pow: write_power(e, level); return;
      case SymKind::Neg: write_negation(e.arg(), level); return;
      default: write_call(e); return;
    }
  }

  std::string out;

 private:
  void write_float(double x) {
    if (auto whole = whole_float_text(x)) {
      out += *whole;
    } else {
      out += format_number(x, settings_);
    }
  }

  // A fraction in a denominator, an exponent or a base is bracketed: "x^(1/2)", "(1/2)^x".
  void write_rational(const mpq_class& q, unsigned level) {
    const bool bracket = level >= 3 && !bigrat_is_integer(q);
    if (bracket) out += '(';
    out += rational_text(q);
    if (bracket) out += ')';
  }

  void write_binary(const SymExpr& e, std::string_view op, unsigned left_level, unsigned right_level,
                    bool bracket) {
    if (bracket) out += '(';
    write(e.left(), left_level);
    out += op;
    write(e.right(), right_level);
    if (bracket) out += ')';
  }

  // A negative base is bracketed, so that the text reads back as the power of it: "(-x)^2", where
  // "-x^2" would be -(x^2).
  void write_power(const SymExpr& e, unsigned level) {
    const bool bracket = level >= 4;
    if (bracket) out += '(';
    const size_t base_start = out.size();
    write(e.left(), 4);
    // The sign is looked for at base_start because out already holds the text before the base. A
    // base of -2 becomes (-2), while -1/2 was bracketed by write_rational at level 4 and gets no
    // second pair.
    if (base_start < out.size() && out[base_start] == '-') {
      out.insert(base_start, "(");
      out += ')';
    }
    out += '^';
    // Level 3 leaves a power in the exponent bare: x^(y^z) comes out as x^y^z, which relies on ^
    // grouping to the right.
    write(e.right(), 3);
    if (bracket) out += ')';
  }

  // A sum whose right operand is negative reads as a difference.
  void write_sum(const SymExpr& e, unsigned level) {
    throw_if_cancelled();  // the text of a sum of very many terms takes long to write
    const bool bracket = level >= 2;
    if (bracket) out += '(';
    write(e.left(), 1);
    const SymExpr& right = e.right();
    if (right.kind() == SymKind::Float && right.float_value() < 0) {
      out += " - ";
      out += format_number(-right.float_value(), settings_);
    } else if (right.kind() == SymKind::Rational && sgn(right.rational_value()) < 0) {
      out += " - ";
      out += rational_text(-right.rational_value());
    } else if (right.kind() == SymKind::Mul && is_negative_number(right.left())) {
      // Only the product's immediate left factor is tested: x + (-2) * y becomes "x - 2 * y".
      out += " - ";
      write(SymExpr::binary(SymKind::Mul, negated_number(right.left()), right.right()), 1);
    } else if (right.kind() == SymKind::Neg) {
      out += " - ";
      // Level 2 brackets a sum under the sign: x + -(a + b) becomes "x - (a + b)".
      write(right.arg(), 2);
    } else {
      out += " + ";
      write(right, 1);
    }
    if (bracket) out += ')';
  }

  void write_negation(const SymExpr& operand, unsigned level) {
    out += '-';
    // "-1/2" reads back as the negated fraction, except where the fraction would bind as a whole.
    if (operand.kind() == SymKind::Rational && level < 3) {
      out += rational_text(operand.rational_value());
    } else {
      write(operand, 4);
    }
  }

  void write_call(const SymExpr& e) {
    static constexpr std::string_view kNames[] = {"sin(", "cos(", "tan(", "exp(", "ln(", "sqrt("};
    // The names must stand in the order of SymKind from Sin on, without gaps, since the kind's
    // distance from Sin is the index.
    out += kNames[static_cast<int>(e.kind()) - static_cast<int>(SymKind::Sin)];
    write(e.arg(), 0);
    out += ')';
  }

  static bool is_negative_number(const SymExpr& e) {
    if (e.kind() == SymKind::Float) return e.float_value() < 0;
    return e.kind() == SymKind::Rational && sgn(e.rational_value()) < 0;
  }
  static SymExpr negated_number(const SymExpr& e) {
    if (e.kind() == SymKind::Float) return SymExpr::number(-e.float_value());
    return SymExpr::rational(-e.rational_value());
  }

  const EngineConfig& settings_;
};

}  // namespace

std::string sym_display(const SymExpr& expr, unsigned level, const EngineConfig& settings) {
  DisplayWriter writer(settings);
  writer.write(expr, level);
  // A member is not moved implicitly on return, so the move avoids copying the text.
  return std::move(writer.out);
}

}  // namespace kiv
