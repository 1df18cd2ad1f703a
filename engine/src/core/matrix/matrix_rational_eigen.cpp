// Rational eigenvalues proven exact. The rational eigenvalues of a matrix of common denominator d are
// whole numbers over d, so the one nearest an enclosure's midpoint is the only candidate a narrow
// enclosure can hold; a symmetric matrix's λ of multiplicity k leaves A − λI of rank n − k, so where
// enclosures hold exactly k eigenvalues and such a λ, they hold λ alone. The rank is exact, of the
// whole matrix dA − cI for λ = c/d.

#include <flint/fmpz_mat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// The hull of overlapping enclosures is taken this precisely (rounded outward).
constexpr slong kHullBits = 256;

// The work the rank tests of one matrix may take, in word steps (order³ × the words of its largest
// entry, each test): a hundred tests of a 100 x 100 matrix of one-word entries, some tenths of a
// second. A matrix that asks for more keeps its enclosures.
constexpr uint64_t kMostRankWork = uint64_t{100} * 100 * 100 * 100;

// A square matrix of FLINT's whole numbers, released with its scope.
class WholeMatrix {
 public:
  explicit WholeMatrix(slong n) { fmpz_mat_init(m_, n, n); }
  WholeMatrix(const WholeMatrix&) = delete;
  WholeMatrix& operator=(const WholeMatrix&) = delete;
  ~WholeMatrix() { fmpz_mat_clear(m_); }
  fmpz_mat_struct* get() { return m_; }
  const fmpz_mat_struct* get() const { return m_; }

 private:
  fmpz_mat_t m_;
};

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

// Whether the ball holds q, told exactly: a ball narrower than any fixed precision (an enclosure at
// 512 bits of 1 ± 10^-30) still holds its rational.
bool ball_holds_rational(arb_srcptr ball, const mpq_class& q) {
  ArfValue radius;
  arf_set_mag(radius.get(), arb_radref(ball));
  const std::optional<mpq_class> middle = rational_of_arf(arb_midref(ball));
  const std::optional<mpq_class> reach = rational_of_arf(radius.get());
  return middle && reach && abs(q - *middle) <= *reach;
}

// The whole number dλ of the rational eigenvalue nearest the midpoint of `ball`, where the ball
// holds it.
std::optional<mpz_class> whole_candidate(const mpz_class& denominator, arb_srcptr ball) {
  const std::optional<mpq_class> midpoint = rational_of_arf(arb_midref(ball));
  if (!midpoint) return std::nullopt;
  const mpq_class scaled = *midpoint * denominator;
  mpz_class nearest;
  mpz_class twice_numerator = 2 * scaled.get_num() + scaled.get_den();
  mpz_class twice_denominator = 2 * scaled.get_den();
  mpz_fdiv_q(nearest.get_mpz_t(), twice_numerator.get_mpz_t(), twice_denominator.get_mpz_t());
  if (!ball_holds_rational(ball, mpq_class(nearest, denominator))) return std::nullopt;
  return nearest;
}

// The index past the run of balls from `start` that overlap one another, and their hull. Sorted by
// midpoint, each ball holding its own eigenvalue, a run apart from its neighbours holds exactly as
// many eigenvalues as it has balls: a cluster Arb encloses as one ball repeated, or the symmetric
// bound's balls of one radius about equal eigenvalues.
size_t overlapping_run_end(const std::vector<Ball>& balls, size_t start, Ball& hull) {
  hull = balls[start];
  size_t end = start + 1;
  for (; end < balls.size() && arb_overlaps(hull.get(), balls[end].get()); ++end)
    arb_union(hull.get(), hull.get(), balls[end].get(), kHullBits);
  return end;
}

// A run of enclosures and the one rational eigenvalue, times d, it may hold.
struct CandidateRun {
  size_t start = 0, end = 0;
  mpz_class whole;
};

