/*
 * Carries matrices into Arb's ball arithmetic and back. A step first asks matrix_ball_bits for one
 * precision that suits its operands, then builds a BallMatrix from each through set_ball_matrix,
 * and hands the computed balls to matrix_of_balls. BallMatrix owns its arb_mat_t from construction
 * to destruction.
 */
#include "kiv/engine/core/matrix/matrix_ball_form.h"

#include <algorithm>
#include <utility>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// A step at least this precise keeps two doubles' product and a long sum of them exact.
constexpr slong kLeastMatrixBallBits = 128;

// The longer of numerator and denominator, in bits: 5/16 gives max(3, 5) = 5. The cap is applied
// while the sizes are still size_t, before the narrowing to slong.
slong exact_entry_bits(const mpq_class& q) {
  const size_t numerator = mpz_sizeinbase(q.get_num_mpz_t(), 2);
  const size_t denominator = mpz_sizeinbase(q.get_den_mpz_t(), 2);
  return static_cast<slong>(std::min<size_t>(std::max(numerator, denominator), kMostBallBits));
}

}  // namespace

BallMatrix::BallMatrix(slong rows, slong cols) {
  release_arb_caches_at_thread_end();
  arb_mat_init(m_, rows, cols);
}

// Delegating means the object counts as constructed before it is filled, so the destructor still
// clears m_ if filling throws.
BallMatrix::BallMatrix(const Matrix& m, slong bits)
    : BallMatrix(static_cast<slong>(m.rows), static_cast<slong>(m.cols)) {
  set_ball_matrix(*this, m, bits);
}

BallMatrix::~BallMatrix() {
  arb_mat_clear(m_);
}

slong number_ball_bits(const Value::Number& x) {
  if (!x.precise()) return 53;
  return std::min(arb_bits(x.precise()->get()), kMostBallBits);
}

slong matrix_ball_bits(const std::vector<const Matrix*>& matrices, slong least) {
  slong bits = std::max(least, kLeastMatrixBallBits);
  for (const Matrix* m : matrices) {
    // Kept floats take precedence over exact entries, as in set_ball_matrix. Plain doubles need no
    // scan: their 53 bits lie below the floor.
    if (m->numbers) {
      for (const Value::Number& x : *m->numbers) bits = std::max(bits, number_ball_bits(x));
    } else if (m->exact) {
      for (const mpq_class& q : *m->exact) bits = std::max(bits, exact_entry_bits(q));
    }
  }
  return std::min(bits, kMostBallBits);
}

void set_ball_matrix(BallMatrix& out, const Matrix& m, slong bits) {
  const slong cols = static_cast<slong>(m.cols);
  for (size_t i = 0; i < m.entries.size(); ++i) {
    // Entries are row-major: with 3 columns, i = 5 is row 1, column 2. An empty matrix never
    // reaches this division.
    arb_ptr entry = out.entry(static_cast<slong>(i) / cols, static_cast<slong>(i) % cols);
    if (m.numbers) {
      arb_of_float_ball(entry, (*m.numbers)[i]);
    } else if (m.exact && i < m.exact->size()) {
      const mpq_class& q = (*m.exact)[i];
      // A small whole number, as most entries are, without the rational's round trip.
      if (q.get_den() == 1 && q.get_num().fits_slong_p()) {
        arb_set_si(entry, q.get_num().get_si());
      } else {
        set_ball_rational(entry, q, bits);
      }
    } else {
      arb_set_d(entry, m.entries[i]);
    }
  }
}

Result<Matrix> matrix_of_balls(const BallMatrix& balls) {
  std::vector<Value::Number> numbers;
  const slong rows = balls.rows(), cols = balls.cols();
  numbers.reserve(static_cast<size_t>(rows * cols));
  for (slong i = 0; i < rows; ++i) {
    for (slong j = 0; j < cols; ++j) numbers.push_back(float_ball_of_arb(arb_mat_entry(balls.get(), i, j)));
  }
  return matrix_of_numbers(static_cast<uint64_t>(rows), static_cast<uint64_t>(cols), std::move(numbers));
}

}  // namespace kiv
