#pragma once

#include <QtGlobal>
#include <functional>

namespace kiv {

// The fade-in of the studio's hover read-out: from nothing to full over 140 ms after the pointer
// comes onto the canvas, measured on a clock that tests replace. Leaving the canvas hides the
// read-out at once, so there is no fade-out.
class Plot3dHoverFade {
 public:
  static constexpr int kDurationMs = 140;
  // Milliseconds on a steady clock.
  using Clock = std::function<qint64()>;

  explicit Plot3dHoverFade(Clock clock = {});
  void setClock(Clock clock);

  // Starts a fade from 0.
  void start();
  // The read-out's opacity now: 0 at the start, 1 from 140 ms on (and when no fade was started).
  double opacity() const;
  bool finished() const { return opacity() >= 1; }

 private:
  Clock m_clock;
  qint64 m_startedAt = 0;
  bool m_started = false;
};

}  // namespace kiv
