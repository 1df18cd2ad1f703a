// Eigenvalues of symmetric matrices too large for Arb's enclosure of every eigenvalue, or whose
// clusters it cannot enclose: the Jacobi iteration in doubles finds them and its rotations, and
// balls bound how far they may be off.
//
// For a symmetric A, any real diagonal D and any V of full rank, Kahan's theorem pairs every
// diagonal element d_i with an eigenvalue of A within ‖AV − VD‖₂ / σ_min(V), and the pairing in
// sorted order does as well as any; D here holds the rotations' Rayleigh quotients. The Frobenius norms bound
// the spectral ones from above, and σ_min(V)² is at least 1 − ‖VᵀV − I‖, so each d_i is the midpoint of a
// ball that holds its eigenvalue.

#include <algorithm>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// The bound needs no more bits than the doubles it checks: the entries are rounded into their radii.
constexpr slong kSymmetricBoundBits = 128;

// Whether each entry's ball is its mirror's: the matrix within the balls is symmetric.
bool mirrored_balls_agree(BallMatrix& a) {
  for (slong i = 0; i < a.rows(); ++i) {
    for (slong j = i + 1; j < a.cols(); ++j) {
      if (!arb_equal(a.entry(i, j), a.entry(j, i))) return false;
    }
  }
  return true;
}

// The exponent of a power of two above every midpoint, so that the scaled midpoints are doubles
// whatever their size; 0 for a zero matrix.
slong scale_exponent(BallMatrix& a) {
  slong most = WORD_MIN;
  for (slong i = 0; i < a.rows(); ++i) {
    for (slong j = 0; j < a.cols(); ++j) {
      arf_srcptr x = arb_midref(a.entry(i, j));
      if (arf_is_zero(x)) continue;
      most = std::max(most, arf_abs_bound_lt_2exp_si(x));
    }
  }
  return most == WORD_MIN ? 0 : most;
}

// The Rayleigh quotients vᵀAv / vᵀv of the columns of v, as exact numbers (their balls' midpoints):
// nearer the eigenvalues than the iteration's diagonal, and held past a double's bits, so that a
// value is shown by its ball rather than by its double.
std::vector<Ball> rayleigh_quotients(BallMatrix& product, BallMatrix& v) {
  const slong n = v.rows();
  std::vector<Ball> quotients(static_cast<size_t>(n));
  Ball numerator, denominator, term;
  for (slong j = 0; j < n; ++j) {
    arb_zero(numerator.get());
    arb_zero(denominator.get());
    for (slong i = 0; i < n; ++i) {
      arb_addmul(numerator.get(), v.entry(i, j), product.entry(i, j), kSymmetricBoundBits);
      arb_addmul(denominator.get(), v.entry(i, j), v.entry(i, j), kSymmetricBoundBits);
    }
    arb_ptr q = quotients[static_cast<size_t>(j)].get();
    arb_div(q, numerator.get(), denominator.get(), kSymmetricBoundBits);
    mag_zero(arb_radref(q));
  }
  return quotients;
}

// ‖AV − VD‖_F and ‖VᵀV − I‖_F as balls, of the balls a, the rotations v and the diagonal D of the
// Rayleigh quotients, which are returned.
std::vector<Ball> residual_norms(BallMatrix& a, BallMatrix& v, arb_ptr residual, arb_ptr departure) {
  const slong n = a.rows();
  BallMatrix product(n, n), transposed(n, n), gram(n, n);
  arb_mat_mul(product.get(), a.get(), v.get(), kSymmetricBoundBits);
  std::vector<Ball> diagonal = rayleigh_quotients(product, v);
  for (slong i = 0; i < n; ++i) {
    for (slong j = 0; j < n; ++j)
      arb_submul(product.entry(i, j), diagonal[static_cast<size_t>(j)].get(), v.entry(i, j),
                 kSymmetricBoundBits);
  }
  arb_mat_frobenius_norm(residual, product.get(), kSymmetricBoundBits);
  arb_mat_transpose(transposed.get(), v.get());
  arb_mat_mul(gram.get(), transposed.get(), v.get(), kSymmetricBoundBits);
  for (slong i = 0; i < n; ++i) arb_sub_ui(gram.entry(i, i), gram.entry(i, i), 1, kSymmetricBoundBits);
  arb_mat_frobenius_norm(departure, gram.get(), kSymmetricBoundBits);
  return diagonal;
}

}  // namespace

