#pragma once

// The Arb form of a complex number whose parts are balls, for the sources of the core layer that
// compute or show complex balls. No header of a layer above includes this one.

#include <acb.h>

#include <optional>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"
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

// The complex number of a finite ball, its parts balls (float_ball_of_arb).
Complex complex_of_acb(acb_srcptr z);

// Whether both parts of a finite ball have exponents whose digits can be shown (within some
// million bits).
bool complex_ball_shown(acb_srcptr z);

// The bits to compute with z's parts: at least 128, at least the bits their midpoints hold, at
// most kMostBallBits.
slong complex_ball_bits(const Complex& z);

// The cartesian text of a complex ball: each part with only the digits its ball guarantees, "≈"
// before the whole where either is unsure. A part whose ball holds zero is taken for zero, so a
// number on an axis shows as a real or imaginary one. Before the last try (more bits may follow),
// none while a part holds zero without being zero or has too few sure digits for the places. None
// at any try for a ball complex_ball_shown refuses.
std::optional<std::string> complex_ball_text(acb_srcptr z, const EngineConfig& config, bool last_try);

}  // namespace kiv
