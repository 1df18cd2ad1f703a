#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace kiv {

// A restartable one-shot timer behind an interface, so that delayed work (debounced writes)
// can be driven by tests without waiting for real time.
class SingleShotTimer {
 public:
  virtual ~SingleShotTimer() = default;
  // Cancels any pending run and schedules onTimeout after delay.
  virtual void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

// The timer of the application's event loop.
class QtSingleShotTimer final : public SingleShotTimer {
 public:
  QtSingleShotTimer();
  void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
  void stop() override;
  bool isActive() const override;

 private:
  QTimer m_timer;
  std::function<void()> m_onTimeout;
};

std::unique_ptr<SingleShotTimer> makeQtSingleShotTimer();

}  // namespace kiv
