/*
 * Wraps a single-shot QTimer whose one timeout connection runs the callback last given to start,
 * at most once for each start.
 */
#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

QtSingleShotTimer::QtSingleShotTimer() {
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    // Moved out first: the callback may start the timer again.
    auto onTimeout = std::move(m_onTimeout);
    m_onTimeout = nullptr;
    if (onTimeout) onTimeout();
  });
}

void QtSingleShotTimer::start(std::chrono::milliseconds delay, std::function<void()> onTimeout) {
  // Starting a running QTimer restarts it, so the callback replaced here no longer runs.
  m_onTimeout = std::move(onTimeout);
  m_timer.start(delay);
}

void QtSingleShotTimer::stop() {
  m_timer.stop();
  m_onTimeout = nullptr;
}

bool QtSingleShotTimer::isActive() const {
  return m_timer.isActive();
}

std::unique_ptr<SingleShotTimer> makeQtSingleShotTimer() {
  return std::make_unique<QtSingleShotTimer>();
}

}  // namespace kiv
