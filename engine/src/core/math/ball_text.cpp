#include "kiv/engine/core/math/ball_text.h"

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"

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

}  // namespace

std::optional<std::string> sure_ball_text(arb_srcptr x, const EngineConfig& config) {
  const std::optional<BallPoints> p = points_of(x);
  if (!p) return std::nullopt;
  if (p->exact) return format_exact_decimal(p->middle, config);
  std::optional<std::string> text =
      agreed(*p, [&](const mpq_class& q) { return format_rational_rounded(q, config); });
  if (!text) return std::nullopt;
  return with_mark(std::move(*text));
}

std::string sure_digits_text(arb_srcptr x, const EngineConfig& config) {
  const std::optional<BallPoints> p = points_of(x);
  if (!p) return with_mark("0");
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

}  // namespace kiv
