#pragma once

#include <chrono>
#include <functional>

#include "kiv/app/core/services/single_shot_timer.h"

// A one-shot timer on a clock the test moves by hand.
class ManualTimer final : public kiv::SingleShotTimer {
 public:
  void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override {
    m_deadline = m_now + delay;
    m_onTimeout = std::move(onTimeout);
  }
  void stop() override { m_onTimeout = nullptr; }
  bool isActive() const override { return static_cast<bool>(m_onTimeout); }

  // Moves the clock on, firing the timer when its deadline is reached.
  void advance(std::chrono::milliseconds step) {
    m_now += step;
    if (m_onTimeout && m_now >= m_deadline) {
      auto onTimeout = std::move(m_onTimeout);
      m_onTimeout = nullptr;
      ++m_fired;
      onTimeout();
    }
  }

  std::chrono::milliseconds now() const { return m_now; }
  std::chrono::milliseconds deadline() const { return m_deadline; }
  int firedCount() const { return m_fired; }

 private:
  std::chrono::milliseconds m_now{0};
  std::chrono::milliseconds m_deadline{0};
  std::function<void()> m_onTimeout;
  int m_fired = 0;
};
