#pragma once

#include <QFuture>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

// Writes the workspace kDelay after the last of a burst of changes, or at once when flushed. A
// burst that goes on (steady typing) is written no later than kMaxWait after its first change, so
// what is on screen is on disk within about a second whatever happens to the process then, also in
// a sheet of megabytes, whose write takes a few tenths of a second of its own and more on a machine
// whose every core is busy. (With kMaxWait no longer than kDelay, every change is written kMaxWait
// after the first one not yet written.)
class AutoSave {
 public:
  static constexpr std::chrono::milliseconds kDelay{400};
  static constexpr std::chrono::milliseconds kMaxWait{400};

  // now: a clock in milliseconds that tests can move by hand.
  AutoSave(std::unique_ptr<SingleShotTimer> timer, std::function<QFuture<void>()> write,
           std::function<std::chrono::milliseconds()> now)
      : m_timer(std::move(timer)), m_write(std::move(write)), m_now(std::move(now)) {}

  // Restarts the delay, but never beyond kMaxWait after the first change not yet written; a write
  // already due at that moment is not pushed back (nor restarted, which a busy event loop could
  // keep from ever running it).
  void schedule() {
    using std::chrono::milliseconds;
    const milliseconds now = m_now();
    if (!m_timer->isActive()) m_firstChangeAt = now;
    const milliseconds deadline = m_firstChangeAt + kMaxWait;
    if (m_timer->isActive() && m_dueAt >= deadline) return;
    m_dueAt = std::min(now + kDelay, deadline);
    m_timer->start(std::max(m_dueAt - now, milliseconds{0}), [this] { m_write(); });
  }
  void cancel() { m_timer->stop(); }
  // Cancels the pending write and writes now.
  QFuture<void> flush() {
    cancel();
    return m_write();
  }

 private:
  std::unique_ptr<SingleShotTimer> m_timer;
  std::function<QFuture<void>()> m_write;
  std::function<std::chrono::milliseconds()> m_now;
  std::chrono::milliseconds m_firstChangeAt{0};
  std::chrono::milliseconds m_dueAt{0};
};

}  // namespace kiv
