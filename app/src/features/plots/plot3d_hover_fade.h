#pragma once

#include "kiv/app/core/services/clock.h"

namespace kiv {

// The fade-in of the studio's hover read-out: from nothing to full over 140 ms after the pointer
// comes onto the canvas, measured on a clock that tests replace. Leaving the canvas hides the
// read-out at once, so there is no fade-out.
class Plot3dHoverFade {
 public:
  static constexpr int kDurationMs = 140;

  explicit Plot3dHoverFade(MillisClock clock = steadyMillisClock());
  void setClock(MillisClock clock) { m_clock = std::move(clock); }

  // Starts a fade from 0.
  void start();
  // The read-out's opacity now: 0 at the start, 1 from 140 ms on (and when no fade was started).
  double opacity() const;
  bool finished() const { return opacity() >= 1; }

 private:
  MillisClock m_clock;
  qint64 m_startedAt = 0;
  bool m_started = false;
};

}  // namespace kiv
