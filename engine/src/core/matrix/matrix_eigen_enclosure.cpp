// Eigenvalues of exact or double matrices as balls: the double iteration finds them, and what is
// shown is only what an enclosure guarantees. A rational eigenvalue inside its enclosure (an integer
// matrix's 3 of [2, 1, 0; 1, 2, 0; 0, 0, 3]) is proven exact by the rank of A - λI and stays exact,
// at every order the enclosures reach.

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

// The entries as rationals: the exact ones, or each double's own value.
std::vector<mpq_class> rational_entries(const Matrix& m) {
  if (m.exact) return *m.exact;
  std::vector<mpq_class> out;
  out.reserve(m.entries.size());
  for (const double x : m.entries) out.emplace_back(x);
  return out;
}

// The eigenvalues as one row: exact entries where every one is proven exact in an exact matrix,
// else floats, each a proven rational (exact beside them where the matrix is exact, else radius 0
// where its bits allow) or its ball.
Result<Matrix> eigenvalue_row(const Matrix& m, const std::vector<std::optional<mpq_class>>& exact,
                              const std::vector<Ball>& balls) {
  const bool all_exact = std::all_of(exact.begin(), exact.end(), [](const auto& x) { return x.has_value(); });
  if (m.exact && all_exact) {
    std::vector<mpq_class> values;
    for (const auto& x : exact) values.push_back(*x);
    if (std::optional<Result<Matrix>> row = matrix_from_exact(1, exact.size(), std::move(values)))
      return std::move(*row);
  }
  // Of an exact matrix, a proven rational beside irrational ones is exact too.
  KeptEntries numbers;
  numbers.reserve(exact.size());
  for (size_t i = 0; i < exact.size(); ++i) {
    if (!exact[i]) {
      numbers.push(float_ball_of_arb(balls[i].get()));
    } else if (m.exact) {
      numbers.push_exact(*exact[i]);
    } else {
      numbers.push(kept_exact_entry(*exact[i]));
    }
  }
  return std::move(numbers).matrix(1, exact.size());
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

// Past the order Arb encloses every matrix whole, one whose symmetric bound leaves an eigenvalue
// unproven and not told from zero is still enclosed whole up to this order.
constexpr uint64_t kMostFinerEigenOrder = 64;

// Whether an eigenvalue not proven exact has an enclosure about zero, which shows no digit of it.
bool unsure_about_zero(const std::vector<std::optional<mpq_class>>& exact, const std::vector<Ball>& balls) {
  for (size_t i = 0; i < balls.size(); ++i) {
    if (!exact[i] && arb_contains_zero(balls[i].get())) return true;
  }
  return false;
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
    if (std::optional<std::vector<Ball>> balls = sorted_eigenvalue_balls(m, kMostWholeBallEigenOrder))
      return eigenvalue_row(m, proven_rational_eigenvalues(rational_entries(m), m.rows, *balls), *balls);
  }
  std::optional<Result<std::vector<Ball>>> balls = symmetric_eigenvalue_balls(m);
  if (!balls) return std::nullopt;
  if (!balls->ok()) return Result<Matrix>(std::move(*balls).error());
  const std::vector<mpq_class> entries = rational_entries(m);
  std::vector<std::optional<mpq_class>> exact = proven_rational_eigenvalues(entries, m.rows, **balls);
  // The bound's one radius is the doubles' rounding of the largest eigenvalue: a small one beside
  // it (10^-30 among eigenvalues of 40) is enclosed at more bits, where the order allows.
  if (!unsure_about_zero(exact, **balls)) return eigenvalue_row(m, exact, **balls);
  std::optional<std::vector<Ball>> finer = sorted_eigenvalue_balls(m, kMostFinerEigenOrder);
  if (!finer) return eigenvalue_row(m, exact, **balls);
  return eigenvalue_row(m, proven_rational_eigenvalues(entries, m.rows, *finer), *finer);
}

}  // namespace kiv
