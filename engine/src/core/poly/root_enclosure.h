#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "kiv/engine/core/poly/poly_q.h"

namespace kiv {

// A root known to lie in the disk of `radius` around re + im·i, a disk that holds no other root.
// A real root has im = 0 and lies within re ± radius.
struct RootEnclosure {
  mpf_class re;
  mpf_class im;
  mpf_class radius;
  bool real = false;
};

// The roots of a square-free polynomial over the rationals of degree 2 to kMaxNumericRootDegree,
// found by simultaneous (Aberth–Ehrlich) iteration in multiple precision and enclosed by the bound
// that a disk of n·|p(z)/p'(z)| around z holds a root, widened by the rounding of the evaluation.
// Each call continues from the last approximations at the precision it is given, so that a caller
// raises the precision until the enclosures are as narrow as it needs.
class RootEncloser {
 public:
  explicit RootEncloser(const PolyQ& p);

  // Nothing while the degree is out of range or the disks do not yet hold one root each.
  std::optional<std::vector<RootEnclosure>> enclose(mp_bitcnt_t bits);

 private:
  struct Point {
    mpf_class re, im;
  };

  void set_precision(mp_bitcnt_t bits);
  void start_points();
  void iterate();
  std::optional<std::vector<RootEnclosure>> enclosures() const;

  PolyQ p_;
  mp_bitcnt_t bits_ = 0;
  std::vector<mpf_class> coefficients_;  // lowest degree first, at the current precision
  std::vector<Point> z_;
};

}  // namespace kiv
