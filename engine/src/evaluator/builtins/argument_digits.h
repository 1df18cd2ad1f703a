#pragma once

#include <gmpxx.h>

#include <string>
#include <string_view>
#include <variant>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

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