std::optional<Result<std::vector<Ball>>> symmetric_eigenvalue_balls(const Matrix& m) {
  using Balls = Result<std::vector<Ball>>;
  if (!matrix_is_square(m)) return std::nullopt;
  const slong n = static_cast<slong>(m.rows);
  BallMatrix a(m, kSymmetricBoundBits);
  // Near-symmetric entries pass the doubles' test; the bound holds only for a symmetric matrix.
  if (!mirrored_balls_agree(a)) return Balls(EvalError::message(kSymmetricEigenvaluesMessage));
  const slong exponent = scale_exponent(a);
  arb_mat_scalar_mul_2exp_si(a.get(), a.get(), -exponent);
  std::vector<double> midpoints(static_cast<size_t>(n * n));
  for (slong i = 0; i < n; ++i) {
    for (slong j = 0; j < n; ++j)
      midpoints[static_cast<size_t>(i * n + j)] = arf_get_d(arb_midref(a.entry(i, j)), ARF_RND_NEAR);
  }
  Result<JacobiEigen> found = jacobi_eigen(std::move(midpoints), static_cast<uint64_t>(n));
  if (!found.ok()) return Balls(std::move(found).error());
  if (auto go_on = cancel_check(); !go_on.ok()) return Balls(go_on.error());
  BallMatrix v(n, n);
  for (slong i = 0; i < n; ++i) {
    for (slong j = 0; j < n; ++j) arb_set_d(v.entry(i, j), found->vectors[static_cast<size_t>(i * n + j)]);
  }
  Ball residual, departure;
  std::vector<Ball> values = residual_norms(a, v, residual.get(), departure.get());
  // σ_min(V)² ≥ 1 − ‖VᵀV − I‖: rotations of doubles stay orthogonal far within a half.
  if (arf_cmp_2exp_si(arb_midref(departure.get()), -1) >= 0) return std::nullopt;
  Ball bound;
  arb_sub_ui(bound.get(), departure.get(), 1, kSymmetricBoundBits);
  arb_neg(bound.get(), bound.get());
  arb_sqrtpos(bound.get(), bound.get(), kSymmetricBoundBits);
  arb_div(bound.get(), residual.get(), bound.get(), kSymmetricBoundBits);
  ArfValue radius;
  arb_get_ubound_arf(radius.get(), bound.get(), kSymmetricBoundBits);
  if (!arf_is_finite(radius.get())) return std::nullopt;
  std::sort(values.begin(), values.end(), [](const Ball& x, const Ball& y) {
    return arf_cmp(arb_midref(x.get()), arb_midref(y.get())) > 0;
  });
  for (Ball& x : values) {
    arb_add_error_arf(x.get(), radius.get());
    arb_mul_2exp_si(x.get(), x.get(), exponent);
  }
  return Balls(std::move(values));
}

std::optional<Result<Matrix>> symmetric_ball_eigenvalues(const Matrix& m) {
  std::optional<Result<std::vector<Ball>>> balls = symmetric_eigenvalue_balls(m);
  if (!balls) return std::nullopt;
  if (!balls->ok()) return Result<Matrix>(std::move(*balls).error());
  std::vector<Value::Number> enclosed;
  enclosed.reserve((*balls)->size());
  for (const Ball& x : **balls) enclosed.push_back(float_ball_of_arb(x.get()));
  return matrix_of_numbers(1, m.rows, std::move(enclosed));
}

}  // namespace kiv
