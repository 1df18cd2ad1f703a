#pragma once

// Arb's balls for the sources of the core layer: a midpoint and a rigorous radius, so that every
// digit shown of an inexact number is one the ball guarantees. The value model holds a float's
// midpoint in Arb's form where a double cannot (model/float_ball_arb.h); only the model and core
// layers link Arb, and no header of a layer above includes this one.

#include <arb.h>
#include <gmpxx.h>

#include <optional>

#include "kiv/engine/core/bignum/bignum.h"

namespace kiv {

// The precisions a value is computed at, doubling from a double's until its digits are sure.
inline constexpr slong kFirstBallBits = 64;
// Past this a value still unsure shows only its sure digits: some thousand decimal digits.
inline constexpr slong kMostBallBits = 4096;

// One Arb ball, released with its scope.
class Ball {
 public:
  Ball();
  Ball(const Ball& other);
  Ball& operator=(const Ball& other);
  ~Ball();
  arb_ptr get() { return v_; }
  arb_srcptr get() const { return v_; }

 private:
  arb_t v_;
};

// One of Arb's binary floats, released with its scope.
class ArfValue {
 public:
  ArfValue() { arf_init(v_); }
  ArfValue(const ArfValue&) = delete;
  ArfValue& operator=(const ArfValue&) = delete;
  ~ArfValue() { arf_clear(v_); }
  arf_ptr get() { return v_; }

 private:
  arf_t v_;
};

// One of FLINT's whole numbers, released with its scope.
class FmpzValue {
 public:
  FmpzValue() { fmpz_init(v_); }
  FmpzValue(const FmpzValue&) = delete;
  FmpzValue& operator=(const FmpzValue&) = delete;
  ~FmpzValue() { fmpz_clear(v_); }
  fmpz* get() { return v_; }

 private:
  fmpz_t v_;
};

// To be called before a thread's first Arb step: Arb keeps the constants it has computed (π, log 2,
// …) in caches of that thread, which are released when the thread ends.
void release_arb_caches_at_thread_end();

// The exact value of a finite midpoint or bound; none for an infinite or NaN one.
std::optional<mpq_class> rational_of_arf(const arf_t x);

// q into `out` at `bits`: exact where it is a binary fraction that fits, else a ball around it.
void set_ball_rational(arb_ptr out, const mpq_class& q, slong bits);

// The whole number of a ball rounded by the rule, where every point of the ball rounds to it; none
// where they differ.
std::optional<mpz_class> sure_whole_number(arb_srcptr x, RoundingRule rule);

}  // namespace kiv
