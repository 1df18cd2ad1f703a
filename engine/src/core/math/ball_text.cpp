#include "kiv/engine/core/math/ball_text.h"

#include <cmath>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/double_text_reach.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/math/shown_number_reach.h"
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

// Whether every point of a finite ball shows in fixed notation as its midpoint does, its sign and
// magnitude alone deciding: the same sign, from where the fewest places still show a digit
// (2^-14 > 0.00005) to below 10^21 (2^69), where scientific notation starts.
bool shown_fixed_at_every_point(arb_srcptr x) {
  const auto fixed_magnitude = [](arf_srcptr end) {
    return arf_cmpabs_2exp_si(end, -14) >= 0 && arf_cmpabs_2exp_si(end, 69) < 0;
  };
  ArfValue low, high;
  arb_get_lbound_arf(low.get(), x, ARF_PREC_EXACT);
  arb_get_ubound_arf(high.get(), x, ARF_PREC_EXACT);
  return arf_sgn(low.get()) == arf_sgn(high.get()) && fixed_magnitude(low.get()) &&
         fixed_magnitude(high.get());
}

// Whether a ball is more than a unit of the places' last digit wide: its ends round apart, by any
// rule.
bool wider_than_last_place(arb_srcptr x, unsigned places) {
  FmpzValue power;
  fmpz_set_ui(power.get(), 10);
  fmpz_pow_ui(power.get(), power.get(), places);
  ArfValue width;
  arf_set_mag(width.get(), arb_radref(x));
  arf_mul_fmpz(width.get(), width.get(), power.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
  arf_mul_2exp_si(width.get(), width.get(), 1);
  return arf_cmp_si(width.get(), 1) > 0;
}

// What a ball shown in fixed notation at every point settles without a text for each end: the text
// every point rounds to, or that the points show different texts.
struct FixedTexts {
  bool settled = false;
  std::optional<std::string> text;
};

// The whole number of units of the places' last digit that every point of a ball rounds to the
// nearest of, from its ends scaled by 10^places; none where the ends round apart or either lies on a
// tie, which the rule would settle.
std::optional<std::string> nearest_units_of(arb_srcptr x, unsigned places) {
  FmpzValue power, units, other;
  fmpz_set_ui(power.get(), 10);
  fmpz_pow_ui(power.get(), power.get(), places);
  ArfValue end, twice;
  const auto round_end = [&](fmpz* out, bool upper) {
    upper ? arb_get_ubound_arf(end.get(), x, ARF_PREC_EXACT)
          : arb_get_lbound_arf(end.get(), x, ARF_PREC_EXACT);
    arf_mul_fmpz(end.get(), end.get(), power.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_mul_2exp_si(twice.get(), end.get(), 1);
    if (arf_is_int(twice.get()) && !arf_is_int(end.get())) return false;
    arf_get_fmpz(out, end.get(), ARF_RND_NEAR);
    return true;
  };
  if (!round_end(units.get(), false) || !round_end(other.get(), true)) return std::nullopt;
  if (!fmpz_equal(units.get(), other.get()) || fmpz_is_zero(units.get())) return std::nullopt;
  fmpz_abs(units.get(), units.get());
  char* text = fmpz_get_str(nullptr, 10, units.get());
  std::string digits(text);
  flint_free(text);
  return digits;
}

// A count of units of the last place (not zero), as format_rational_rounded writes that number:
// grouped whole digits, then the places without trailing zeros.
std::string units_text(std::string digits, bool negative, unsigned places, const EngineConfig& config) {
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string fraction = digits.substr(digits.size() - places);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = negative ? "-" : "";
  text += group_digits(digits.substr(0, digits.size() - places), config.thousands_separator);
  if (!fraction.empty()) text.append(config.decimal_separator).append(fraction);
  return text;
}

FixedTexts fixed_texts_of(arb_srcptr x, const EngineConfig& config) {
  if (!shown_fixed_at_every_point(x)) return {};
  const unsigned places = display_places(config);
  if (wider_than_last_place(x, places)) return {true, std::nullopt};
  // Only a rule to the nearest rounds every point within half a unit to the same text.
  const RoundingRule rule = rounding_rule_of(config);
  if (rule != RoundingRule::HalfUp && rule != RoundingRule::HalfEven) return {};
  // Every point a whole number of units from ties, all rounding to one: that number is the text.
  std::optional<std::string> units = nearest_units_of(x, places);
  if (!units) return {};
  return {true, units_text(std::move(*units), arf_sgn(arb_midref(x)) < 0, places, config)};
}

// Whether a double's text writes every place the display shows, or is in scientific notation: a
// shorter one (trailing zeros dropped, or all the digits a double keeps) may leave out digits a
// midpoint held past its double settles. Past 2^53 a text in fixed notation writes the double's own
// whole number.
bool writes_every_place(std::string_view text, double value, const EngineConfig& config) {
  if (text.find('e') != std::string_view::npos) return true;
  if (std::fabs(value) >= kShortestDigitsLimit) return false;
  const unsigned places = display_places(config);
  const size_t point =
      config.decimal_separator.empty() ? std::string_view::npos : text.find(config.decimal_separator);
  if (point == std::string_view::npos) return places == 0;
  return text.size() - point - config.decimal_separator.size() >= places;
}

}  // namespace

std::optional<ShownReach> ball_reach_of_text(arb_srcptr x, std::string_view text,
                                             const EngineConfig& config) {
  const std::optional<ShownDigits> shown = read_shown_digits(text, config);
  if (!shown) return std::nullopt;
  return reach_of_shown(x, *shown);
}

bool ball_within_text(arb_srcptr x, std::string_view text, const EngineConfig& config, bool on_tie) {
  const std::optional<ShownReach> reach = ball_reach_of_text(x, text, config);
  // A ball about a tie, within half a unit and its own width of the number, counts as within: it
  // meets the half unit about the number.
  return reach && (on_tie ? reach->meets : reach->within);
}

bool ball_may_equal_text(arb_srcptr x, std::string_view text, const EngineConfig& config) {
  const std::optional<ShownReach> reach = ball_reach_of_text(x, text, config);
  return reach && reach->may_equal;
}

std::optional<std::string> sure_ball_text(arb_srcptr x, const EngineConfig& config) {
  if (arb_is_finite(x) && !arb_is_exact(x)) {
    if (FixedTexts fixed = fixed_texts_of(x, config); fixed.settled) {
      if (!fixed.text) return std::nullopt;
      return with_mark(std::move(*fixed.text));
    }
  }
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

std::string float_ball_text(const FloatBall& x, std::string text, const EngineConfig& config,
                            BallDigits digits) {
  if (!x.inexact() && !x.precise()) return text;
  take_mark(text);
  // A ball wider than a point is marked, however near the number it writes: kinds hold their exact
  // values exactly, never as narrow balls.
  // A ball held by Arb is read where it is held.
  Ball own;
  if (!x.precise()) arb_of_float_ball(own.get(), x);
  const arb_srcptr ball = x.precise() ? x.precise()->get() : own.get();
  const bool every_place = digits == BallDigits::EveryPlace;
  // A midpoint held past its double may show digits its double's text leaves out.
  const bool text_settles =
      !x.precise() || (digits == BallDigits::DoubleText && std::fabs(x.value()) < kShortestDigitsLimit) ||
      writes_every_place(text, x.value(), config);
  // Most balls lie far inside the last digit of their double's text: told from doubles, the text
  // stands, marked.
  const DoubleTextReach told =
      x.inexact() ? double_text_reach(x, text, config, every_place) : DoubleTextReach{};
  const bool inside = told.inside;
  // Told against every place, a ball inside shows the text at all of them.
  if (inside && (text_settles || every_place)) return with_mark(std::move(text));
  // An exact number shows its own digits, cut at the places.
  if (!x.inexact()) {
    if (std::optional<std::string> exact = sure_ball_text(ball, config)) return std::move(*exact);
  }
  // Where the text leaves out places within a double's whole numbers, every point of a narrow ball
  // about its number shows that number at them; past them, the text writes the double's own whole
  // number, which a midpoint farther from its double than the radius surely is not: either way the
  // digits every point shows come first.
  const bool within_whole_doubles = std::fabs(x.value()) < kShortestDigitsLimit;
  const bool apart_from_double = !within_whole_doubles && x.precise() && !x.is_wide() &&
                                 std::fabs(x.tail()) * (1 - 0x1p-50) > x.radius();
  const bool places_first = !text_settles && ((every_place && within_whole_doubles) || apart_from_double);
  std::optional<std::string> sure = places_first ? sure_ball_text(ball, config) : std::nullopt;
  if (sure) return std::move(*sure);
  const std::optional<ShownReach> reach = ball_reach_of_text(ball, text, config);
  const bool within = inside || (reach && reach->within);
  if (within && text_settles) return with_mark(std::move(text));
  if (!places_first) sure = sure_ball_text(ball, config);
  if (sure) return std::move(*sure);
  if (within) return with_mark(std::move(text));
  if (std::optional<std::string> digits_left = sure_digits_text(ball, config)) return std::move(*digits_left);
  return with_mark(std::move(text));
}

}  // namespace kiv
