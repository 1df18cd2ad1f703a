#include "kiv/engine/core/math/shown_number_reach.h"

#include <charconv>
#include <cstdlib>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/number_format.h"

namespace kiv {
namespace {

// Past this many digits of exponent a text is no float's; its power of ten is not worth making.
constexpr long kMostShownExponent = 100000;

// The sign of the binary float less the whole number.
int compare_with_whole(arf_srcptr x, const fmpz_t whole) {
  ArfValue w;
  arf_set_fmpz(w.get(), whole);
  return arf_cmp(x, w.get());
}

}  // namespace

std::optional<ShownDigits> read_shown_digits(std::string_view written, const EngineConfig& config) {
  std::string text(written);
  take_mark(text);
  ShownDigits shown;
  long exponent = 0;
  long places = 0;
  bool point = false;
  for (size_t at = 0; at < text.size();) {
    const std::string_view rest = std::string_view(text).substr(at);
    if (!config.thousands_separator.empty() && rest.starts_with(config.thousands_separator) &&
        config.thousands_separator != config.decimal_separator) {
      at += config.thousands_separator.size();
    } else if (!point && rest.starts_with(config.decimal_separator)) {
      point = true;
      at += config.decimal_separator.size();
    } else if (text[at] == 'e') {
      const char* first = text.data() + at + 1;
      const char* end = text.data() + text.size();
      if (first != end && *first == '+') ++first;
      const auto [stop, error] = std::from_chars(first, end, exponent);
      if (error != std::errc() || stop == first) return std::nullopt;
      break;
    } else if ((text[at] >= '0' && text[at] <= '9') || (text[at] == '-' && shown.digits.empty())) {
      shown.digits += text[at++];
      if (point && shown.digits.back() != '-') ++places;
    } else {
      return std::nullopt;
    }
  }
  if (shown.digits.empty() || shown.digits == "-") return std::nullopt;
  shown.last = exponent - places;
  return shown;
}

std::optional<ShownReach> reach_of_shown(arb_srcptr x, const ShownDigits& shown) {
  if (!arb_is_finite(x) || std::labs(shown.last) > kMostShownExponent) return std::nullopt;
  FmpzValue whole;
  if (fmpz_set_str(whole.get(), shown.digits.c_str(), 10) != 0) return std::nullopt;
  FmpzValue power;
  fmpz_set_ui(power.get(), 10);
  fmpz_pow_ui(power.get(), power.get(), static_cast<ulong>(std::labs(shown.last)));
  // Twice the ends against 2s - 1, 2s and 2s + 1 in units of the last digit, each side scaled by the
  // power of ten so that both are exact: the ends times 10^-last below the units, s times 10^last
  // from them on.
  ArfValue low, high;
  arb_get_lbound_arf(low.get(), x, ARF_PREC_EXACT);
  arb_get_ubound_arf(high.get(), x, ARF_PREC_EXACT);
  FmpzValue twice, below, above;
  fmpz_mul_2exp(twice.get(), whole.get(), 1);
  if (shown.last >= 0) {
    fmpz_mul(twice.get(), twice.get(), power.get());
    fmpz_sub(below.get(), twice.get(), power.get());
    fmpz_add(above.get(), twice.get(), power.get());
  } else {
    arf_mul_fmpz(low.get(), low.get(), power.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_mul_fmpz(high.get(), high.get(), power.get(), ARF_PREC_EXACT, ARF_RND_UP);
    fmpz_sub_ui(below.get(), twice.get(), 1);
    fmpz_add_ui(above.get(), twice.get(), 1);
  }
  arf_mul_2exp_si(low.get(), low.get(), 1);
  arf_mul_2exp_si(high.get(), high.get(), 1);
  const int low_to_below = compare_with_whole(low.get(), below.get());
  const int high_to_above = compare_with_whole(high.get(), above.get());
  ShownReach reach;
  reach.within = low_to_below >= 0 && high_to_above <= 0;
  reach.inside = low_to_below > 0 && high_to_above < 0;
  reach.may_equal =
      compare_with_whole(low.get(), twice.get()) <= 0 && compare_with_whole(high.get(), twice.get()) >= 0;
  reach.meets =
      compare_with_whole(high.get(), below.get()) >= 0 && compare_with_whole(low.get(), above.get()) <= 0;
  return reach;
}

}  // namespace kiv
