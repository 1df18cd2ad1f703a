// Real eigenvalues: a closed form for 2 x 2 matrices and cyclic Jacobi rotations for symmetric
// matrices above that.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Two mirrored elements differing by more than this part of the larger are no symmetric pair.
constexpr double kSymmetryTolerance = 1e-10;
// A double's rounding, in units of the magnitudes a result was computed from.
constexpr double kRoundingUnits = 16 * std::numeric_limits<double>::epsilon();

// The eigenvalues of a 2 x 2 matrix of exact entries, when its discriminant (a - d)² + 4bc is the
// square of a rational: exact, the larger first. None otherwise.
std::optional<Result<Matrix>> exact_eigenvalues_2x2(const Matrix& m) {
  if (!m.exact) return std::nullopt;
  const std::vector<mpq_class>& e = *m.exact;
  const mpq_class difference = e[0] - e[3];
  const mpq_class discriminant = difference * difference + 4 * e[1] * e[2];
  const std::optional<mpq_class> root = exact_rational_sqrt(discriminant);
  if (!root) return std::nullopt;
  const mpq_class trace = e[0] + e[3];
  return matrix_from_exact(1, 2, {(trace + *root) / 2, (trace - *root) / 2});
}

// The eigenvalues of a triangular matrix of exact entries are its diagonal, exactly: a tiny one such as
// 3·10^-11 is no rounding error. The larger first; none for any other matrix.
std::optional<Result<Matrix>> exact_triangular_eigenvalues(const Matrix& m) {
  if (!m.exact) return std::nullopt;
  const std::vector<mpq_class>& e = *m.exact;
  const uint64_t n = m.rows;
  bool upper = true;
  bool lower = true;
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = 0; j < n; ++j) {
      if (sgn(e[i * n + j]) == 0) continue;
      if (i > j) upper = false;
      if (i < j) lower = false;
    }
  }
  if (!upper && !lower) return std::nullopt;
  std::vector<mpq_class> diagonal;
  diagonal.reserve(n);
  for (uint64_t i = 0; i < n; ++i) diagonal.push_back(e[i * n + i]);
  std::sort(diagonal.begin(), diagonal.end(), std::greater<>());
  return matrix_from_exact(1, n, std::move(diagonal));
}

// The determinant ad - bc as it is, not cut to ten places: it gives the smaller eigenvalue, which
// may itself be tiny (3.08·10^-12 beside 10^8).
Result<double> determinant_2x2_uncut(const Matrix& m) {
  const auto& e = m.entries;
  if (m.exact) return bigrat_to_double((*m.exact)[0] * (*m.exact)[3] - (*m.exact)[1] * (*m.exact)[2]);
  KIV_TRY(double ad, checked_mul(e[0], e[3]));
  KIV_TRY(double bc, checked_mul(e[1], e[2]));
  return checked_sub(ad, bc);
}

// An eigenvalue found in floating point is known to about the size of the matrix times the
// rounding of a double: below that it is zero, above it every digit is kept.
double without_rounding_noise(double eigenvalue, double matrix_size) {
  constexpr double kNoiseUnits = 64 * 2.220446049250313e-16;
  return std::fabs(eigenvalue) < kNoiseUnits * matrix_size ? 0.0 : eigenvalue;
}

double largest_element(const std::vector<double>& a) {
  double largest = 0;
  for (double x : a) largest = std::max(largest, std::fabs(x));
  return largest;
}

