#include "kiv/engine/core/math/ball_folds.h"
#include "kiv/engine/core/math/ball_folds_arb.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

constexpr slong kLeastFoldBits = 128;
// Room above the widest midpoint, so that a sum of exact values that fit stays exact.
constexpr slong kFoldBitsMargin = 32;

bool is_nan_ball(const FloatBall& x) {
  return !x.precise() && std::isnan(x.value());
}

slong fold_bits(std::span<const FloatBall> values) {
  slong bits = kLeastFoldBits;
  for (const FloatBall& x : values) {
    if (x.precise()) bits = std::max(bits, arb_bits(x.precise()->get()) + kFoldBitsMargin);
  }
  return std::min(bits, kMostBallBits);
}

// The decimal a double that is no whole number shows (0.1, not the double nearest it) as a ball at
// `bits`: its shortest digits over a power of ten, read without making a rational number.
bool set_shown_decimal(arb_ptr out, double x, slong bits) {
  // Fifteen significant digits or fewer name one double each: the fewest places that write x so
  // are its shortest digits, found without writing it out.
  constexpr double kFifteenDigits = 1e15;
  constexpr int kFewPlaces = 15;
  double scale = 1;
  for (int places = 1; places <= kFewPlaces; ++places) {
    scale *= 10;
    const double digits = std::nearbyint(x * scale);
    if (std::fabs(digits) >= kFifteenDigits) break;
    if (digits / scale != x) continue;
    FmpzValue numerator, denominator;
    fmpz_set_si(numerator.get(), static_cast<slong>(digits));
    fmpz_set_ui(denominator.get(), 10);
    fmpz_pow_ui(denominator.get(), denominator.get(), static_cast<ulong>(places));
    arb_fmpz_div_fmpz(out, numerator.get(), denominator.get(), bits);
    return true;
  }
  char text[40];
  const char* const end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  const char* at = text;
  const bool negative = *at == '-';
  if (negative) ++at;
  uint64_t digits = 0;
  long places = 0;
  bool point = false;
  for (; at != end && *at != 'e'; ++at) {
    if (*at == '.') {
      point = true;
      continue;
    }
    digits = digits * 10 + static_cast<uint64_t>(*at - '0');
    if (point) ++places;
  }
  if (at == end) return false;
  ++at;
  if (at != end && *at == '+') ++at;
  long exponent = 0;
  if (std::from_chars(at, end, exponent).ptr != end) return false;
  const long power = exponent - places;
  // Below 2^53 a double that is no whole number has digits past the point.
  if (power >= 0) return false;
  FmpzValue numerator, denominator;
  fmpz_set_ui(numerator.get(), digits);
  if (negative) fmpz_neg(numerator.get(), numerator.get());
  fmpz_set_ui(denominator.get(), 10);
  fmpz_pow_ui(denominator.get(), denominator.get(), static_cast<ulong>(-power));
  arb_fmpz_div_fmpz(out, numerator.get(), denominator.get(), bits);
  return true;
}

// x as a ball; an exact double that is no whole number as the decimal it shows (0.1, not the
// double nearest it), since that is the number it stands for.
void set_fold_ball(arb_ptr out, const FloatBall& x, slong bits) {
  if (!x.inexact() && !x.precise() && std::isfinite(x.value()) && std::trunc(x.value()) != x.value()) {
    if (set_shown_decimal(out, x.value(), bits)) return;
  }
  arb_of_float_ball(out, x);
}

std::vector<Ball> fold_balls(std::span<const FloatBall> values, slong bits) {
  std::vector<Ball> balls(values.size());
  for (size_t i = 0; i < values.size(); ++i) set_fold_ball(balls[i].get(), values[i], bits);
  return balls;
}

bool midpoint_below(const Ball& a, const Ball& b) {
  return arf_cmp(arb_midref(a.get()), arb_midref(b.get())) < 0;
}

// Whether ball `at` is surely at position `rank` of the sorted values: enough of the others lie
// surely at or below it, and enough surely at or above it, whatever points the balls hold.
bool surely_at_rank(const std::vector<Ball>& balls, size_t at, size_t rank) {
  size_t below = 0, above = 0;
  for (size_t i = 0; i < balls.size(); ++i) {
    if (i == at) continue;
    if (arb_le(balls[i].get(), balls[at].get())) ++below;
    if (arb_ge(balls[i].get(), balls[at].get())) ++above;
  }
  return below >= rank && above >= balls.size() - 1 - rank;
}

// The lower (or upper) ends of the balls as exact points, in ascending order.
std::vector<Ball> sorted_ends(const std::vector<Ball>& balls, bool upper) {
  std::vector<Ball> ends(balls.size());
  for (size_t i = 0; i < balls.size(); ++i) {
    arf_t end;
    arf_init(end);
    upper ? arb_get_ubound_arf(end, balls[i].get(), ARF_PREC_EXACT)
          : arb_get_lbound_arf(end, balls[i].get(), ARF_PREC_EXACT);
    arb_set_arf(ends[i].get(), end);
    arf_clear(end);
  }
  std::sort(ends.begin(), ends.end(), midpoint_below);
  return ends;
}

// The order statistic at `rank` (with `pair`, the mean of it and the one before) of exact points.
void statistic_of(arb_ptr out, const std::vector<Ball>& sorted, size_t rank, bool pair, slong bits) {
  if (!pair) {
    arb_set(out, sorted[rank].get());
    return;
  }
  arb_add(out, sorted[rank - 1].get(), sorted[rank].get(), bits);
  arb_mul_2exp_si(out, out, -1);
}

