#pragma once

#include <QFuture>
#include <chrono>
#include <functional>
#include <memory>

#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

// Writes the workspace delay after the last of a burst of changes, or at once when flushed.
class AutoSave {
 public:
  static constexpr std::chrono::milliseconds kDelay{800};

  AutoSave(std::unique_ptr<SingleShotTimer> timer, std::function<QFuture<void>()> write)
      : m_timer(std::move(timer)), m_write(std::move(write)) {}

  // Restarts the delay.
  void schedule() {
    m_timer->start(kDelay, [this] { m_write(); });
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
};

}  // namespace kiv
