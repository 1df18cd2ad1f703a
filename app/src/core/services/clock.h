#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>

namespace kiv {

// The source of "now" for behaviour that depends on the time; tests pass their own.
using Clock = std::function<QDateTime()>;

inline Clock systemClock() {
  return [] { return QDateTime::currentDateTime(); };
}

// Milliseconds on a steady clock, for animations and fades that measure how long they have run;
// tests pass their own.
using MillisClock = std::function<qint64()>;

// Milliseconds since the first call, on one steady timer shared by the whole process.
inline MillisClock steadyMillisClock() {
  return [] {
    static const QElapsedTimer started = [] {
      QElapsedTimer timer;
      timer.start();
      return timer;
    }();
    return started.elapsed();
  };
}

}  // namespace kiv
