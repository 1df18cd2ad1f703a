#include "kiv/engine/evaluator/builtins/argument_digits.h"

#include <charconv>

#include "kiv/engine/core/values/numeric_views.h"

namespace kiv {
namespace {

std::string integer_text(int64_t n) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  (void)ec;
  return std::string(buffer, end);
}

// The digits a number, an exact integer or a text stands for; none for other kinds. A typed
// fraction (12.9) or a number with an exponent is the number it names, and gives the digits of
// its whole part as a number does; an exact integer is taken as it is.
std::optional<TextOrInteger> digits_of(const Value& value) {
  if (value.is<Value::Number>() || value.is<Value::BigRational>() || value.is<Value::Scientific>()) {
    return TextOrInteger::Text{integer_text(*value_as_i64(value))};
  }
  if (const auto* integer = value.get_if<Value::BigInteger>())
    return TextOrInteger::Integer{integer->value()};
  if (const auto* based = value.get_if<Value::BasedInteger>()) return TextOrInteger::Integer{based->value};
  if (const auto* text = value.get_if<Value::Text>()) return TextOrInteger::Text{text->text};
  return std::nullopt;
}

TextOrInteger identifier_digits(const Expr::Identifier& identifier, const ArgumentContext& context) {
  const Value* bound = context.scope_get(identifier.name);
  if (bound) {
    if (auto digits = digits_of(*bound)) return std::move(*digits);
  }
  // An unbound name, or one bound to something without digits, is read as the digits it spells.
  return TextOrInteger::Text{identifier.name};
}

Result<TextOrInteger> evaluated_digits(const Expr& arg, ArgumentContext& context, std::string_view name) {
  EvalResult value = context.eval_expr(arg);
  if (!value.ok()) return value.error();
  if (auto digits = digits_of(*value)) return std::move(*digits);
  if (auto* formatted = value->get_if<Value::FormattedText>()) {
    return TextOrInteger(TextOrInteger::Text{std::move(formatted->text)});
  }
  return EvalError::message(std::string(name) + " expects a string or number");
}

}  // namespace

Result<TextOrInteger> arg_text_or_int(const Expr& arg, ArgumentContext& context, std::string_view name) {
  if (const auto* literal = arg.get_if<Expr::Literal>()) {
    if (auto digits = digits_of(literal->value)) return std::move(*digits);
    return evaluated_digits(arg, context, name);
  }
  if (const auto* identifier = arg.get_if<Expr::Identifier>()) return identifier_digits(*identifier, context);
  if (const auto* text = arg.get_if<Expr::TextLiteral>()) {
    return TextOrInteger(TextOrInteger::Text{text->text});
  }
  return evaluated_digits(arg, context, name);
}

}  // namespace kiv
