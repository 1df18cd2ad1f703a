#pragma once

// The Arb form of a complex number whose parts are balls, for the sources of the core layer that
// compute or show complex balls. No header of a layer above includes this one.

#include <acb.h>

#include <algorithm>
#include <optional>
#include <string>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/fraction.h"

namespace kiv {

// One Arb complex ball, released with its scope.
class ComplexBall {
 public:
  ComplexBall();
  ComplexBall(const ComplexBall&) = delete;
  ComplexBall& operator=(const ComplexBall&) = delete;
  ~ComplexBall();
  acb_ptr get() { return v_; }
  acb_srcptr get() const { return v_; }

 private:
  acb_t v_;
};

// z in `out`, each part exactly the ball it holds.
void acb_of_complex(acb_ptr out, const Complex& z);

// z as an Arb complex ball.
struct ComplexOperand : ComplexBall {
  explicit ComplexOperand(const Complex& z) { acb_of_complex(get(), z); }
};

// The complex number of a finite ball, its parts balls (float_ball_of_arb).
Complex complex_of_acb(acb_srcptr z);

// Whether both parts of a finite ball have exponents whose digits can be shown (within some
// million bits).
bool complex_ball_shown(acb_srcptr z);

// The bits to compute with z's parts: at least 128, at least the bits their midpoints hold, at
// most kMostBallBits.
slong complex_ball_bits(const Complex& z);

// The complex number of a computed ball. A result without a finite value is a quotient by a ball
// about zero (`quotient`: undefined), or one too large for any bound (overflow); a part past some
// million bits of exponent has no digits anyone could be shown (overflow).
Result<Complex> finite_complex_result(acb_srcptr r, bool quotient);

// The fewer sure bits of the two parts; an exact part counts as sure to every bit.
slong complex_parts_accuracy(acb_srcptr z);

// `compute(out, bits)` into `r` at `bits`, and while a cancellation inside it (asin of a large
// number, a power near the real axis) leaves the parts well short of the bits its operands are sure
// to (`operand_accuracy`), again at twice the bits as long as that gains some or the result is not
// yet finite (the cancelling terms of asin(10^300·(1 + i)) hold no bit at a double's), up to
// kMostBallBits: a finite result only as sure as its operands' radii allow gains nothing from more.
template <typename Compute>
void compute_to_sure_bits(acb_ptr r, slong bits, slong operand_accuracy, Compute compute) {
  constexpr slong kLostBits = 16;
  compute(r, bits);
  const slong wanted = std::min(bits, operand_accuracy) - kLostBits;
  slong reached = complex_parts_accuracy(r);
  while (reached < wanted && bits < kMostBallBits) {
    bits = std::min(2 * bits, kMostBallBits);
    ComplexBall again;
    compute(again.get(), bits);
    const slong now = complex_parts_accuracy(again.get());
    if (now <= reached && acb_is_finite(r)) break;
    acb_swap(r, again.get());
    reached = now;
  }
}

// The cartesian text of a complex ball: each part with only the digits its ball guarantees, "≈"
// before the whole where either is unsure. A part whose ball holds zero is taken for zero, so a
// number on an axis shows as a real or imaginary one. Before the last try (more bits may follow),
// none while a part holds zero without being zero or has too few sure digits for the places. None
// at any try for a ball complex_ball_shown refuses.
std::optional<std::string> complex_ball_text(acb_srcptr z, const EngineConfig& config, bool last_try);

}  // namespace kiv
