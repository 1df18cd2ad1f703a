#pragma once

#include <optional>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// Rank and reduced row echelon form of a matrix that keeps its floats, from its balls
// (ball_row_reduction): a rank the balls cannot settle is the count of sure pivots, marked unsure;
// a matrix too large for balls takes the doubles' rank, marked so, and has no reduced form.
std::optional<Result<Value::Number>> kept_rank(const Matrix& m);
std::optional<Result<Matrix>> kept_rref(const Matrix& m);

// Eigenvalues, which a common factor of every entry scales alike: the double routine's, of the
// entries scaled by a power of two that brings the largest one near 1, so that entries past a
// double's range are no zeros or infinities to it, scaled back, unsure; or, where the doubles find
// them and balls can enclose them (matrix_balls.h), the enclosures.
std::optional<Result<Matrix>> kept_eigenvalues(const Matrix& m);

}  // namespace kiv