void add_all(arb_ptr total, std::span<const FloatBall> values, slong bits) {
  Ball x;
  for (const FloatBall& value : values) {
    set_fold_ball(x.get(), value, bits);
    arb_add(total, total, x.get(), bits);
  }
}

// The exact values' sum as the fold's first ball: at the fold's bits, and at least as many as its
// own digits and a double's more, so that it stays as sure as each value's ball would have been.
void set_exact_part(arb_ptr out, std::span<const mpq_class> exact, slong bits) {
  if (exact.empty()) return;
  fmpq_t sum, term;
  fmpq_init(sum);
  fmpq_init(term);
  for (const mpq_class& q : exact) {
    fmpq_set_mpq(term, q.get_mpq_t());
    fmpq_add(sum, sum, term);
  }
  const slong own = static_cast<slong>(fmpz_bits(fmpq_numref(sum)) + fmpz_bits(fmpq_denref(sum)));
  if (!fmpq_is_zero(sum)) arb_set_fmpq(out, sum, std::clamp(own + 64, bits, std::max(bits, kMostBallBits)));
  fmpq_clear(term);
  fmpq_clear(sum);
}

}  // namespace

bool fold_needs_balls(std::span<const FloatBall> values) {
  return std::any_of(values.begin(), values.end(),
                     [](const FloatBall& x) { return x.inexact() || x.precise() != nullptr; });
}

FloatBall balls_total_with(std::span<const FloatBall> values, std::span<const mpq_class> exact,
                           std::span<const Ball> more, size_t count) {
  slong bits = fold_bits(values);
  for (const Ball& x : more)
    bits = std::max(bits, std::min(arb_bits(x.get()) + kFoldBitsMargin, kMostBallBits));
  Ball total;
  set_exact_part(total.get(), exact, bits);
  add_all(total.get(), values, bits);
  for (const Ball& x : more) arb_add(total.get(), total.get(), x.get(), bits);
  if (count > 0) arb_div_ui(total.get(), total.get(), count, bits);
  return float_ball_taking_arb(total.get());
}

FloatBall balls_total(std::span<const FloatBall> values, std::span<const mpq_class> exact) {
  return balls_total_with(values, exact, {}, 0);
}

FloatBall balls_mean(std::span<const FloatBall> values) {
  return balls_mean(values, {}, values.size());
}

FloatBall balls_mean(std::span<const FloatBall> values, std::span<const mpq_class> exact, size_t count) {
  return balls_total_with(values, exact, {}, count);
}

FloatBall ball_over_count(const FloatBall& x, size_t count) {
  const slong bits = fold_bits(std::span<const FloatBall>(&x, 1));
  Ball quotient;
  set_fold_ball(quotient.get(), x, bits);
  arb_div_ui(quotient.get(), quotient.get(), count, bits);
  return float_ball_taking_arb(quotient.get());
}

BallChoice balls_extreme(std::span<const FloatBall> values, bool largest) {
  const slong bits = fold_bits(values);
  const std::vector<Ball> balls = fold_balls(values, bits);
  std::optional<size_t> chosen;
  for (size_t i = 0; i < values.size(); ++i) {
    if (is_nan_ball(values[i])) continue;
    if (!chosen ||
        (largest ? midpoint_below(balls[*chosen], balls[i]) : midpoint_below(balls[i], balls[*chosen])))
      chosen = i;
  }
  if (!chosen) return {0, values.front()};
  bool sure = true;
  Ball hull = balls[*chosen];
  for (size_t i = 0; i < values.size(); ++i) {
    if (i == *chosen || is_nan_ball(values[i])) continue;
    const bool settled =
        largest ? arb_ge(balls[*chosen].get(), balls[i].get()) : arb_le(balls[*chosen].get(), balls[i].get());
    if (settled) continue;
    sure = false;
    largest ? arb_max(hull.get(), hull.get(), balls[i].get(), bits)
            : arb_min(hull.get(), hull.get(), balls[i].get(), bits);
  }
  if (sure) return {chosen, values[*chosen]};
  return {std::nullopt, float_ball_taking_arb(hull.get())};
}

BallChoice balls_median(std::span<const FloatBall> values) {
  const slong bits = fold_bits(values);
  const std::vector<Ball> balls = fold_balls(values, bits);
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return midpoint_below(balls[a], balls[b]); });
  const size_t rank = values.size() / 2;
  const bool pair = values.size() % 2 == 0;
  if (!pair && surely_at_rank(balls, order[rank], rank)) return {order[rank], values[order[rank]]};
  // The median grows with every value, so it lies between the medians of the lower ends and of the
  // upper ends.
  Ball low, high;
  statistic_of(low.get(), sorted_ends(balls, false), rank, pair, bits);
  statistic_of(high.get(), sorted_ends(balls, true), rank, pair, bits);
  Ball median;
  if (pair) {
    arb_add(median.get(), balls[order[rank - 1]].get(), balls[order[rank]].get(), bits);
    arb_mul_2exp_si(median.get(), median.get(), -1);
    if (arb_contains(median.get(), low.get()) && arb_contains(median.get(), high.get()))
      return {std::nullopt, float_ball_taking_arb(median.get())};
  }
  arb_union(median.get(), low.get(), high.get(), bits);
  return {std::nullopt, float_ball_taking_arb(median.get())};
}

}  // namespace kiv
