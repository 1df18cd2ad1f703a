#pragma once

// A matrix as Arb balls, for the sources of the core layer that compute with them; no header of a
// layer above includes this one.

#include <arb.h>
#include <arb_mat.h>

#include <optional>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// One arb_mat_t, released with its scope.
class BallMatrix {
 public:
  BallMatrix(slong rows, slong cols);
  // The entries of `m` at `bits`, as set_ball_matrix sets them.
  BallMatrix(const Matrix& m, slong bits);
  BallMatrix(const BallMatrix&) = delete;
  BallMatrix& operator=(const BallMatrix&) = delete;
  ~BallMatrix();
  arb_mat_struct* get() { return m_; }
  const arb_mat_struct* get() const { return m_; }
  slong rows() const { return arb_mat_nrows(m_); }
  slong cols() const { return arb_mat_ncols(m_); }
  arb_ptr entry(slong i, slong j) { return arb_mat_entry(m_, i, j); }

 private:
  arb_mat_t m_;
};

// The precision a step with these matrices computes at: at least 128 bits, and at least the bits
// of every midpoint (a kept float's, an exact integer's), so that no entry is rounded on the way in;
// at most kMostBallBits.
slong matrix_ball_bits(const std::vector<const Matrix*>& matrices, slong least = 0);

// The bits of one float's midpoint: 53 for a double.
slong number_ball_bits(const Value::Number& x);

// The matrix's entries as balls at `bits`: a kept float exactly, an exact entry exactly where it fits
// the bits (else within a rigorous radius), a double exactly.
void set_ball_matrix(BallMatrix& out, const Matrix& m, slong bits);

// The balls as a matrix of floats, each keeping its radius and its midpoint's bits (a NaN or an
// infinity is refused by the element guard).
Result<Matrix> matrix_of_balls(const BallMatrix& balls);

// The real eigenvalues of a square matrix's balls in descending order of their midpoints, each a
// ball that encloses it; a cluster the enclosure cannot part is one ball repeated as many times as
// it holds eigenvalues. None as for ball_eigenvalues, or past `most_order` rows.
std::optional<std::vector<Ball>> sorted_eigenvalue_balls(const Matrix& m, uint64_t most_order);

// The eigenvalues of a symmetric matrix as symmetric_ball_eigenvalues finds them, as balls in
// descending order of their midpoints, all of one radius: sorted, the i-th holds the i-th eigenvalue.
std::optional<Result<std::vector<Ball>>> symmetric_eigenvalue_balls(const Matrix& m);

// Each eigenvalue of a symmetric n x n matrix of rational entries (row-major) that is proven to be
// a rational, given balls that enclose every eigenvalue in descending order of their midpoints; none
// for the others, and none at all for a matrix no symmetric one or too costly to prove.
std::vector<std::optional<mpq_class>> proven_rational_eigenvalues(const std::vector<mpq_class>& entries,
                                                                  uint64_t n, const std::vector<Ball>& balls);

// The eigenvalues of a 2 x 2 matrix's balls by the closed form, larger first; refused as complex
// where the discriminant is surely negative.
Result<Matrix> ball_eigenvalues_2x2(const Matrix& m);

}  // namespace kiv