std::vector<CandidateRun> candidate_runs(const std::vector<Ball>& balls, const mpz_class& denominator) {
  std::vector<CandidateRun> runs;
  Ball hull;
  for (size_t start = 0; start < balls.size();) {
    const size_t end = overlapping_run_end(balls, start, hull);
    if (std::optional<mpz_class> whole = whole_candidate(denominator, hull.get()))
      runs.push_back({start, end, std::move(*whole)});
    start = end;
  }
  return runs;
}

// dA, whole.
void set_whole_scaled(WholeMatrix& out, const std::vector<mpq_class>& e, uint64_t n,
                      const mpz_class& denominator) {
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = 0; j < n; ++j) {
      const mpq_class& x = e[i * n + j];
      const mpz_class whole = x.get_num() * (denominator / x.get_den());
      fmpz_set_mpz(fmpz_mat_entry(out.get(), i, j), whole.get_mpz_t());
    }
  }
}

// The bits of the largest entry of dA, from above.
uint64_t whole_scaled_bits(const std::vector<mpq_class>& e, const mpz_class& denominator) {
  const uint64_t d = mpz_sizeinbase(denominator.get_mpz_t(), 2);
  uint64_t most = 0;
  for (const mpq_class& x : e) {
    const uint64_t bits = mpz_sizeinbase(x.get_num_mpz_t(), 2) + d + 1 - mpz_sizeinbase(x.get_den_mpz_t(), 2);
    most = std::max(most, bits);
  }
  return most;
}

// Whether every test of the runs stays within kMostRankWork.
bool rank_tests_affordable(uint64_t n, uint64_t entry_bits, const std::vector<CandidateRun>& runs) {
  if (runs.empty()) return true;
  uint64_t bits = entry_bits;
  for (const CandidateRun& run : runs)
    bits = std::max<uint64_t>(bits, mpz_sizeinbase(run.whole.get_mpz_t(), 2));
  const uint64_t each = n * n * n * (bits / 64 + 1);
  return each <= kMostRankWork && runs.size() <= kMostRankWork / each;
}

// The rank of dA − dλI, exactly, by FLINT's fraction-free elimination.
uint64_t shifted_exact_rank(const WholeMatrix& scaled, const mpz_class& shift) {
  const slong n = fmpz_mat_nrows(scaled.get());
  WholeMatrix shifted(n);
  fmpz_mat_set(shifted.get(), scaled.get());
  FmpzValue c;
  fmpz_set_mpz(c.get(), shift.get_mpz_t());
  for (slong i = 0; i < n; ++i) {
    fmpz* diagonal = fmpz_mat_entry(shifted.get(), i, i);
    fmpz_sub(diagonal, diagonal, c.get());
  }
  return static_cast<uint64_t>(fmpz_mat_rank(shifted.get()));
}

}  // namespace

std::vector<std::optional<mpq_class>> proven_rational_eigenvalues(const std::vector<mpq_class>& entries,
                                                                  uint64_t n,
                                                                  const std::vector<Ball>& balls) {
  std::vector<std::optional<mpq_class>> exact(balls.size());
  if (balls.size() != n || entries.size() != n * n || !is_exactly_symmetric(entries, n)) return exact;
  const mpz_class denominator = common_denominator(entries);
  const std::vector<CandidateRun> runs = candidate_runs(balls, denominator);
  if (runs.empty() || !rank_tests_affordable(n, whole_scaled_bits(entries, denominator), runs)) return exact;
  WholeMatrix scaled(static_cast<slong>(n));
  set_whole_scaled(scaled, entries, n, denominator);
  for (const CandidateRun& run : runs) {
    if (evaluation_cancelled()) break;
    if (shifted_exact_rank(scaled, run.whole) + (run.end - run.start) != n) continue;
    mpq_class value(run.whole, denominator);
    value.canonicalize();
    for (size_t i = run.start; i < run.end; ++i) exact[i] = value;
  }
  return exact;
}

}  // namespace kiv
