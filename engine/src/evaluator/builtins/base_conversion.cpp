// Moving integers between bases: tagging an exact integer with the base it is shown in, writing
// its digits in any base from 2 to 36, and reading digit texts back.

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "kiv/engine/core/bignum/radix_digits.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/argument_digits.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

class CallArguments : public ArgumentContext {
 public:
  explicit CallArguments(Evaluator& ev) : ev_(ev) {}
  const Value* scope_get(std::string_view name) const override { return kiv::scope_get(ev_, name); }
  EvalResult eval_expr(const Expr& expr) override { return kiv::eval_expr(expr, ev_); }

 private:
  Evaluator& ev_;
};

EvalResult tagged(const BuiltinCall& call, IntegerForm form) {
  KIV_TRY(Value value, call.arg(0));
  KIV_TRY(mpz_class n, value_to_bigint(value, call.name));
  return Value(Value::BasedInteger{std::move(n), form});
}

// Any number is a radix: clamped into the unsigned 32-bit range and cut toward zero (16.9 is 16,
// -3 is 0); only one outside 2 to 36 is refused.
Result<unsigned> radix_argument(const BuiltinCall& call, size_t index, const char* not_numeric) {
  KIV_TRY(Value value, call.arg(index));
  const auto x = value_as_f64(value);
  if (!x) return EvalError::message(not_numeric);
  const double clamped = std::isnan(*x) ? 0.0 : std::clamp(*x, 0.0, 4294967295.0);
  const auto radix = static_cast<uint32_t>(clamped);
  if (radix < 2 || radix > 36) {
    return EvalError::message("Radix " + std::to_string(radix) + " out of range [2, 36]");
  }
  return unsigned{radix};
}

// The base-10 form is 3, and the tags of 2, 8 and 16 are those of bin, oct and hex.
std::optional<IntegerForm> form_of_radix(unsigned radix) {
  switch (radix) {
    case 2: return IntegerForm::Binary;
    case 8: return IntegerForm::Octal;
    case 10: return IntegerForm::Decimal;
    case 16: return IntegerForm::Hex;
    default: return std::nullopt;
  }
}

// Drops every occurrence of `prefix` at the start of the text.
std::string_view without_repeated_prefix(std::string_view text, std::string_view prefix) {
  while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return text;
}

std::string without_underscores(std::string_view text) {
  std::string cleaned(text);
  std::erase(cleaned, '_');
  return cleaned;
}

struct DigitReader {
  unsigned radix;
  std::string_view lower_prefix;  // removed first, then the upper-case one
  std::string_view upper_prefix;
  const char* kind;  // "hexadecimal", … as the failure names it; null for any radix
};

constexpr DigitReader kHexDigits{16, "0x", "0X", "hexadecimal"};
constexpr DigitReader kBinaryDigits{2, "0b", "0B", "binary"};
constexpr DigitReader kOctalDigits{8, "0o", "0O", "octal"};

// An integer argument is returned as it is; a text is parsed after its cleaning, and the failure
// quotes the text as it was given.
EvalResult read_digits(const TextOrInteger& digits, const DigitReader& reader,
                       const std::string& failure_prefix) {
  if (digits.is<TextOrInteger::Integer>()) return bigint_to_value(digits.as<TextOrInteger::Integer>().value);
  const std::string& text = digits.as<TextOrInteger::Text>().text;
  std::string_view cleaned = unicode_trim(text);
  if (!reader.lower_prefix.empty()) {
    cleaned = without_repeated_prefix(cleaned, reader.lower_prefix);
    cleaned = without_repeated_prefix(cleaned, reader.upper_prefix);
  }
  if (auto n = parse_radix_digits(without_underscores(cleaned), reader.radix))
    return bigint_to_value(std::move(*n));
  return EvalError::message(failure_prefix + text + "'");
}

EvalResult from_digits(const BuiltinCall& call, const DigitReader& reader) {
  CallArguments context(call.ev);
  KIV_TRY(TextOrInteger digits, arg_text_or_int(call.args[0], context, call.name));
  return read_digits(digits, reader, std::string("Invalid ") + reader.kind + " string '");
}

}  // namespace

EvalResult builtin_hex(const BuiltinCall& call) {
  return tagged(call, IntegerForm::Hex);
}
EvalResult builtin_bin(const BuiltinCall& call) {
  return tagged(call, IntegerForm::Binary);
}
EvalResult builtin_oct(const BuiltinCall& call) {
  return tagged(call, IntegerForm::Octal);
}
EvalResult builtin_dec(const BuiltinCall& call) {
  return tagged(call, IntegerForm::Decimal);
}
EvalResult builtin_uint(const BuiltinCall& call) {
  return tagged(call, IntegerForm::UnsignedDecimal);
}

EvalResult builtin_to_base(const BuiltinCall& call) {
  KIV_TRY(Value value, call.arg(0));
  KIV_TRY(mpz_class n, value_to_bigint(value, "to_base"));
  KIV_TRY(unsigned radix, radix_argument(call, 1, "to_base radix must be an integer between 2 and 36"));
  if (auto form = form_of_radix(radix)) return Value(Value::BasedInteger{std::move(n), *form});
  return Value(Value::FormattedText{radix_digits_text(n, radix)});
}

EvalResult builtin_from_hex(const BuiltinCall& call) {
  return from_digits(call, kHexDigits);
}
EvalResult builtin_from_bin(const BuiltinCall& call) {
  return from_digits(call, kBinaryDigits);
}
EvalResult builtin_from_oct(const BuiltinCall& call) {
  return from_digits(call, kOctalDigits);
}

// The radix is read before the digits, so a bad radix is the error whatever the digits are.
EvalResult builtin_from_base(const BuiltinCall& call) {
  KIV_TRY(unsigned radix, radix_argument(call, 1, "from_base radix must be an integer between 2 and 36"));
  CallArguments context(call.ev);
  KIV_TRY(TextOrInteger digits, arg_text_or_int(call.args[0], context, call.name));
  // No prefix is removed: in base 36, "0x" is two digits.
  const DigitReader reader{radix, "", "", nullptr};
  return read_digits(digits, reader, "Invalid base-" + std::to_string(radix) + " string '");
}

}  // namespace kiv
