#include "kiv/engine/core/math/ball_text.h"

#include <cstdlib>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// The ends and the midpoint of a finite ball, exactly.
struct BallPoints {
  mpq_class low, middle, high;
  bool exact;
};

std::optional<BallPoints> points_of(arb_srcptr x) {
  if (!arb_is_finite(x)) return std::nullopt;
  arf_t bound;
  arf_init(bound);
  arb_get_lbound_arf(bound, x, ARF_PREC_EXACT);
  std::optional<mpq_class> low = rational_of_arf(bound);
  arb_get_ubound_arf(bound, x, ARF_PREC_EXACT);
  std::optional<mpq_class> high = rational_of_arf(bound);
  arf_clear(bound);
  std::optional<mpq_class> middle = rational_of_arf(arb_midref(x));
  if (!low || !high || !middle) return std::nullopt;
  return BallPoints{std::move(*low), std::move(*middle), std::move(*high), arb_is_exact(x) != 0};
}

// The text every point shows with `text_of`, or none.
template <typename TextOf>
std::optional<std::string> agreed(const BallPoints& p, TextOf text_of) {
  std::string middle = text_of(p.middle);
  if (text_of(p.low) != middle || text_of(p.high) != middle) return std::nullopt;
  return middle;
}

// The number a display text writes and half a unit of its last digit.
struct ShownNumber {
  mpq_class value, half_unit;
};

std::optional<ShownNumber> read_display_text(std::string text, const EngineConfig& config) {
  take_mark(text);
  std::string digits;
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
      try {
        exponent = std::stol(text.substr(at + 1));
      } catch (...) {
        return std::nullopt;
      }
      break;
    } else if ((text[at] >= '0' && text[at] <= '9') || (text[at] == '-' && digits.empty())) {
      digits += text[at++];
      if (point && digits.back() != '-') ++places;
    } else {
      return std::nullopt;
    }
  }
  if (digits.empty() || digits == "-") return std::nullopt;
  mpz_class whole(digits, 10);
  // Every digit written counts, zeros too: "…020,000" claims its zeros.
  const long last = exponent - places;
  const auto power = [](long e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(e)));
    return e >= 0 ? mpq_class(p) : mpq_class(1, p);
  };
  mpq_class value = mpq_class(whole) * power(exponent - places);
  value.canonicalize();
  mpq_class half = power(last) / 2;
  half.canonicalize();
  return ShownNumber{std::move(value), std::move(half)};
}

}  // namespace

bool ball_within_text(arb_srcptr x, std::string_view text, const EngineConfig& config, bool on_tie) {
  const std::optional<ShownNumber> shown = read_display_text(std::string(text), config);
  const std::optional<BallPoints> p = points_of(x);
  if (!shown || !p) return false;
  // A ball about a tie, the half unit itself, counts as within when asked.
  const mpq_class reach = on_tie ? mpq_class(shown->half_unit + (p->high - p->low)) : shown->half_unit;
  return abs(p->low - shown->value) <= reach && abs(p->high - shown->value) <= reach;
}

bool ball_may_equal_text(arb_srcptr x, std::string_view text, const EngineConfig& config) {
  const std::optional<ShownNumber> shown = read_display_text(std::string(text), config);
  const std::optional<BallPoints> p = points_of(x);
  return shown && p && p->low <= shown->value && shown->value <= p->high;
}

std::optional<std::string> sure_ball_text(arb_srcptr x, const EngineConfig& config) {
  const std::optional<BallPoints> p = points_of(x);
  if (!p) return std::nullopt;
  if (p->exact) return format_exact_decimal(p->middle, config);
  // From 10^21 on a number is written in scientific notation, as a float is.
  static const mpq_class kScientific(mpz_class("1000000000000000000000"));
  const bool scientific = abs(p->middle) >= kScientific;
  std::optional<std::string> text = agreed(*p, [&](const mpq_class& q) {
    return scientific ? format_rational_scientific(q, config) : format_rational_rounded(q, config);
  });
  if (!text) return std::nullopt;
  return with_mark(std::move(*text));
}

std::optional<std::string> sure_digits_text(arb_srcptr x, const EngineConfig& config) {
  const std::optional<BallPoints> p = points_of(x);
  if (!p) return std::nullopt;
  EngineConfig fewer = config;
  for (int places = static_cast<int>(display_places(config)) - 1; places >= 0; --places) {
    fewer.decimal_places = static_cast<uint8_t>(places);
    if (auto text = agreed(*p, [&](const mpq_class& q) { return format_rational_rounded(q, fewer); }))
      if (*text != "0" && *text != "-0") return with_mark(std::move(*text));
  }
  if (arb_contains_zero(x)) return with_mark("0");
  for (int places = static_cast<int>(display_places(config)); places >= 0; --places) {
    fewer.decimal_places = static_cast<uint8_t>(places);
    if (auto text = agreed(*p, [&](const mpq_class& q) { return format_rational_scientific(q, fewer); }))
      return with_mark(std::move(*text));
  }
  fewer.decimal_places = 0;
  return with_mark(format_rational_scientific(p->middle, fewer));
}

std::string float_ball_text(const FloatBall& x, std::string text, const EngineConfig& config) {
  Ball ball;
  arb_of_float_ball(ball.get(), x);
  // A ball narrower than a hundred bits about the number the text writes is taken to be it, and
  // one about a tie (0.00005 at four places) that tie, which the text rounds.
  constexpr slong kSameNumberBits = 100;
  const bool narrow = arb_rel_accuracy_bits(ball.get()) >= kSameNumberBits;
  if (ball_within_text(ball.get(), text, config, narrow)) {
    const bool may_be_it = narrow && ball_may_equal_text(ball.get(), text, config);
    if (text.starts_with("\u2248") || may_be_it) return text;
    return with_mark(std::move(text));
  }
  if (std::optional<std::string> sure = sure_ball_text(ball.get(), config)) return std::move(*sure);
  if (std::optional<std::string> sure = sure_digits_text(ball.get(), config)) return std::move(*sure);
  take_mark(text);
  return with_mark(std::move(text));
}

}  // namespace kiv
