/*
 * Writes local date-times as ISO-8601 text and reads several ISO spellings back. parseIso matches
 * the text against one pattern, builds the date and time from its groups and converts a UTC or
 * offset time to local time. The fraction is split between QDateTime's milliseconds and
 * extraMicros, and toIsoText joins the two again.
 */
#include "kiv/app/core/util/local_timestamp.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kiv {
namespace {

QString padded(qint64 value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Years outside 0 to 9999 get a sign and six digits: 12345 becomes "+012345".
QString yearText(int year) {
  if (year >= 0 && year <= 9999) return padded(year, 4);
  return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(qAbs(year), 6);
}

const QRegularExpression& isoPattern() {
  // parseIso reads the groups by number: 1 to 3 date, 4 to 6 time, 7 fraction, 8 the whole zone, 9
  // to 11 its sign, hours and minutes. A zone can only follow a time. In "20260301" the year first
  // takes six digits, then gives back two so that month and day can match.
  static const QRegularExpression pattern(
      QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"                        // date
                     R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"  // time
                     R"(( ?[zZ]| ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));            // zone
  return pattern;
}

// A part left out counts as 0, so "T09" means 09:00:00.
int capturedInt(const QRegularExpressionMatch& match, int group) {
  return match.captured(group).isEmpty() ? 0 : match.captured(group).toInt();
}

// The fraction's first six digits as microseconds; further digits are dropped.
int fractionMicros(const QString& digits) {
  return digits.left(6).leftJustified(6, QLatin1Char('0')).toInt();
}

}  // namespace

LocalTimestamp LocalTimestamp::fromDateTime(const QDateTime& dateTime) {
  return LocalTimestamp{dateTime.toLocalTime(), 0};
}

QString LocalTimestamp::toIsoText() const {
  const QDate date = dateTime.date();
  const QTime time = dateTime.time();
  QString text = yearText(date.year()) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') +
                 padded(date.day(), 2) + QLatin1Char('T') + padded(time.hour(), 2) + QLatin1Char(':') +
                 padded(time.minute(), 2) + QLatin1Char(':') + padded(time.second(), 2) + QLatin1Char('.') +
                 padded(time.msec(), 3);
  if (extraMicros != 0) text += padded(extraMicros, 3);
  return text;
}

std::optional<LocalTimestamp> LocalTimestamp::parseIso(const QString& text) {
  const QRegularExpressionMatch match = isoPattern().match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date(match.captured(1).toInt(), capturedInt(match, 2), capturedInt(match, 3));
  const int micros = fractionMicros(match.captured(7));
  const QTime time(capturedInt(match, 4), capturedInt(match, 5), capturedInt(match, 6), micros / 1000);
  // Refuses what the pattern lets through, such as 30 February.
  if (!date.isValid() || !time.isValid()) return std::nullopt;

  QDateTime parsed;
  const QString zone = match.captured(8).trimmed();
  if (zone.isEmpty()) {
    parsed = QDateTime(date, time, Qt::LocalTime);
  } else if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0) {
    parsed = QDateTime(date, time, Qt::UTC).toLocalTime();
  } else {
    const int hours = capturedInt(match, 10);
    const int minutes = capturedInt(match, 11);
    if (minutes > 59) return std::nullopt;
    const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
    parsed = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60)).toLocalTime();
  }
  if (!parsed.isValid()) return std::nullopt;
  // A fraction of .250300 gives 250 milliseconds above and 300 extra microseconds here.
  return LocalTimestamp{parsed, micros % 1000};
}

}  // namespace kiv