Result<Matrix> eigenvalues_2x2(const Matrix& m) {
  if (std::optional<Result<Matrix>> exact = exact_eigenvalues_2x2(m)) return std::move(*exact);
  KIV_TRY(double t, matrix_trace(m));
  KIV_TRY(double d, determinant_2x2_uncut(m));
  // (a - d)² + 4bc rather than t² - 4·det: the same number without the cancellation of two near
  // squares, which loses the 1 of [10^8 + 1, 0; 0, 10^8].
  const auto& e = m.entries;
  KIV_TRY(double difference, checked_sub(e[0], e[3]));
  KIV_TRY(double square, checked_mul(difference, difference));
  KIV_TRY(double bc, checked_mul(e[1], e[2]));
  KIV_TRY(double four_bc, checked_mul(4, bc));
  KIV_TRY(double discriminant, checked_add(square, four_bc));
  // Negative beyond the rounding of its two terms, at whatever scale they are.
  if (discriminant < -kRoundingUnits * (square + std::fabs(four_bc))) {
    return EvalError::message(kComplexEigenvaluesMessage);
  }
  const double s = discriminant < 0 ? 0 : std::sqrt(discriminant);
  // The root of the larger size comes from the sum of like signs; the other from the product of the
  // two (the determinant), as a difference of near-equal numbers would cancel away every digit:
  // [2^60, 0; 0, 1] has the eigenvalue 1, not 0.
  KIV_TRY(double sum, t < 0 ? checked_sub(t, s) : checked_add(t, s));
  KIV_TRY(double larger, checked_div(sum, 2));
  double smaller = 0;
  if (larger != 0) {
    KIV_TRY(smaller, checked_div(d, larger));
  }
  const double l1 = t < 0 ? smaller : larger;
  const double l2 = t < 0 ? larger : smaller;
  return matrix_from_data(1, 2, {l1, l2});
}

// Each mirrored pair agrees to its own scale, beside which the matrix's rounding noise counts as
// agreement: [2, 1, 0; 0, 3, 1; 1, 0, 4]·10^-13 is as far from symmetric as the same matrix of 1.
bool is_symmetric(const Matrix& m) {
  const uint64_t n = m.rows;
  const double noise = kRoundingUnits * largest_element(m.entries);
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i + 1; j < n; ++j) {
      const double upper = m.entries[i * n + j], lower = m.entries[j * n + i];
      const double pair = std::max(std::fabs(upper), std::fabs(lower));
      if (std::fabs(upper - lower) > std::max(kSymmetryTolerance * pair, noise)) return false;
    }
  }
  return true;
}

// Whether a(p, q) no longer changes the diagonal elements it couples: added to either, a hundred
// times over, it is lost in their rounding. Zero diagonals leave only an exact zero negligible.
bool negligible_beside_diagonal(double apq, double app, double aqq) {
  const double hundredfold = 100 * std::fabs(apq);
  return std::fabs(app) + hundredfold == std::fabs(app) && std::fabs(aqq) + hundredfold == std::fabs(aqq);
}

// The rotation in the (p, q) plane that zeroes a(p, q), applied to both sides of the symmetric a,
// and to the columns of the rotations so far where they are kept.
void rotate(std::vector<double>& a, uint64_t n, uint64_t p, uint64_t q, std::vector<double>* vectors) {
  const double apq = a[p * n + q], app = a[p * n + p], aqq = a[q * n + q];
  const double theta = std::atan2(2 * apq, aqq - app);
  const double c = std::cos(theta / 2), s = std::sin(theta / 2);
  a[p * n + p] = c * c * app - 2 * s * c * apq + s * s * aqq;
  a[q * n + q] = s * s * app + 2 * s * c * apq + c * c * aqq;
  a[p * n + q] = 0;
  a[q * n + p] = 0;
  for (uint64_t k = 0; k < n; ++k) {
    if (k == p || k == q) continue;
    const double akp = a[k * n + p], akq = a[k * n + q];
    const double new_kp = c * akp - s * akq;
    const double new_kq = s * akp + c * akq;
    a[k * n + p] = new_kp;
    a[p * n + k] = new_kp;
    a[k * n + q] = new_kq;
    a[q * n + k] = new_kq;
  }
  if (!vectors) return;
  for (uint64_t k = 0; k < n; ++k) {
    double& vkp = (*vectors)[k * n + p];
    double& vkq = (*vectors)[k * n + q];
    const double old_p = vkp;
    vkp = c * old_p - s * vkq;
    vkq = s * old_p + c * vkq;
  }
}

