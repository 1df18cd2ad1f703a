/*
 * Turns the time since the last start into an opacity that rises in a straight line: 70 ms into
 * the fade gives 0.5.
 */
#include "kiv/app/features/plots/plot3d_hover_fade.h"

#include <algorithm>

namespace kiv {

Plot3dHoverFade::Plot3dHoverFade(MillisClock clock) : m_clock(std::move(clock)) {}

void Plot3dHoverFade::start() {
  m_startedAt = m_clock();
  m_started = true;
}

double Plot3dHoverFade::opacity() const {
  if (!m_started) return 1;
  const double elapsed = static_cast<double>(m_clock() - m_startedAt);
  return std::clamp(elapsed / kDurationMs, 0.0, 1.0);
}

}  // namespace kiv
