#include "kiv/engine/core/matrix/matrix_balls.h"

#include <cmath>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// An elimination of exact balls that cannot tell a pivot from zero is tried again at twice the
// bits up to here; past it, the matrix is singular to more digits than anyone shows.
constexpr slong kMostEliminationBits = 1024;

slong row_count(const Matrix& m) {
  return static_cast<slong>(m.rows);
}
slong col_count(const Matrix& m) {
  return static_cast<slong>(m.cols);
}

// A ball as a float; a NaN or an unbounded midpoint is the element guard's error.
Result<Value::Number> number_of_ball(arb_srcptr x) {
  if (arf_is_nan(arb_midref(x))) return std::move(guard_element(NAN)).error();
  if (!arf_is_finite(arb_midref(x))) return std::move(guard_element(INFINITY)).error();
  return float_ball_of_arb(x);
}

void set_ball_scalar_step(arb_ptr out, BallStep step, arb_srcptr a, arb_srcptr b, slong bits) {
  switch (step) {
    case BallStep::Add: arb_add(out, a, b, bits); break;
    case BallStep::Sub: arb_sub(out, a, b, bits); break;
    case BallStep::Mul: arb_mul(out, a, b, bits); break;
    case BallStep::Div: arb_div(out, a, b, bits); break;
  }
}

// The entries of a matrix in one row of balls, row-major.
void set_ball_row(arb_ptr out, const Matrix& m, slong bits) {
  BallMatrix balls(m, bits);
  for (slong i = 0; i < balls.rows(); ++i) {
    for (slong j = 0; j < balls.cols(); ++j) arb_set(out + i * balls.cols() + j, balls.entry(i, j));
  }
}

// The elimination `solved` (arb_mat_inv or arb_mat_solve at the bits given) of exact balls at more
// bits while it cannot tell a pivot from zero; false where it still cannot.
template <typename Solve>
bool eliminated(const BallMatrix& a, slong bits, Solve solved) {
  for (;;) {
    if (solved(bits)) return true;
    if (!arb_mat_is_exact(a.get()) || bits >= kMostEliminationBits) return false;
    bits *= 2;
  }
}

// One number of a matrix's balls, as `of` computes it (arb_mat_det, arb_mat_trace).
Result<Value::Number> number_of_ball_matrix(const Matrix& m, void (*of)(arb_t, const arb_mat_t, slong)) {
  const slong bits = matrix_ball_bits({&m});
  const BallMatrix x(m, bits);
  Ball out;
  of(out.get(), x.get(), bits);
  return number_of_ball(out.get());
}

}  // namespace

Result<Matrix> ball_matrices_sum(const Matrix& a, const Matrix& b, bool subtract) {
  const slong bits = matrix_ball_bits({&a, &b});
  BallMatrix x(a, bits), y(b, bits), out(row_count(a), col_count(a));
  if (subtract) {
    arb_mat_sub(out.get(), x.get(), y.get(), bits);
  } else {
    arb_mat_add(out.get(), x.get(), y.get(), bits);
  }
  return matrix_of_balls(out);
}

Result<Matrix> ball_matrix_product(const Matrix& a, const Matrix& b) {
  const slong bits = matrix_ball_bits({&a, &b});
  BallMatrix x(a, bits), y(b, bits), out(row_count(a), col_count(b));
  arb_mat_mul(out.get(), x.get(), y.get(), bits);
  return matrix_of_balls(out);
}

Result<Matrix> ball_matrix_scalar(BallStep step, const Matrix& m, const Value::Number& x, bool matrix_first) {
  const slong bits = matrix_ball_bits({&m}, number_ball_bits(x));
  BallMatrix entries(m, bits);
  Ball scalar;
  arb_of_float_ball(scalar.get(), x);
  for (slong i = 0; i < entries.rows(); ++i) {
    for (slong j = 0; j < entries.cols(); ++j) {
      arb_ptr e = entries.entry(i, j);
      if (matrix_first) {
        set_ball_scalar_step(e, step, e, scalar.get(), bits);
      } else {
        set_ball_scalar_step(e, step, scalar.get(), e, bits);
      }
    }
  }
  return matrix_of_balls(entries);
}

