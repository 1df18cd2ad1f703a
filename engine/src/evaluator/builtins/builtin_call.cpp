/*
 * Evaluates a built-in's arguments and turns the resulting values into the kinds of number the
 * handlers compute with: unsigned integers, doubles and complex numbers. Arguments are evaluated
 * one at a time on request, and a successful one may mark the call as having read an inexact
 * float. The converters build on one another, real_number on plain_number and complex_argument on
 * complex_view, and an empty optional tells the handler that the value does not fit that rule.
 */
#include "kiv/engine/evaluator/builtins/builtin_call.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {
namespace {

// Only text is folded, so lower_word must already be in lower case: "RAD" matches "rad".
bool equals_ascii_ignoring_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_word[i]) return false;
  }
  return true;
}

}  // namespace

EvalResult BuiltinCall::arg(size_t index) const {
  // Nothing is cached, so asking for the same index twice evaluates the expression twice. The
  // index must be below count().
  EvalResult value = eval_expr(args[index], ev);
  if (!value.ok()) return value;
  const auto note = [this](bool inexact, uint8_t lost_digits) {
    if (!inexact) return;
    read_inexact_float = true;
    most_lost_digits = std::max(most_lost_digits, lost_digits);
  };
  // An amount's float counts as a plain float does.
  if (const auto* number = value->get_if<Value::Number>()) note(number->inexact(), number->lost_digits());
  if (const auto* quantity = value->get_if<Value::Quantity>())
    note(quantity->amount.inexact(), quantity->amount.lost_digits());
  return value;
}

const EngineConfig& BuiltinCall::settings() const {
  return ev.settings;
}

Result<uint64_t> unsigned_int_arg(const Value& value, std::string_view name) {
  KIV_TRY(mpz_class n, value_to_bigint(value, name));
  if (sgn(n) < 0) return EvalError::message(std::string(name) + " argument cannot be negative");
  // 2^64 - 1 takes 64 bits and passes; 2^64 takes 65 and is refused, so the export below fits one
  // word.
  if (mpz_sizeinbase(n.get_mpz_t(), 2) > 64) {
    return EvalError::message(std::string(name) + " argument exceeds maximum supported integer");
  }
  // mpz_export writes nothing for zero, so the result has to start at 0.
  uint64_t result = 0;
  mpz_export(&result, nullptr, -1, sizeof result, 0, 0, n.get_mpz_t());
  return result;
}

std::optional<double> plain_number(const Value& value) {
  if (const auto* number = value.get_if<Value::Number>()) return number->value();
  if (value.is<Value::BigInteger>() || value.is<Value::BigRational>() || value.is<Value::BasedInteger>()) {
    return value_as_f64(value);
  }
  return std::nullopt;
}

std::optional<double> real_number(const Value& value) {
  if (value.is<Value::Symbolic>()) return value_as_f64(value);
  return plain_number(value);
}

std::optional<Result<Complex>> complex_view(const Value& z) {
  // A float keeps its ball, past a double's range too.
  if (const auto* n = z.get_if<Value::Number>(); n && (n->precise() || n->inexact()))
    return Result<Complex>(Complex::of_parts(*n, 0.0));
  if (auto x = plain_number(z)) return complex_new_checked(*x, 0);
  if (const auto* c = z.get_if<Value::Complex>()) return Result<Complex>(*c);
  if (const auto* expr = z.get_if<Value::Symbolic>()) return sym_complex_value(*expr);
  return std::nullopt;
}

std::optional<Complex> complex_argument(const Value& x) {
  // A symbolic value with a real view is left to the real rule; an evaluation error also becomes
  // none below.
  if (!x.is<Value::Complex>() && !(x.is<Value::Symbolic>() && !value_as_f64(x))) return std::nullopt;
  std::optional<Result<Complex>> z = complex_view(x);
  if (!z || !z->ok()) return std::nullopt;
  return **z;
}

bool is_integral_number(const Value& value) {
  const auto* number = value.get_if<Value::Number>();
  // Infinity equals its own truncation, so the finite test is what excludes it.
  return number && !number->is_wide() && std::isfinite(number->value()) &&
         std::trunc(number->value()) == number->value();
}

bool angle_unit_is_radians(const EngineConfig& settings) {
  return equals_ascii_ignoring_case(settings.angle_unit, "rad");
}

bool angle_unit_is_degrees(const EngineConfig& settings) {
  return equals_ascii_ignoring_case(settings.angle_unit, "deg");
}

}  // namespace kiv
