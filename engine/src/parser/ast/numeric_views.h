#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/symbolic/sym_expr.h"
#include "parser/ast/eval_error.h"
#include "parser/ast/expr.h"
#include "parser/ast/value.h"

namespace kiv {

// The numeric view of a value, or none when it has none. Never fails.
std::optional<double> value_as_f64(const Value& value);

// The integer view: exact integers when they fit 64 bits, every other view truncated toward zero
// and saturated (NaN gives 0).
std::optional<int64_t> value_as_i64(const Value& value);

// The exact integer of a value for the integer built-ins; "<name> expects integer arguments" else.
Result<mpz_class> value_to_bigint(const Value& value, std::string_view name);

// The plainest exact value of a simplified symbolic expression.
Value normalize_exact(SymExpr expr);

// A plain number when every integer of its range is exact as a double, else a big integer.
Value bigint_to_value(mpz_class n);

// The value as a symbolic expression, so that it can meet a symbolic operand; none when it has no
// exact form.
std::optional<SymExpr> value_to_symbolic(const Value& value);

// The digits argument of the base-parsing built-ins: an integer, or a text of digits.
class TextOrInteger {
 public:
  struct Integer {
    mpz_class value;
  };
  struct Text {
    std::string text;
  };
  using Data = std::variant<Integer, Text>;

  TextOrInteger(Integer integer) : data_(std::move(integer)) {}
  TextOrInteger(Text text) : data_(std::move(text)) {}

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(data_);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(data_);
  }
  const Data& data() const { return data_; }

 private:
  Data data_;
};

// What reading an unevaluated argument needs of the evaluator: its variables and evaluation.
class ArgumentContext {
 public:
  virtual ~ArgumentContext() = default;
  // The value bound to a name (matched as the evaluator's own lookup matches it), or null.
  virtual const Value* scope_get(std::string_view name) const = 0;
  virtual EvalResult eval_expr(const Expr& expr) = 0;
};

// Reads the argument so that a bare word such as ff is taken as its own text unless it names a
// number or a text; "<name> expects a string or number" for any other value.
Result<TextOrInteger> arg_text_or_int(const Expr& arg, ArgumentContext& context, std::string_view name);

}  // namespace kiv
