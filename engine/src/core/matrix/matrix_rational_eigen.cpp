// Rational eigenvalues proven exact. The rational eigenvalues of a matrix of common denominator d are
// whole numbers over d, so a narrow enclosure holds at most a few candidates; a symmetric matrix's λ
// of multiplicity k leaves A − λI of rank n − k, so where enclosures hold exactly k eigenvalues and
// such a λ, they hold λ alone. The rank is exact, of the whole matrix dA − cI for λ = c/d.

#include <flint/fmpz_mat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_ball_form.h"
#include "kiv/engine/core/symbolic/exact_values.h"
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

// The most rationals one run of enclosures is tested for: an enclosure a few units over d wide (an
// eigenvalue of 10^40 at 133 bits) holds a few, the nearest its midpoint the likeliest.
constexpr size_t kMostCandidatesPerRun = 5;

// The whole numbers dλ of the rationals λ over d the ball holds, told exactly, the nearest its
// midpoint first and at most kMostCandidatesPerRun: the rational eigenvalues of a matrix of common
// denominator d are whole numbers over d.
std::vector<mpz_class> whole_candidates(const mpz_class& denominator, arb_srcptr ball) {
  ArfValue radius;
  arf_set_mag(radius.get(), arb_radref(ball));
  const std::optional<mpq_class> middle = rational_of_arf(arb_midref(ball));
  const std::optional<mpq_class> reach = rational_of_arf(radius.get());
  if (!middle || !reach) return {};
  const mpq_class centre = *middle * denominator;
  const mpq_class low = centre - *reach * denominator;
  const mpq_class high = centre + *reach * denominator;
  mpz_class nearest;
  const mpq_class half_up = centre + mpq_class(1, 2);
  mpz_fdiv_q(nearest.get_mpz_t(), half_up.get_num_mpz_t(), half_up.get_den_mpz_t());
  // Outward from the nearest, alternately above and below it.
  std::vector<mpz_class> wholes;
  for (size_t step = 0; step < 2 * kMostCandidatesPerRun && wholes.size() < kMostCandidatesPerRun; ++step) {
    const long offset = step % 2 == 0 ? static_cast<long>(step / 2) : -static_cast<long>(step / 2 + 1);
    const mpz_class whole = nearest + offset;
    if (whole >= low && whole <= high) wholes.push_back(whole);
  }
  return wholes;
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

// A run of enclosures and the rational eigenvalues, times d, it may hold.
struct CandidateRun {
  size_t start = 0, end = 0;
  std::vector<mpz_class> wholes;
};

std::vector<CandidateRun> candidate_runs(const std::vector<Ball>& balls, const mpz_class& denominator) {
  std::vector<CandidateRun> runs;
  Ball hull;
  for (size_t start = 0; start < balls.size();) {
    const size_t end = overlapping_run_end(balls, start, hull);
    std::vector<mpz_class> wholes = whole_candidates(denominator, hull.get());
    if (!wholes.empty()) runs.push_back({start, end, std::move(wholes)});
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

// The work of one rank test of the runs' candidates, in the steps kMostRankWork counts.
uint64_t rank_test_work(uint64_t n, uint64_t entry_bits, const std::vector<CandidateRun>& runs) {
  uint64_t bits = entry_bits;
  for (const CandidateRun& run : runs) {
    for (const mpz_class& whole : run.wholes)
      bits = std::max<uint64_t>(bits, mpz_sizeinbase(whole.get_mpz_t(), 2));
  }
  return n * n * n * (bits / 64 + 1);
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

// Whether λ lies in the ball.
bool ball_holds(const Ball& ball, const mpq_class& value) {
  fmpq_t q;
  fmpq_init(q);
  fmpq_set_mpq(q, value.get_mpq_t());
  const bool holds = arb_contains_fmpq(ball.get(), q) != 0;
  fmpq_clear(q);
  return holds;
}

// Each eigenvalue, counted as often as it repeats, lies in a ball of its own: where exactly m balls
// hold a λ of multiplicity m, each of them holds λ, however they overlap their neighbours (a
// cluster enclosed as narrow balls about 10^-30 that are not one run). Marks them.
bool mark_balls_holding(const mpq_class& value, uint64_t multiplicity, const std::vector<Ball>& balls,
                        std::vector<std::optional<mpq_class>>& exact) {
  std::vector<size_t> holding;
  for (size_t i = 0; i < balls.size(); ++i) {
    if (ball_holds(balls[i], value)) holding.push_back(i);
  }
  if (holding.size() != multiplicity) return false;
  for (const size_t i : holding) exact[i] = value;
  return true;
}

// Whether every ball of the run holds λ.
bool run_holds(const CandidateRun& run, const std::vector<Ball>& balls, const mpq_class& value) {
  for (size_t i = run.start; i < run.end; ++i) {
    if (!ball_holds(balls[i], value)) return false;
  }
  return true;
}

// Marks the run λ where λ is a whole number over d inside each of its balls whose multiplicity,
// told by the rank of A − λI, is the run's size.
bool prove_run(const CandidateRun& run, const mpq_class& value, const WholeMatrix& scaled,
               const mpz_class& denominator, const std::vector<Ball>& balls,
               std::vector<std::optional<mpq_class>>& exact) {
  const mpq_class whole = value * denominator;
  if (whole.get_den() != 1 || !run_holds(run, balls, value)) return false;
  const uint64_t n = static_cast<uint64_t>(fmpz_mat_nrows(scaled.get()));
  if (shifted_exact_rank(scaled, whole.get_num()) + (run.end - run.start) != n) return false;
  for (size_t i = run.start; i < run.end; ++i) exact[i] = value;
  return true;
}

// Two runs left unproven, of k and l eigenvalues, whose enclosures the doubles' rounding of a larger
// eigenvalue widened (ones(80, 80) + 10^-30·I): where each is one eigenvalue repeated, x and y
// solve kx + ly = p and kx² + ly² = q, the sums of the eigenvalues and of their squares less the
// proven ones'. Each root is a candidate, proven by rank as any other.
void prove_two_runs_by_power_sums(const std::vector<mpq_class>& e, uint64_t n,
                                  const std::vector<CandidateRun>& runs, const WholeMatrix& scaled,
                                  const mpz_class& denominator, const std::vector<Ball>& balls,
                                  std::vector<std::optional<mpq_class>>& exact) {
  std::vector<const CandidateRun*> open;
  for (const CandidateRun& run : runs) {
    if (!exact[run.start]) open.push_back(&run);
  }
  size_t unproven = 0;
  for (const auto& x : exact) unproven += x ? 0 : 1;
  if (open.size() != 2 || unproven != (open[0]->end - open[0]->start) + (open[1]->end - open[1]->start))
    return;
  mpq_class p = 0, q = 0;
  for (uint64_t i = 0; i < n; ++i) {
    p += e[i * n + i];
    for (uint64_t j = 0; j < n; ++j) q += e[i * n + j] * e[j * n + i];
  }
  for (const auto& x : exact) {
    if (x) p -= *x, q -= *x * *x;
  }
  const mpq_class k(static_cast<unsigned long>(open[0]->end - open[0]->start));
  const mpq_class l(static_cast<unsigned long>(open[1]->end - open[1]->start));
  // l(k + l)y² − 2lpy + p² − kq = 0.
  const mpq_class a = l * (k + l);
  const mpq_class b = -2 * l * p;
  const mpq_class c = p * p - k * q;
  const std::optional<mpq_class> root = exact_rational_sqrt(mpq_class(b * b - 4 * a * c));
  if (!root) return;
  for (const int sign : {1, -1}) {
    const mpq_class y = (-b + sign * *root) / (2 * a);
    const mpq_class x = (p - l * y) / k;
    if (prove_run(*open[1], y, scaled, denominator, balls, exact) &&
        prove_run(*open[0], x, scaled, denominator, balls, exact))
      return;
    for (const CandidateRun* run : open) {
      for (size_t i = run->start; i < run->end; ++i) exact[i].reset();
    }
  }
}

// The eigenvalues sum to the trace: where all but one are proven, that one is the trace less
// theirs (33 + 10^-30 beside thirty-two proven 10^-30), however wide its enclosure.
void prove_last_by_trace(const std::vector<mpq_class>& e, uint64_t n,
                         std::vector<std::optional<mpq_class>>& exact) {
  size_t unproven = exact.size();
  mpq_class rest = 0;
  for (uint64_t i = 0; i < n; ++i) rest += e[i * n + i];
  for (size_t i = 0; i < exact.size(); ++i) {
    if (exact[i]) {
      rest -= *exact[i];
    } else if (unproven == exact.size()) {
      unproven = i;
    } else {
      return;
    }
  }
  if (unproven < exact.size()) exact[unproven] = rest;
}

}  // namespace

std::vector<std::optional<mpq_class>> proven_rational_eigenvalues(const std::vector<mpq_class>& entries,
                                                                  uint64_t n,
                                                                  const std::vector<Ball>& balls) {
  std::vector<std::optional<mpq_class>> exact(balls.size());
  if (balls.size() != n || entries.size() != n * n || !is_exactly_symmetric(entries, n)) return exact;
  const mpz_class denominator = common_denominator(entries);
  const std::vector<CandidateRun> runs = candidate_runs(balls, denominator);
  if (runs.empty()) return exact;
  // Every run's likeliest candidate is tested, or none: a matrix that asks too much keeps all its
  // enclosures. The others are tested while the work allows.
  const uint64_t each = rank_test_work(n, whole_scaled_bits(entries, denominator), runs);
  if (each > kMostRankWork || runs.size() > kMostRankWork / each) return exact;
  uint64_t spare_tests = kMostRankWork / each - runs.size();
  WholeMatrix scaled(static_cast<slong>(n));
  set_whole_scaled(scaled, entries, n, denominator);
  for (const CandidateRun& run : runs) {
    for (size_t c = 0; c < run.wholes.size(); ++c) {
      if (evaluation_cancelled()) return exact;
      if (c > 0) {
        if (spare_tests == 0) break;
        --spare_tests;
      }
      const uint64_t multiplicity = n - shifted_exact_rank(scaled, run.wholes[c]);
      if (multiplicity == 0) continue;
      mpq_class value(run.wholes[c], denominator);
      value.canonicalize();
      if (multiplicity == run.end - run.start) {
        for (size_t i = run.start; i < run.end; ++i) exact[i] = value;
        break;
      }
      if (mark_balls_holding(value, multiplicity, balls, exact)) break;
    }
  }
  // Up to four more rank tests.
  if (spare_tests >= 4) prove_two_runs_by_power_sums(entries, n, runs, scaled, denominator, balls, exact);
  prove_last_by_trace(entries, n, exact);
  return exact;
}

}  // namespace kiv
