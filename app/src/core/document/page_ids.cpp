/*
 * Builds sheet ids from a time and an atomic counter, which keeps ids from the same millisecond
 * apart.
 */
#include "kiv/app/core/document/page_ids.h"

#include <atomic>

namespace kiv {

QString makePageId(const QDateTime& now) {
  static std::atomic<qint64> counter{0};
  const qint64 serial = ++counter;
  const qint64 micros = now.toMSecsSinceEpoch() * 1000;
  return QStringLiteral("page_%1_%2").arg(micros).arg(serial);
}

}  // namespace kiv