Result<Value::Number> ball_dot(const Matrix& a, const Matrix& b) {
  const slong bits = matrix_ball_bits({&a, &b});
  const slong n = static_cast<slong>(a.entries.size());
  arb_ptr x = _arb_vec_init(2 * n);
  set_ball_row(x, a, bits);
  set_ball_row(x + n, b, bits);
  Ball sum;
  arb_dot(sum.get(), nullptr, 0, x, 1, x + n, 1, n, bits);
  _arb_vec_clear(x, 2 * n);
  return number_of_ball(sum.get());
}

Result<Matrix> ball_cross(const Matrix& a, const Matrix& b) {
  const slong bits = matrix_ball_bits({&a, &b});
  arb_ptr v = _arb_vec_init(6);
  set_ball_row(v, a, bits);
  set_ball_row(v + 3, b, bits);
  BallMatrix out(row_count(a), col_count(a));
  Ball second;
  for (slong i = 0; i < 3; ++i) {
    const slong j = (i + 1) % 3, k = (i + 2) % 3;
    arb_ptr entry = out.entry(a.rows == 1 ? 0 : i, a.rows == 1 ? i : 0);
    arb_mul(entry, v + j, v + 3 + k, bits);
    arb_mul(second.get(), v + k, v + 3 + j, bits);
    arb_sub(entry, entry, second.get(), bits);
  }
  _arb_vec_clear(v, 6);
  return matrix_of_balls(out);
}

Result<Value::Number> ball_determinant(const Matrix& m) {
  return number_of_ball_matrix(m, arb_mat_det);
}

Result<Value::Number> ball_trace(const Matrix& m) {
  return number_of_ball_matrix(m, arb_mat_trace);
}

Result<Value::Number> ball_norm(const Matrix& m) {
  const slong bits = matrix_ball_bits({&m});
  const slong n = static_cast<slong>(m.entries.size());
  arb_ptr x = _arb_vec_init(n);
  set_ball_row(x, m, bits);
  Ball norm;
  arb_dot(norm.get(), nullptr, 0, x, 1, x, 1, n, bits);
  arb_sqrtpos(norm.get(), norm.get(), bits);
  _arb_vec_clear(x, n);
  return number_of_ball(norm.get());
}

Result<Matrix> ball_inverse(const Matrix& m) {
  const slong n = row_count(m);
  const slong bits = matrix_ball_bits({&m});
  BallMatrix x(m, bits), out(n, n);
  if (!eliminated(x, bits, [&](slong b) { return arb_mat_inv(out.get(), x.get(), b) != 0; }))
    return EvalError::message(kSingularInverseMessage);
  return matrix_of_balls(out);
}

Result<Matrix> ball_solve(const Matrix& a, const Matrix& b) {
  const slong bits = matrix_ball_bits({&a, &b});
  BallMatrix x(a, bits), y(b, bits), out(row_count(b), col_count(b));
  if (!eliminated(x, bits, [&](slong b) { return arb_mat_solve(out.get(), x.get(), y.get(), b) != 0; }))
    return EvalError::message(kSingularSystemMessage);
  return matrix_of_balls(out);
}

Result<Matrix> ball_power(const Matrix& m, int64_t exponent) {
  const slong n = row_count(m);
  const slong bits = matrix_ball_bits({&m});
  BallMatrix x(m, bits), out(n, n);
  if (exponent < 0) {
    if (!eliminated(x, bits, [&](slong b) { return arb_mat_inv(out.get(), x.get(), b) != 0; }))
      return EvalError::message(kSingularInverseMessage);
    arb_mat_set(x.get(), out.get());
  }
  const uint64_t magnitude =
      exponent < 0 ? 0 - static_cast<uint64_t>(exponent) : static_cast<uint64_t>(exponent);
  arb_mat_pow_ui(out.get(), x.get(), magnitude, bits);
  return matrix_of_balls(out);
}

}  // namespace kiv
