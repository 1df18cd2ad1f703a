#include <algorithm>

#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/literal_parsers.h"

namespace kiv {

namespace {

bool all_digits(std::string_view digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The integer of a run of decimal digits; an empty run reads as 0.
mpz_class read_digits(std::string_view digits) {
  if (digits.empty()) return 0;
  return mpz_class(std::string(digits), 10);
}

}  // namespace

std::optional<mpq_class> parse_number_literal(std::string_view text) {
  text = unicode_trim(text);
  if (text.empty() || text.find_first_of("eE") != std::string_view::npos) return std::nullopt;
  bool negative = text.front() == '-';
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!all_digits(whole) || !all_digits(fraction)) return std::nullopt;
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  mpq_class value;
  if (fraction.empty()) {
    value = mpq_class(read_digits(whole));
  } else {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, fraction.size());
    value = mpq_class(read_digits(whole) * scale + read_digits(fraction), scale);
    value.canonicalize();
  }
  if (negative) value = -value;
  return value;
}

}  // namespace kiv
