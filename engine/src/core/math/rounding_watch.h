#pragma once

#include <cfenv>

namespace kiv {

// Watches whether the floating-point steps done while it lives rounded (the processor's inexact
// flag), and leaves the flag as it found it, raised, for any watch around it: nested watches each
// see their own steps, and the outer one theirs too.
class RoundingWatch {
 public:
  RoundingWatch() : raised_before_(std::fetestexcept(FE_INEXACT) != 0) { std::feclearexcept(FE_INEXACT); }
  RoundingWatch(const RoundingWatch&) = delete;
  RoundingWatch& operator=(const RoundingWatch&) = delete;
  ~RoundingWatch() {
    if (raised_before_) std::feraiseexcept(FE_INEXACT);
  }

  // Whether a step since the watch began rounded its result.
  bool rounded() const { return std::fetestexcept(FE_INEXACT) != 0; }

 private:
  bool raised_before_;
};

}  // namespace kiv
