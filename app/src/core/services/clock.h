#pragma once

#include <QDateTime>
#include <functional>

namespace kiv {

// The source of "now" for behaviour that depends on the time; tests pass their own.
using Clock = std::function<QDateTime()>;

inline Clock systemClock() {
  return [] { return QDateTime::currentDateTime(); };
}

}  // namespace kiv
