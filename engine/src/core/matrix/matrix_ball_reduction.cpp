// The reduced row echelon form and the rank of a matrix of balls: Gauss-Jordan elimination whose
// pivots are the entries the balls tell from zero.

#include <algorithm>
#include <utility>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/core/matrix/matrix_balls.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// A reduction whose pivots the balls cannot all tell from zero, of exact balls, is tried again at
// twice the bits up to here.
constexpr slong kMostReductionBits = 1024;

// The most ball steps one reduction takes, some seconds of work: rows x columns x the pivots.
constexpr uint64_t kMostReductionSteps = 8'000'000;

struct Reduction {
  uint64_t rank = 0;
  bool sure = true;  // every column without a pivot holds only exact zeros below the pivots
};

// The row at or below `from` whose entry in column k is told from zero, the largest so; -1 for none.
slong ball_pivot_row(BallMatrix& a, slong k, slong from) {
  slong best = -1;
  for (slong i = from; i < a.rows(); ++i) {
    arb_srcptr x = a.entry(i, k);
    if (arb_contains_zero(x)) continue;
    if (best < 0 || arf_cmpabs(arb_midref(x), arb_midref(a.entry(best, k))) > 0) best = i;
  }
  return best;
}

bool column_is_zero_from(BallMatrix& a, slong k, slong from) {
  for (slong i = from; i < a.rows(); ++i) {
    if (!arb_is_zero(a.entry(i, k))) return false;
  }
  return true;
}

// Row r divided by its pivot in column k, and column k cleared in every other row. The pivot's
// place is 1 and the cleared places 0 exactly, as they are for every matrix within the balls.
void clear_pivot_column(BallMatrix& a, slong r, slong k, slong bits) {
  Ball pivot, factor;
  arb_set(pivot.get(), a.entry(r, k));
  for (slong j = k + 1; j < a.cols(); ++j) arb_div(a.entry(r, j), a.entry(r, j), pivot.get(), bits);
  arb_one(a.entry(r, k));
  for (slong i = 0; i < a.rows(); ++i) {
    if (i == r || arb_is_zero(a.entry(i, k))) continue;
    arb_set(factor.get(), a.entry(i, k));
    for (slong j = k + 1; j < a.cols(); ++j) arb_submul(a.entry(i, j), factor.get(), a.entry(r, j), bits);
    arb_zero(a.entry(i, k));
  }
}

Result<Reduction> reduce_balls(BallMatrix& a, slong bits) {
  Reduction out;
  slong r = 0;
  for (slong k = 0; k < a.cols() && r < a.rows(); ++k) {
    if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    const slong p = ball_pivot_row(a, k, r);
    if (p < 0) {
      // No entry told from zero: the column has no pivot where they are all zero, and may have one
      // where a ball holds zero and more.
      if (!column_is_zero_from(a, k, r)) out.sure = false;
      continue;
    }
    if (p != r) arb_mat_swap_rows(a.get(), nullptr, p, r);
    clear_pivot_column(a, r, k, bits);
    ++r;
  }
  out.rank = static_cast<uint64_t>(r);
  return out;
}

}  // namespace

std::optional<Result<BallRowReduction>> ball_row_reduction(const Matrix& m) {
  if (!matrix_has_elements(m)) return std::nullopt;
  const uint64_t pivots = std::min(m.rows, m.cols);
  if (m.rows * m.cols * pivots > kMostReductionSteps) return std::nullopt;
  slong bits = matrix_ball_bits({&m});
  for (;;) {
    BallMatrix a(m, bits);
    const bool exact = arb_mat_is_exact(a.get()) != 0;
    Result<Reduction> reduced = reduce_balls(a, bits);
    if (!reduced.ok()) return Result<BallRowReduction>(std::move(reduced).error());
    if (!reduced->sure && exact && bits < kMostReductionBits) {
      bits *= 2;
      continue;
    }
    Result<Matrix> form = matrix_of_balls(a);
    if (!form.ok()) return Result<BallRowReduction>(std::move(form).error());
    return BallRowReduction{std::move(*form), reduced->rank, reduced->sure};
  }
}

}  // namespace kiv
