/*
 * Turns the footer's values into the strings it shows, with no widgets and no stored state beyond
 * constant name tables. The two number() overloads share one style, one working on doubles and the
 * other on exact or uncertain rational values. fxReadout() derives label, tooltip and freshness
 * together from one status and a given time, so that the three agree and the clock stays with the
 * caller.
 */
#include "kiv/app/features/status/footer_format.h"

#include <QList>
#include <QStringList>
#include <QSysInfo>
#include <cmath>

#include "kiv/app/core/util/number_text.h"

namespace kiv::footer_format {
namespace {

// One decimal of a quotient, as the footer shows sizes.
QString oneDecimal(double value) {
  return fixedDecimals(value, 1);
}

}  // namespace

QString number(double value) {
  // Infinity and NaN leave here, before the size tests and the rounding, which only make sense for
  // finite values.
  if (!std::isfinite(value)) return shortestDoubleText(value);
  if (std::abs(value) >= 1000000) return exponentDecimals(value, 2);
  if (value == std::trunc(value)) return groupThousands(fixedDecimals(value, 0));
  // 2.50 becomes 2.5, and 3.001 becomes 3.00, then "3." and finally 3 once the point is dropped
  // too.
  QString text = fixedDecimals(value, 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  // A small negative such as -0.001 rounds to -0.00 and is stripped down to "-0"; the sign would
  // mean nothing to a reader.
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return groupThousands(text);
}

QString number(const RationalBall& value) {
  if (value.nonFinite) return number(*value.nonFinite);
  // The format of a value of its size: exponent notation from a magnitude of 1,000,000, else two
  // decimals without trailing zeros.
  const auto form = [](const mpq_class& exact, int decimals) {
    if (abs(exact) >= 1000000) return exactExponentDecimals(exact, decimals);
    QString text = exactFixedDecimals(exact, decimals);
    // Zeros are stripped only behind a decimal point. With no decimals asked for, 1200 has no
    // point, and stripping it would leave 12.
    if (text.contains(QLatin1Char('.'))) {
      while (text.endsWith(QLatin1Char('0'))) text.chop(1);
      if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return groupThousands(text);
  };
  if (value.isExact()) return form(value.mid, 2);
  // The same form is passed on, so an inexact value follows the same notation rules as an exact
  // one.
  return QStringLiteral("\u2248 ") + sureDigitsText(value, form, 2);
}

QString bytes(uint64_t count) {
  // Units are steps of 1024: 1536 bytes give "1.5 KB". The unit is chosen before rounding, so
  // 1048575 bytes still read "1024.0 KB" and one byte more reads "1.0 MB".
  if (count < 1024) return QString::number(count) + QStringLiteral(" B");
  if (count >= 1048576) return oneDecimal(static_cast<double>(count) / 1048576.0) + QStringLiteral(" MB");
  return oneDecimal(static_cast<double>(count) / 1024.0) + QStringLiteral(" KB");
}

QString zoomPercent(double fontSize) {
  // A size of 16 gives 110.34, shown as 110%.
  return QString::number(static_cast<long long>(std::round(fontSize / 14.5 * 100))) + QLatin1Char('%');
}

QString linesValue(int activeLine, int totalLines, int calculatedLines, bool advanced) {
  if (advanced) {
    return QStringLiteral("Ln %1 \u2022 %2 (%3 calc)").arg(activeLine).arg(totalLines).arg(calculatedLines);
  }
  return QStringLiteral("Ln %1 of %2").arg(activeLine).arg(totalLines);
}

QString linesTooltip(int activeLine, int totalLines, int calculatedLines) {
  return QStringLiteral("Active line %1 of %2 (%3 calculated)")
      .arg(activeLine)
      .arg(totalLines)
      .arg(calculatedLines);
}

QString errorsValue(int errorLines) {
  return errorLines == 1 ? QStringLiteral("1 error") : QStringLiteral("%1 errors").arg(errorLines);
}

QString platform(const QString& kernelType, const QString& cpuArchitecture) {
  static const QList<std::pair<QLatin1String, QLatin1String>> kernels{
      {QLatin1String("linux"), QLatin1String("Linux")},
      {QLatin1String("winnt"), QLatin1String("Windows")},
      {QLatin1String("darwin"), QLatin1String("macOS")},
      {QLatin1String("freebsd"), QLatin1String("FreeBSD")}};
  static const QList<std::pair<QLatin1String, QLatin1String>> processors{
      {QLatin1String("x86_64"), QLatin1String("x64")},
      {QLatin1String("i386"), QLatin1String("x86")},
      {QLatin1String("arm64"), QLatin1String("arm64")}};
  const auto named = [](const QList<std::pair<QLatin1String, QLatin1String>>& names, const QString& name) {
    for (const auto& [qt, shown] : names)
      if (name == qt) return QString(shown);
    return name;
  };
  QStringList parts;
  // An empty name is left out, so that the join puts no stray space before or after the other one.
  for (const QString& part : {named(kernels, kernelType), named(processors, cpuArchitecture)})
    if (!part.isEmpty()) parts.append(part);
  return parts.join(QLatin1Char(' '));
}

QString currentPlatform() {
  return platform(QSysInfo::kernelType(), QSysInfo::currentCpuArchitecture());
}

FxReadout fxReadout(const std::optional<FxStatusDto>& status, const QDateTime& now, const QString& liveText,
                    const QString& cachedText) {
  // Without a status the rates count as cached.
  const bool live = status && status->is_live;
  const QString base = live ? liveText : cachedText;
  FxReadout readout;
  readout.label = status ? base + QStringLiteral(" (%1 FX)").arg(status->currency_count) : base;
  std::optional<QDateTime> updated;
  // A stored time of 0 means that no update time is known; it would otherwise be shown as a date
  // in 1970.
  if (status && status->updated_at != 0) {
    updated = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(status->updated_at)).toLocalTime();
  }
  readout.tooltip =
      QStringLiteral("Currency rates are ") + (live ? QStringLiteral("live") : QStringLiteral("cached"));
  readout.tooltip += updated ? QStringLiteral("; last updated ") +
                                   updated->toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char('.')
                             : QStringLiteral("; last update time unavailable.");
  std::optional<QString> age;
  if (updated) {
    const qint64 seconds = updated->secsTo(now);
    // Age counts whole days only: 23 hours give none, 47 hours give "1 day old" and 48 hours "2
    // days old".
    if (seconds >= 24 * 3600) {
      const qint64 days = seconds / (24 * 3600);
      age = days == 1 ? QStringLiteral("1 day old") : QStringLiteral("%1 days old").arg(days);
    }
  }
  // The age takes the place of the currency count, so old rates read as the base text and their
  // age alone.
  if (age) readout.label = base + QStringLiteral(" \u00B7 ") + *age;
  // Live rates that are a day old or more lose their freshness too.
  readout.fresh = live && !age;
  return readout;
}

}  // namespace kiv::footer_format