bool all_finite(const std::vector<double>& a) {
  return std::all_of(a.begin(), a.end(), [](double x) { return std::isfinite(x); });
}

// The sweeps on a (n x n, symmetric) until it is diagonal: which diagonal elements were rotated,
// and in `vectors`, where given (the identity on entry), the product of the rotations.
Result<std::vector<bool>> jacobi_sweeps(std::vector<double>& a, uint64_t n, std::vector<double>* vectors) {
  // Rotations leave every other diagonal element as it was: only a rotated one carries their rounding.
  std::vector<bool> rotated(n, false);
  // A sweep rotates every pair whose element still moves its diagonal elements and sets the others
  // to zero; the matrix is diagonal when a sweep finds nothing left to rotate. The test is relative
  // to the elements themselves, so 1 beside 10^12 is still rotated and 10^-13 beside 10^-13 too.
  bool converged = false;
  for (int sweep = 0; sweep < kMaxJacobiSweeps && !converged; ++sweep) {
    converged = true;
    for (uint64_t p = 0; p < n; ++p) {
      if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
      for (uint64_t q = p + 1; q < n; ++q) {
        const double apq = a[p * n + q];
        if (apq == 0) continue;
        if (negligible_beside_diagonal(apq, a[p * n + p], a[q * n + q])) {
          a[p * n + q] = a[q * n + p] = 0;
          continue;
        }
        rotate(a, n, p, q, vectors);
        rotated[p] = rotated[q] = true;
        converged = false;
      }
    }
    if (!all_finite(a)) return EvalError::Overflow{};
  }
  if (!converged) {
    return EvalError::message("Eigenvalue computation did not converge within " +
                              std::to_string(kMaxJacobiSweeps) + " sweeps");
  }
  return rotated;
}

Result<Matrix> eigenvalues_jacobi(const Matrix& m) {
  const uint64_t n = m.rows;
  std::vector<double> a = m.entries;
  KIV_TRY(const std::vector<bool> rotated, jacobi_sweeps(a, n, nullptr));
  std::vector<double> values;
  values.reserve(n);
  const double size = largest_element(m.entries) * static_cast<double>(n);
  for (uint64_t i = 0; i < n; ++i) {
    const double diagonal = a[i * n + i];
    values.push_back(rotated[i] ? without_rounding_noise(diagonal, size) : diagonal);
  }
  std::sort(values.begin(), values.end(), std::greater<>());
  return matrix_from_data(1, n, std::move(values));
}

}  // namespace

Result<Matrix> matrix_eigenvalues(const Matrix& m) {
  if (!matrix_is_square(m)) return EvalError::message("Eigenvalue computation requires a square matrix");
  KIV_TRY(std::monostate finite, guard_elements(m));
  (void)finite;
  if (m.rows <= kMaxEigenvalueDimension) {
    if (std::optional<Result<Matrix>> exact = exact_triangular_eigenvalues(m)) return std::move(*exact);
  }
  if (m.rows == 1) return matrix_from_data(1, 1, {m.entries[0]});
  if (m.rows == 2) return eigenvalues_2x2(m);
  if (m.rows > kMaxEigenvalueDimension) {
    return EvalError::message("Eigenvalue computation is limited to matrices up to 100x100");
  }
  if (!is_symmetric(m)) {
    return EvalError::message(kSymmetricEigenvaluesMessage);
  }
  return eigenvalues_jacobi(m);
}

Result<JacobiEigen> jacobi_eigen(std::vector<double> a, uint64_t n) {
  JacobiEigen out;
  out.vectors.assign(n * n, 0.0);
  for (uint64_t i = 0; i < n; ++i) out.vectors[i * n + i] = 1;
  KIV_TRY(const std::vector<bool> rotated, jacobi_sweeps(a, n, &out.vectors));
  (void)rotated;
  out.values.reserve(n);
  for (uint64_t i = 0; i < n; ++i) out.values.push_back(a[i * n + i]);
  return out;
}

}  // namespace kiv
