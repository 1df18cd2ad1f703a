#include <acb.h>
#include <acb_mat.h>

#include <algorithm>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// One acb_mat_t, released with its scope.
class ComplexBallMatrix {
 public:
  explicit ComplexBallMatrix(slong n) { acb_mat_init(m_, n, n); }
  ComplexBallMatrix(const ComplexBallMatrix&) = delete;
  ComplexBallMatrix& operator=(const ComplexBallMatrix&) = delete;
  ~ComplexBallMatrix() { acb_mat_clear(m_); }
  acb_mat_struct* get() { return m_; }

 private:
  acb_mat_t m_;
};

// A vector of n complex balls, released with its scope.
class ComplexBalls {
 public:
  explicit ComplexBalls(slong n) : v_(_acb_vec_init(n)), n_(n) {}
  ComplexBalls(const ComplexBalls&) = delete;
  ComplexBalls& operator=(const ComplexBalls&) = delete;
  ~ComplexBalls() { _acb_vec_clear(v_, n_); }
  acb_ptr get() { return v_; }

 private:
  acb_ptr v_;
  slong n_;
};

// The eigenvalues of the balls as real balls, each enclosing one eigenvalue (or a cluster of equal
// ones, each repeated); none where the enclosure fails or an eigenvalue may be no real number.
std::optional<std::vector<Ball>> enclosed_real_eigenvalues(const Matrix& m, slong bits) {
  const slong n = static_cast<slong>(m.rows);
  const BallMatrix real(m, bits);
  ComplexBallMatrix a(n), approximate(n), vectors(n);
  acb_mat_set_arb_mat(a.get(), real.get());
  acb_mat_get_mid(approximate.get(), a.get());
  ComplexBalls guesses(n), values(n);
  acb_mat_approx_eig_qr(guesses.get(), nullptr, vectors.get(), approximate.get(), nullptr, 0, bits);
  if (!acb_mat_eig_multiple(values.get(), a.get(), guesses.get(), vectors.get(), bits)) return std::nullopt;
  std::vector<Ball> out(static_cast<size_t>(n));
  for (slong i = 0; i < n; ++i) {
    // A real matrix's non-real eigenvalues come in pairs, enclosed apart from the real line.
    if (!arb_contains_zero(acb_imagref(values.get() + i))) return std::nullopt;
    arb_set(out[static_cast<size_t>(i)].get(), acb_realref(values.get() + i));
  }
  return out;
}

// The work of one enclosure, in bit steps: order³ x bits. At 32 rows, 1024 bits; a matrix that
// asks for more is enclosed at fewer bits, its midpoints rounded into their radii.
constexpr uint64_t kMostEigenBitSteps = uint64_t{32} * 32 * 32 * 1024;

slong affordable_eigen_bits(const Matrix& m) {
  const uint64_t cube = m.rows * m.rows * m.rows;
  return static_cast<slong>(kMostEigenBitSteps / std::max<uint64_t>(cube, 1));
}

slong eigen_ball_bits(const Matrix& m) {
  return std::max<slong>(128, std::min(matrix_ball_bits({&m}), affordable_eigen_bits(m)));
}

// Eigenvalues nearer each other than the iteration's rounding leave it eigenvectors too rough to
// enclose them apart or as a cluster ([1, 10^-30, 0; 10^-30, 1, 0; 0, 0, 2]): once more at four
// times the bits, where the order leaves room for it.
std::optional<std::vector<Ball>> eigenvalue_balls_within_budget(const Matrix& m) {
  const slong bits = eigen_ball_bits(m);
  if (std::optional<std::vector<Ball>> values = enclosed_real_eigenvalues(m, bits)) return values;
  const slong more = std::min<slong>(4 * bits, kMostBallBits);
  if (more > affordable_eigen_bits(m) || more == bits) return std::nullopt;
  return enclosed_real_eigenvalues(m, more);
}

}  // namespace

std::optional<std::vector<Ball>> sorted_eigenvalue_balls(const Matrix& m, uint64_t most_order) {
  if (!matrix_is_square(m) || m.rows > most_order) return std::nullopt;
  std::optional<std::vector<Ball>> values = eigenvalue_balls_within_budget(m);
  if (!values) return std::nullopt;
  std::sort(values->begin(), values->end(), [](const Ball& a, const Ball& b) {
    return arf_cmp(arb_midref(a.get()), arb_midref(b.get())) > 0;
  });
  return values;
}

std::optional<Result<Matrix>> ball_eigenvalues(const Matrix& m) {
  if (matrix_is_square(m) && m.rows == 2) return ball_eigenvalues_2x2(m);
  std::optional<std::vector<Ball>> values = sorted_eigenvalue_balls(m, kMostWholeBallEigenOrder);
  if (!values) return std::nullopt;
  std::vector<Value::Number> numbers;
  for (const Ball& x : *values) numbers.push_back(float_ball_of_arb(x.get()));
  return matrix_of_numbers(1, m.rows, std::move(numbers));
}

}  // namespace kiv
