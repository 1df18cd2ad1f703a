#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// Rank, reduced row echelon form and eigenvalues, which a common factor of every entry does not
// change (or scales alike): the double routine's, of the entries scaled by a power of two that
// brings the largest one near 1, so that entries past a double's range are no zeros or infinities
// to it; the eigenvalues are scaled back, unsure, or, where the doubles find them and balls can
// enclose them (matrix_balls.h), the enclosures.
std::optional<Result<uint64_t>> kept_rank(const Matrix& m);
std::optional<Result<Matrix>> kept_rref(const Matrix& m);
std::optional<Result<Matrix>> kept_eigenvalues(const Matrix& m);

}  // namespace kiv
