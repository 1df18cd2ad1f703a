#pragma once

#include <cstdint>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// The operations that rest on elimination or iteration. They compute in doubles on working
// copies and keep every digit of their results; each tolerance (a singular pivot, rounding noise
// taken for zero) is relative to the scale of the values it compares, so that a matrix of 10^-15
// behaves as the same matrix of 1 does.

// A pivot below this part of its column's largest original magnitude is taken for zero: the
// matrix is singular there, whatever the scale of its elements.
inline constexpr double kPivotTolerance = 1e-14;

// The refusals of a singular matrix, by the inverse and by the solver.
inline constexpr const char* kSingularInverseMessage =
    "Matrix is singular (determinant is zero) and cannot be inverted";
// The refusal of eigenvalues of a matrix above 2 x 2 that is not symmetric.
inline constexpr const char* kSymmetricEigenvaluesMessage =
    "Eigenvalues for matrices > 2x2 currently require a symmetric matrix";
// The refusal of a 2 x 2 matrix whose eigenvalues are no real numbers.
inline constexpr const char* kComplexEigenvaluesMessage =
    "Matrix has complex eigenvalues (only real eigenvalues supported)";
inline constexpr const char* kSingularSystemMessage =
    "Coefficient matrix A is singular; unique solution does not exist";

Result<double> matrix_determinant(const Matrix& m);
Result<Matrix> matrix_inverse(const Matrix& m);
// An integer power: 0 the identity, negative powers through the inverse, at most 10000.
Result<Matrix> matrix_power(const Matrix& m, int64_t exponent);
// Solves a x = b for every column of b.
Result<Matrix> matrix_solve(const Matrix& a, const Matrix& b);
Result<Matrix> matrix_rref(const Matrix& m);
Result<uint64_t> matrix_rank(const Matrix& m);

// The real eigenvalues as one row in descending order. Above 2 x 2 the matrix must be symmetric
// and at most 100 x 100; the iteration is capped by sweeps over every off-diagonal pair, and not
// converging within the cap is an error.
Result<Matrix> matrix_eigenvalues(const Matrix& m);

// The Jacobi iteration of a symmetric n x n matrix (row-major) in doubles: its diagonal when no
// rotation is left, and the product of the rotations (row-major), whose column i is near the
// eigenvector of values[i]. An error where it overflows or does not converge within the sweeps.
struct JacobiEigen {
  std::vector<double> values;
  std::vector<double> vectors;
};
Result<JacobiEigen> jacobi_eigen(std::vector<double> a, uint64_t n);

inline constexpr uint64_t kMaxMatrixPower = 10000;
// The most multiply-adds of doubles a matrix power may take, about a second's work: "ones(1000,
// 1000) ^ 50" is refused before it starts.
inline constexpr uint64_t kMaxMatrixPowerWork = 500'000'000;

// The multiply-adds an n x n matrix to the power e (at least 2) takes by repeated squaring.
uint64_t matrix_power_work(uint64_t n, uint64_t exponent);
inline constexpr uint64_t kMaxEigenvalueDimension = 100;
inline constexpr int kMaxJacobiSweeps = 50;

}  // namespace kiv
