/*
 * Finds exact sines, cosines and tangents of k·π by table. `pi_grid_index` reduces k to one turn
 * and expresses it in steps of 15°, `grid_value` reads one column of the table at that step, and
 * `build` turns the entry into an expression. Angles off the grid, grid angles without a listed
 * form and the poles of the tangent all end in the same empty result, so a caller cannot tell them
 * apart.
 */
#include <array>

#include "kiv/engine/core/symbolic/exact_values.h"

namespace kiv {
namespace {

// The exact values on the π/12 grid, written as small recipes.
enum class Exact : uint8_t {
  // Stands both for a value with no form listed here and for the undefined tangent at 90° and
  // 270°.
  None,
  Zero,
  One,
  MinusOne,
  Half,
  MinusHalf,
  Sqrt3Half,
  MinusSqrt3Half,
  Sqrt2Half,
  MinusSqrt2Half,
  Sqrt3Third,
  MinusSqrt3Third,
  Sqrt3,
  MinusSqrt3,
};

struct GridRow {
  Exact sin, cos, tan;
};

// Index n is the angle n·15°; odd multiples of 15° have no exact value here.
constexpr std::array<GridRow, 24> kGrid = {{
    {Exact::Zero, Exact::One, Exact::Zero},                        // 0°
    {Exact::None, Exact::None, Exact::None},                       // 15°
    {Exact::Half, Exact::Sqrt3Half, Exact::Sqrt3Third},            // 30°
    {Exact::Sqrt2Half, Exact::Sqrt2Half, Exact::One},              // 45°
    {Exact::Sqrt3Half, Exact::Half, Exact::Sqrt3},                 // 60°
    {Exact::None, Exact::None, Exact::None},                       // 75°
    {Exact::One, Exact::Zero, Exact::None},                        // 90°
    {Exact::None, Exact::None, Exact::None},                       // 105°
    {Exact::Sqrt3Half, Exact::MinusHalf, Exact::MinusSqrt3},       // 120°
    {Exact::Sqrt2Half, Exact::MinusSqrt2Half, Exact::MinusOne},    // 135°
    {Exact::Half, Exact::MinusSqrt3Half, Exact::MinusSqrt3Third},  // 150°
    {Exact::None, Exact::None, Exact::None},                       // 165°
    {Exact::Zero, Exact::MinusOne, Exact::Zero},                   // 180°
    {Exact::None, Exact::None, Exact::None},                       // 195°
    {Exact::MinusHalf, Exact::MinusSqrt3Half, Exact::Sqrt3Third},  // 210°
    {Exact::MinusSqrt2Half, Exact::MinusSqrt2Half, Exact::One},    // 225°
    {Exact::MinusSqrt3Half, Exact::MinusHalf, Exact::Sqrt3},       // 240°
    {Exact::None, Exact::None, Exact::None},                       // 255°
    {Exact::MinusOne, Exact::Zero, Exact::None},                   // 270°
    {Exact::None, Exact::None, Exact::None},                       // 285°
    {Exact::MinusSqrt3Half, Exact::Half, Exact::MinusSqrt3},       // 300°
    {Exact::MinusSqrt2Half, Exact::Sqrt2Half, Exact::MinusOne},    // 315°
    {Exact::MinusHalf, Exact::Sqrt3Half, Exact::MinusSqrt3Third},  // 330°
    {Exact::None, Exact::None, Exact::None},                       // 345°
}};

// Gives √radicand / denominator as an unevaluated tree, with the root kept out of the denominator:
// sin 45° is √2/2, not 1/√2.
SymExpr root_over(long radicand, long denominator) {
  return SymExpr::binary(SymKind::Div, SymExpr::unary(SymKind::Sqrt, SymExpr::integer(radicand)),
                         SymExpr::integer(denominator));
}

SymExpr negated(SymExpr e) {
  return SymExpr::unary(SymKind::Neg, std::move(e));
}

// Negative rationals carry their sign in the number itself, while negative roots are wrapped in a
// Neg node around the whole value.
std::optional<SymExpr> build(Exact value) {
  switch (value) {
    case Exact::None: return std::nullopt;
    case Exact::Zero: return SymExpr::integer(0);
    case Exact::One: return SymExpr::integer(1);
    case Exact::MinusOne: return SymExpr::integer(-1);
    case Exact::Half: return SymExpr::rational(mpq_class(1, 2));
    case Exact::MinusHalf: return SymExpr::rational(mpq_class(-1, 2));
    case Exact::Sqrt3Half: return root_over(3, 2);
    case Exact::MinusSqrt3Half: return negated(root_over(3, 2));
    case Exact::Sqrt2Half: return root_over(2, 2);
    case Exact::MinusSqrt2Half: return negated(root_over(2, 2));
    case Exact::Sqrt3Third: return root_over(3, 3);
    case Exact::MinusSqrt3Third: return negated(root_over(3, 3));
    case Exact::Sqrt3: return SymExpr::unary(SymKind::Sqrt, SymExpr::integer(3));
    case Exact::MinusSqrt3: return negated(SymExpr::unary(SymKind::Sqrt, SymExpr::integer(3)));
  }
  return std::nullopt;
}

// The member pointer selects the function, so sine, cosine and tangent share one lookup. For k =
// 1/3 the index is 4, and the sine column gives √3/2.
std::optional<SymExpr> grid_value(const mpq_class& k, Exact GridRow::*column) {
  const auto n = pi_grid_index(k);
  // Index 23 is 345°, whose row holds no values, so stopping at 22 loses nothing.
  if (!n || *n > 22) return std::nullopt;
  return build(kGrid[*n].*column);
}

}  // namespace

// Returns n from 0 to 23 with k·π equal to n·15° up to whole turns, or nothing when k is not a
// multiple of 1/12. For k = −1/6 the remainder −1 modulo 12 becomes 11, r is 11/6, and n = 22,
// which is 330°.
std::optional<uint32_t> pi_grid_index(const mpq_class& k) {
  // r = k − 2·trunc(k/2): the numerator's remainder modulo twice the denominator, sign of k.
  const mpz_class twice_den = 2 * k.get_den();
  mpz_class remainder;
  mpz_tdiv_r(remainder.get_mpz_t(), k.get_num_mpz_t(), twice_den.get_mpz_t());
  // The truncating division leaves a negative remainder for negative k; adding one full turn moves
  // it into [0, 2) so that it can index the table.
  if (sgn(remainder) < 0) remainder += twice_den;
  mpq_class r(remainder, k.get_den());
  r.canonicalize();
  const mpz_class t = r.get_num() * 12;
  // Tested before the division below, which would otherwise truncate an angle between grid points
  // to its lower neighbour: k = 1/5 gives 12/5 and is rejected.
  if (!mpz_divisible_p(t.get_mpz_t(), r.get_den_mpz_t())) return std::nullopt;
  const mpz_class n = t / r.get_den();
  return static_cast<uint32_t>(n.get_ui());
}

std::optional<SymExpr> exact_sin_value(const mpq_class& k) {
  return grid_value(k, &GridRow::sin);
}
std::optional<SymExpr> exact_cos_value(const mpq_class& k) {
  return grid_value(k, &GridRow::cos);
}
std::optional<SymExpr> exact_tan_value(const mpq_class& k) {
  return grid_value(k, &GridRow::tan);
}

}  // namespace kiv
