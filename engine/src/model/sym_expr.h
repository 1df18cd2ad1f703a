#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kiv/engine/model/box.h"

namespace kiv {

class EvalError;

enum class SymKind : uint8_t {
  Float,
  Rational,
  Var,
  Add,
  Sub,
  Mul,
  Div,
  Pow,
  Neg,
  Sin,
  Cos,
  Tan,
  Exp,
  Ln,
  Sqrt
};

// A symbolic expression: numbers, variables, the binary operations Add..Pow and the unary
// Neg..Sqrt. Each child is owned by exactly one parent; copying copies the whole tree.
class SymExpr {
 public:
  static SymExpr number(double value);
  static SymExpr rational(mpq_class value);
  static SymExpr integer(long value) { return rational(mpq_class(value)); }
  static SymExpr var(std::string name);
  static SymExpr binary(SymKind kind, SymExpr left, SymExpr right);
  static SymExpr unary(SymKind kind, SymExpr arg);

  SymExpr(const SymExpr&) = default;
  SymExpr(SymExpr&&) noexcept = default;
  // Assignment also works from a node of the target's own subtree (`e = e.left()`).
  SymExpr& operator=(const SymExpr& other);
  SymExpr& operator=(SymExpr&& other) noexcept;
  ~SymExpr();

  SymKind kind() const { return kind_; }
  bool is_binary() const { return kind_ >= SymKind::Add && kind_ <= SymKind::Pow; }
  bool is_unary() const { return kind_ >= SymKind::Neg; }
  bool is_number() const { return kind_ == SymKind::Float || kind_ == SymKind::Rational; }

  double float_value() const { return std::get<double>(leaf_); }
  const mpq_class& rational_value() const { return std::get<mpq_class>(leaf_); }
  mpq_class& rational_value() { return std::get<mpq_class>(leaf_); }
  const std::string& var_name() const { return std::get<std::string>(leaf_); }

  // Children: left/right for the binary kinds, arg (the same slot as left) for the unary kinds.
  const SymExpr& left() const { return *left_; }
  const SymExpr& right() const { return *right_; }
  const SymExpr& arg() const { return *left_; }
  SymExpr& left() { return *left_; }
  SymExpr& right() { return *right_; }
  SymExpr& arg() { return *left_; }
  SymExpr take_left() { return std::move(*left_); }
  SymExpr take_right() { return std::move(*right_); }
  SymExpr take_arg() { return std::move(*left_); }

 private:
  SymExpr() = default;
  SymKind kind_ = SymKind::Float;
  std::variant<double, mpq_class, std::string> leaf_;
  Box<SymExpr> left_;
  Box<SymExpr> right_;
};

// One term of a sum: coefficient × expression.
struct SymTerm {
  mpq_class coefficient;
  SymExpr expr;
};

// Structural equality: Float by numeric comparison (0.0 == -0.0, NaN equals nothing), Rational by
// value, Var by bytes, operations child by child in order.
bool symbolic_node_eq(const SymExpr& a, const SymExpr& b);

// Appends every variable name of `expr` that `names` does not hold yet, depth first, left first.
void sym_variables(const SymExpr& expr, std::vector<std::string>& names);

// True when the tree holds a Sin, Cos, Tan, Exp, Ln or Sqrt node anywhere.
bool sym_has_function(const SymExpr& expr);

// "Exponent too large", for exponents whose magnitude does not fit in 64 bits.
EvalError exponent_too_large_error();

// One step of a scan over coefficient positions [next, end), skipping position 4: advances `range`
// past the first position whose coefficient is non-zero and answers true, or false when used up.
bool next_nonzero_coefficient(std::pair<size_t, size_t>& range, const mpq_class* coefficients, size_t count);

}  // namespace kiv
