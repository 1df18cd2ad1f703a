#include "kiv/engine/core/bignum/radix_digits.h"

#include <string>

#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr unsigned kNoDigit = 36;

unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
  return kNoDigit;
}

bool valid_radix(unsigned radix) {
  return radix >= 2 && radix <= 36;
}

}  // namespace

std::optional<mpz_class> parse_radix_digits(std::string_view text, unsigned radix) {
  if (!valid_radix(radix)) return std::nullopt;
  bool negative = false;
  // A "-" followed by "+" is no sign at all, and the "-" then fails as a digit.
  if (text.size() >= 2 && text[0] == '-' && text[1] != '+') {
    negative = true;
    text.remove_prefix(1);
  }
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (digit_value(c) >= radix) return std::nullopt;
  }
  // Only checked digits reach GMP, which would otherwise skip inner white space.
  mpz_class value;
  if (value.set_str(std::string(text), static_cast<int>(radix)) != 0) return std::nullopt;
  if (negative) value = -value;
  return value;
}

std::string radix_digits_text(const mpz_class& n, unsigned radix) {
  if (!valid_radix(radix)) throw EnginePanic("digit text asked for a radix outside 2 to 36");
  // A negative base asks GMP for capital letters.
  const int base = -static_cast<int>(radix);
  std::string text(mpz_sizeinbase(n.get_mpz_t(), static_cast<int>(radix)) + 2, '\0');
  mpz_get_str(text.data(), base, n.get_mpz_t());
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace kiv
