#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kiv {

// A local date and time as the application's files store it: ISO-8601 without an offset,
// with milliseconds, and microseconds when a file carried them (QDateTime stops at milliseconds).
struct LocalTimestamp {
  QDateTime dateTime;   // local time
  int extraMicros = 0;  // 0..999, the microseconds beyond dateTime's milliseconds

  static LocalTimestamp fromDateTime(const QDateTime& dateTime);

  // 2026-03-01T09:05:07.250, or 2026-03-01T09:05:07.250300 when microseconds are set.
  QString toIsoText() const;

  // Accepts a date alone, a time with or without seconds and fraction, and a "Z" or numeric
  // offset (converted to local time). Nothing for text that is no valid date and time.
  static std::optional<LocalTimestamp> parseIso(const QString& text);
};

}  // namespace kiv
