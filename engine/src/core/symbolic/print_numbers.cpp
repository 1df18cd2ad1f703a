/*
 * Writes doubles and rationals as plain text without exponents. A double that whole_float_text
 * refuses, being fractional, not finite or too large, gets an empty optional there, while
 * plain_float_text has a text for any double.
 */
#include "kiv/engine/core/symbolic/print_numbers.h"

#include <cmath>
#include <cstdlib>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {

std::optional<std::string> whole_float_text(double x) {
  // Below 1e15 a double still has room for every whole number, so the integer text is exact.
  if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) >= 1e15) return std::nullopt;
  if (x == 0) return std::string("0");
  return bigint_from_double(x).get_str();
}

std::string rational_text(const mpq_class& q) {
  if (bigrat_is_integer(q)) return q.get_num().get_str();
  return q.get_num().get_str() + "/" + q.get_den().get_str();
}

std::string plain_float_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  const std::string shortest = shortest_double_text(x);
  const size_t e_at = shortest.find_first_of("eE");
  if (e_at == std::string::npos) return shortest;
  // Move the point of the mantissa by the exponent.
  std::string mantissa = shortest.substr(0, e_at);
  const int exponent = std::atoi(shortest.c_str() + e_at + 1);
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  const size_t point = mantissa.find('.');
  std::string digits = mantissa;
  int whole_digits = static_cast<int>(mantissa.size());
  if (point != std::string::npos) {
    digits.erase(point, 1);
    whole_digits = static_cast<int>(point);
  }
  // Digits that stand before the point once the exponent is applied. "1.5e-7" has digits "15" and
  // 1 - 7 = -6, giving "0.", six zeros and "15"; "1e20" has 1 + 20 = 21, so 20 zeros follow the
  // "1".
  const int new_point = whole_digits + exponent;
  std::string text;
  if (new_point <= 0) {
    text = "0." + std::string(static_cast<size_t>(-new_point), '0') + digits;
  } else if (new_point >= static_cast<int>(digits.size())) {
    text = digits + std::string(static_cast<size_t>(new_point) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<size_t>(new_point)) + "." +
           digits.substr(static_cast<size_t>(new_point));
  }
  return sign + text;
}

}  // namespace kiv
