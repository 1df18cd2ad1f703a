#pragma once

#include <QDateTime>
#include <memory>

#include "kiv/app/core/services/clock.h"

// A clock that stands still until the test moves it; copies of clock() follow it.
class ManualClock {
 public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7, 250)))
      : m_now(std::make_shared<QDateTime>(start)) {}

  kiv::Clock clock() const {
    return [now = m_now] { return *now; };
  }
  QDateTime now() const { return *m_now; }
  void advanceSeconds(qint64 seconds) { *m_now = m_now->addSecs(seconds); }
  void advanceMs(qint64 ms) { *m_now = m_now->addMSecs(ms); }

 private:
  std::shared_ptr<QDateTime> m_now;
};
