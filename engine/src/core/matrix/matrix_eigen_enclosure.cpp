// Eigenvalues of exact or double matrices as balls: the double iteration finds them, and what is
// shown is only what an enclosure guarantees. A rational eigenvalue inside its enclosure (an integer
// matrix's 3 of [2, 1, 0; 1, 2, 0; 0, 0, 3]) is proven exact by the rank of A - λI and stays exact.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// Enough for every digit shown; a 2 x 2 matrix's closed form loses none of them to cancellation.
constexpr slong kClosedFormBits = 128;
// A candidate rational is tested against its enclosure this precisely.
constexpr slong kCandidateBits = 256;

// The entries as rationals: the exact ones, or each double's own value.
std::vector<mpq_class> rational_entries(const Matrix& m) {
  if (m.exact) return *m.exact;
  std::vector<mpq_class> out;
  out.reserve(m.entries.size());
  for (const double x : m.entries) out.emplace_back(x);
  return out;
}

// The eigenvalues as one row: exact entries where every one is proven exact in an exact matrix,
// else floats, each a proven rational (radius 0 where its bits allow) or its ball.
Result<Matrix> eigenvalue_row(const Matrix& m, const std::vector<std::optional<mpq_class>>& exact,
                              const std::vector<Ball>& balls) {
  const bool all_exact = std::all_of(exact.begin(), exact.end(), [](const auto& x) { return x.has_value(); });
  if (m.exact && all_exact) {
    std::vector<mpq_class> values;
    for (const auto& x : exact) values.push_back(*x);
    if (std::optional<Result<Matrix>> row = matrix_from_exact(1, exact.size(), std::move(values)))
      return std::move(*row);
  }
  std::vector<Value::Number> numbers;
  numbers.reserve(exact.size());
  for (size_t i = 0; i < exact.size(); ++i)
    numbers.push_back(exact[i] ? kept_exact_entry(*exact[i]) : float_ball_of_arb(balls[i].get()));
  return matrix_of_numbers(1, exact.size(), std::move(numbers));
}

// (t ± s) / 2 in descending order, s the root of the discriminant: the one of the larger size also
// as the determinant over the other, where the trace's sign says which, as a difference of
// near-equal numbers may cancel away its digits ([2^60, 0; 0, 1] has the eigenvalue 1).
std::vector<Ball> closed_form_eigenvalues(const Ball& trace, const Ball& root, const Ball& determinant,
                                          slong bits) {
  std::vector<Ball> values(2);
  arb_add(values[0].get(), trace.get(), root.get(), bits);
  arb_sub(values[1].get(), trace.get(), root.get(), bits);
  for (Ball& x : values) arb_mul_2exp_si(x.get(), x.get(), -1);
  const int sign = arb_is_positive(trace.get()) ? 1 : arb_is_negative(trace.get()) ? -1 : 0;
  if (sign == 0) return values;
  const Ball& larger = values[sign > 0 ? 0 : 1];
  Ball& smaller = values[sign > 0 ? 1 : 0];
  Ball quotient, both;
  arb_div(quotient.get(), determinant.get(), larger.get(), bits);
  if (arb_intersection(both.get(), smaller.get(), quotient.get(), bits)) smaller = both;
  return values;
}

// The closed form (t ± √((a − d)² + 4bc)) / 2 with its discriminant exact, whose sign tells real
// eigenvalues from complex ones and whose square root, where it is a rational, exact ones.
Result<Matrix> enclosed_eigenvalues_2x2(const Matrix& m) {
  const std::vector<mpq_class> e = rational_entries(m);
  const mpq_class trace = e[0] + e[3];
  const mpq_class difference = e[0] - e[3];
  const mpq_class discriminant = difference * difference + 4 * e[1] * e[2];
  if (sgn(discriminant) < 0) return EvalError::message(kComplexEigenvaluesMessage);
  std::vector<std::optional<mpq_class>> exact(2);
  if (const std::optional<mpq_class> root = exact_rational_sqrt(discriminant)) {
    exact = {mpq_class((trace + *root) / 2), mpq_class((trace - *root) / 2)};
    return eigenvalue_row(m, exact, std::vector<Ball>(2));
  }
  Ball t, root, determinant;
  set_ball_rational(t.get(), trace, kClosedFormBits);
  set_ball_rational(root.get(), discriminant, kClosedFormBits);
  arb_sqrtpos(root.get(), root.get(), kClosedFormBits);
  set_ball_rational(determinant.get(), e[0] * e[3] - e[1] * e[2], kClosedFormBits);
  return eigenvalue_row(m, exact, closed_form_eigenvalues(t, root, determinant, kClosedFormBits));
}

bool is_exactly_symmetric(const std::vector<mpq_class>& e, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i + 1; j < n; ++j) {
      if (e[i * n + j] != e[j * n + i]) return false;
    }
  }
  return true;
}

mpz_class common_denominator(const std::vector<mpq_class>& e) {
  mpz_class d = 1;
  for (const mpq_class& x : e) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), x.get_den_mpz_t());
  return d;
}

uint64_t exact_rank(const Matrix& reduced) {
  const uint64_t n = reduced.cols;
  uint64_t rank = 0;
  for (uint64_t i = 0; i < reduced.rows; ++i) {
    for (uint64_t j = 0; j < n; ++j) {
      if (sgn((*reduced.exact)[i * n + j]) != 0) {
        ++rank;
        break;
      }
    }
  }
  return rank;
}

// The rational eigenvalue `ball` encloses with all of its `multiplicity` eigenvalues, if there is
// one. The rational eigenvalues of a matrix of denominator d are whole numbers over d, so the one
// nearest the midpoint is the only candidate. A symmetric matrix's λ of multiplicity k leaves
// A − λI of rank n − k, so a ball that holds exactly k eigenvalues and such a λ holds λ alone.
std::optional<mpq_class> proven_rational_eigenvalue(const std::vector<mpq_class>& e, uint64_t n,
                                                    const mpz_class& denominator, arb_srcptr ball,
                                                    uint64_t multiplicity) {
  const std::optional<mpq_class> midpoint = rational_of_arf(arb_midref(ball));
  if (!midpoint) return std::nullopt;
  const mpq_class scaled = *midpoint * denominator;
  mpz_class nearest;
  mpz_class twice_numerator = 2 * scaled.get_num() + scaled.get_den();
  mpz_class twice_denominator = 2 * scaled.get_den();
  mpz_fdiv_q(nearest.get_mpz_t(), twice_numerator.get_mpz_t(), twice_denominator.get_mpz_t());
  mpq_class candidate(nearest, denominator);
  candidate.canonicalize();
  Ball candidate_ball;
  set_ball_rational(candidate_ball.get(), candidate, kCandidateBits);
  if (!arb_contains(ball, candidate_ball.get())) return std::nullopt;
  std::vector<mpq_class> shifted = e;
  for (uint64_t i = 0; i < n; ++i) shifted[i * n + i] -= candidate;
  std::optional<Result<Matrix>> shifted_matrix = matrix_from_exact(n, n, std::move(shifted));
  if (!shifted_matrix || !shifted_matrix->ok()) return std::nullopt;
  std::optional<Result<Matrix>> reduced = exact_matrix_rref(**shifted_matrix);
  if (!reduced || !reduced->ok() || !(*reduced)->exact) return std::nullopt;
  if (exact_rank(**reduced) + multiplicity != n) return std::nullopt;
  return candidate;
}

// Each eigenvalue a symmetric matrix of rational entries has exactly, found run by run of equal
// enclosures; none for the others, and none at all for a matrix no symmetric one.
std::vector<std::optional<mpq_class>> proven_rational_eigenvalues(const Matrix& m,
                                                                  const std::vector<Ball>& balls) {
  std::vector<std::optional<mpq_class>> exact(balls.size());
  const std::vector<mpq_class> e = rational_entries(m);
  if (!is_exactly_symmetric(e, m.rows)) return exact;
  const mpz_class denominator = common_denominator(e);
  for (size_t start = 0; start < balls.size();) {
    size_t end = start + 1;
    while (end < balls.size() && arb_equal(balls[end].get(), balls[start].get())) ++end;
    if (std::optional<mpq_class> value =
            proven_rational_eigenvalue(e, m.rows, denominator, balls[start].get(), end - start)) {
      for (size_t i = start; i < end; ++i) exact[i] = *value;
    }
    start = end;
  }
  return exact;
}

}  // namespace

Result<Matrix> ball_eigenvalues_2x2(const Matrix& m) {
  const slong bits = matrix_ball_bits({&m});
  BallMatrix a(m, bits);
  Ball trace, difference, discriminant, cross, root, determinant;
  arb_add(trace.get(), a.entry(0, 0), a.entry(1, 1), bits);
  arb_sub(difference.get(), a.entry(0, 0), a.entry(1, 1), bits);
  arb_sqr(discriminant.get(), difference.get(), bits);
  arb_mul(cross.get(), a.entry(0, 1), a.entry(1, 0), bits);
  arb_addmul_si(discriminant.get(), cross.get(), 4, bits);
  // Complex where surely below zero; a discriminant about zero encloses the real parts.
  if (arb_is_negative(discriminant.get())) return EvalError::message(kComplexEigenvaluesMessage);
  arb_sqrtpos(root.get(), discriminant.get(), bits);
  arb_mul(determinant.get(), a.entry(0, 0), a.entry(1, 1), bits);
  arb_sub(determinant.get(), determinant.get(), cross.get(), bits);
  std::vector<Value::Number> numbers;
  for (const Ball& x : closed_form_eigenvalues(trace, root, determinant, bits))
    numbers.push_back(float_ball_of_arb(x.get()));
  return matrix_of_numbers(1, 2, std::move(numbers));
}

std::optional<Result<Matrix>> enclosed_eigenvalues(const Matrix& m) {
  if (!matrix_is_square(m) || matrix_keeps_numbers(m) || m.rows == 0) return std::nullopt;
  // A double entry is its own eigenvalue, exactly.
  if (m.rows == 1) return matrix_from_data(1, 1, {m.entries[0]});
  if (m.rows == 2) return enclosed_eigenvalues_2x2(m);
  if (m.rows <= kMostWholeBallEigenOrder) {
    if (std::optional<std::vector<Ball>> balls = sorted_eigenvalue_balls(m))
      return eigenvalue_row(m, proven_rational_eigenvalues(m, *balls), *balls);
  }
  return symmetric_ball_eigenvalues(m);
}

}  // namespace kiv
